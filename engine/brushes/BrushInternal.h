#pragma once

// Pieces of the stamping brush shared between its source files.

#include "engine/brushes/Brush.h"

namespace brush_detail {

// Random draws: every value drawn is kept in the brush's lastRandom.
int64_t drawValue(Brush& brush);
float drawUniform(Brush& brush, float low, float high);

// Cosine and sine pairs.
float signedAngle(float cosine, float sine);
void turn(const float pair[2], float angle, float out[2]);

// Jitter.
bool jitterActive(const Brush& brush);
bool colorJitterActive(float hue, float saturation, float luminosity);
void jitterWeights(Brush& brush, float& w0, float& w1);
void jitteredColor(const float color[4], float hueOffset, float saturationOffset, float lightnessOffset, float out[4]);

// Mixing with the canvas colour map.
bool mixingActive(const Brush& brush);
void mixingStart(Brush& brush);
void pickUpColor(Brush& brush, float x, float y, float scale);
void queueColorWrite(Brush& brush, const float color[4], float x, float y, float size);
void flushColorWrites(Brush& brush);

// Texture.
void strokeTextureOffset(Brush& brush);
// (v mod n) / n for a fresh value v, n being half the texture's width in scaled canvas
// units (0 when the texture is scaled below two units).
float textureOffsetDraw(Brush& brush, float textureScale);
void shaderInputs(const Brush& brush, bool tap, float color[4], float color1[4], float color2[4]);

// Dabs.
void releaseDabs(std::optional<std::string>& names, std::vector<GLuint>& textures);

// A stamp quad of half size h centred at (x, y), scaled by (sx, sy) and turned by the
// cosine-sine pair; and the bounding box of a copy's corners.
EngineBrushStamp makeStamp(float x, float y, float h, float sx, float sy, const float rotation[2]);
void stampBounds(const EngineBrushStamp& stamp, float box[4]);

// Batching: quads go into the brush's arrays; a full batch is drawn at once.
void emitQuad(Brush& brush, const EngineBrushStamp& copy, const float color[4], bool tap, float scale);
void drawBatch(Brush& brush, bool tap);
void unbind(Brush& brush);

}  // namespace brush_detail
