#pragma once

// The host's rulers and guides reach the engine through these setters: the guides
// overlay (a tiled texture over the paper), the symmetry mode, the straight-line
// ruler, the grid ruler's spacing and the ruler mask that limits where strokes land.

#include <cstdint>

struct EngineCanvas;

void canvasSetGuidesTexture(EngineCanvas* canvas, const char* name);
const char* canvasGetGuidesTexture(EngineCanvas* canvas);
void canvasSetGuidesScale(EngineCanvas* canvas, float scale);
float canvasGetGuidesScale(EngineCanvas* canvas);
void canvasSetGuidesOpacity(EngineCanvas* canvas, float opacity);
void canvasSetGuidesHidden(EngineCanvas* canvas, bool hidden);
bool canvasIsGuidesHidden(EngineCanvas* canvas);
// Modes 0–4 give 1, 2, 4, 6 or 8 copies; larger (and negative, read unsigned) become 4.
void canvasSetSymmetry(EngineCanvas* canvas, int32_t mode);
void canvasSetStraightLine(EngineCanvas* canvas, bool enabled);
// Points; 0 turns grid snapping off and lets the stroke filter run again.
void canvasSetGridSpacing(EngineCanvas* canvas, uint32_t spacing);
bool canvasHasRulerMask(EngineCanvas* canvas);
// Pixels: paper-size RGBA, 4 bytes a pixel, or none to remove the mask.
void canvasSetRulerMask(EngineCanvas* canvas, const uint8_t* pixels, float r, float g, float b);
