#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

// The engine's pixel surface: one or two GL textures of a fixed size, each with a
// framebuffer, and everything needed to composite it onto another layer with a GL
// program (mode, opacity and tint, grains, a mask, a paper texture for clearing).
//
// A two-buffer layer pairs its buffers crosswise: framebuffer 0 renders into texture 1
// and framebuffer 1 into texture 0. Binding the current buffer renders into the other
// texture while the current one can still be read as the backdrop, and
// layerSwapBuffers then makes the freshly drawn texture current.
//
// Rows run bottom-up, as GL keeps them. Callers hold the engine lock with the owning
// canvas's GL context current.
struct EngineProgram;
struct EngineTexture;

struct EngineFillAnimation {
    int32_t totalSteps = 40;
    int32_t progress = 0;
    float x = 0;
    float y = 0;
    EngineProgram* program = nullptr;
};

struct EngineLayerBuffer {
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

struct EngineGrainSlot {
    EngineTexture* texture = nullptr;
    float power = 0;
    float scale = 1;
    float rotation = 0;
    int32_t mode = 0;
};

struct EngineLayer {
    EngineLayer* alphaLayer = nullptr;      // not owned
    EngineLayer* auxiliaryLayer = nullptr;  // the backdrop; not owned
    uint32_t compositingMode = 0;
    uint32_t alphaMode = 0;
    float alphaLevel = 0;
    float wetOpacity = 0.5f;
    EngineProgram* program = nullptr;
    EngineProgram* maskProgram = nullptr;
    float paperColor[4] = {0, 0, 0, 0};
    float width = 0;
    float height = 0;
    float scale = 1;
    EngineTexture* paperTexture = nullptr;
    EngineLayerBuffer buffers[2];
    uint32_t currentBuffer = 0;
    EngineGrainSlot grains[3];
    float grainColor[4] = {0, 0, 0, 0};
    uint32_t blendSource = GL_ONE;
    uint32_t blendDestination = GL_ZERO;
    uint32_t glFormat = GL_RGBA;
    float color[4] = {1, 1, 1, 1};
    float viewport[4] = {0, 0, 0, 0};
    float bounds[4] = {0, 0, 0, 0};
    float center[2] = {0, 0};
    float size[2] = {0, 0};
    float rotation = 0;
    uint8_t hidden = 0;
    uint8_t dirty = 0;
    uint8_t empty = 1;
    uint8_t eraser = 0;
    uint8_t compositeAlphaLocked = 0;
    uint8_t alphaLocked = 0;
    uint8_t grouped = 0;
    EngineFillAnimation* fillAnimation = nullptr;
    EngineLayer* maskLayer = nullptr;  // not owned
    int32_t maskMode = 30;
    float maskOffset[2] = {0, 0};
    bool twoBuffers = false;
    // A two-buffer layer made without pixels leaves its first texture (buffers[0]) to be
    // made when first drawn into or read (layerBind, layerOtherTexture, a read of it as
    // the current texture).
    bool firstBufferDeferred = false;
};

// Creation and release. pixels (or none) fill every buffer; rows bottom-up.
EngineLayer* layerCreate(uint32_t glFormat, const float paperColor[4], const void* pixels, bool twoBuffers, float width,
                         float height, float scale);
void layerFree(EngineLayer* layer);

// Pixel access, always to the current buffer.
uint32_t layerGetPixelWidth(const EngineLayer* layer);
uint32_t layerGetPixelHeight(const EngineLayer* layer);
uint32_t layerGetBytesPerRow(const EngineLayer* layer);
uint32_t layerGetBytesPerPixel(const EngineLayer* layer);
uint32_t layerGetPixelByteCount(const EngineLayer* layer);
uint8_t* layerLockPixels(EngineLayer* layer, bool readOnly);
bool layerUnlockPixels(EngineLayer* layer);
void layerRollPixels(EngineLayer* layer, int dx, int dy);
EngineLayer* layerCopyRect(EngineLayer* layer, int x, int y, int w, int h);
// Average colour of the 3 × 3 block around (x, y) in pixel rows, kept inside the layer
// (smaller layers average what they have), tinted by the layer's colour.
void layerSampleColor(EngineLayer* layer, int x, int y, float rgba[4]);
// Reads a rectangle of the current buffer (rows bottom-up, RGBA).
void layerReadPixels(EngineLayer* layer, int x, int y, int w, int h, uint8_t* out);
// Replaces the current buffer's pixels (rows bottom-up); marks the layer dirty and not
// empty.
void layerWritePixels(EngineLayer* layer, const uint8_t* pixels);
// Replaces rows [y, y + rowCount) of the current buffer (rows bottom-up, full width), so a
// caller can fill a layer a band at a time; marks the layer dirty and not empty.
void layerWritePixelRows(EngineLayer* layer, int y, int rowCount, const uint8_t* pixels);

// Flags and values.
uint32_t layerGetCompositingMode(const EngineLayer* layer);
void layerSetCompositingMode(EngineLayer* layer, uint32_t mode);
void layerSetAlphaMode(EngineLayer* layer, uint32_t mode, EngineLayer* alphaLayer);
void layerSetAlphaLevel(EngineLayer* layer, float level);
void layerSetWetOpacity(EngineLayer* layer, float opacity);
void layerSetEraser(EngineLayer* layer, bool eraser);
EngineLayer* layerGetAuxiliaryLayer(const EngineLayer* layer);
void layerSetAuxiliaryLayer(EngineLayer* layer, EngineLayer* auxiliary);
EngineLayer* layerGetAlphaLayer(const EngineLayer* layer);
GLuint layerGetAlphaLayerTexture(const EngineLayer* layer);
void layerSetMaskLayer(EngineLayer* layer, EngineLayer* mask, int32_t mode);
void layerSetMaskOffset(EngineLayer* layer, float x, float y);
float layerGetOpacity(const EngineLayer* layer);
void layerSetOpacity(EngineLayer* layer, float opacity);
float* layerGetColor(EngineLayer* layer);
float* layerGetPaperColor(EngineLayer* layer);
float* layerGetGrainColor(EngineLayer* layer);
void layerSetBlendSource(EngineLayer* layer, uint32_t factor);
void layerSetBlendDestination(EngineLayer* layer, uint32_t factor);
bool layerIsHidden(const EngineLayer* layer);
void layerSetHidden(EngineLayer* layer, bool hidden);
bool layerIsDirty(const EngineLayer* layer);
void layerSetDirty(EngineLayer* layer, bool dirty);
bool layerIsEmpty(const EngineLayer* layer);
void layerSetEmpty(EngineLayer* layer, bool empty);
bool layerIsAlphaLocked(const EngineLayer* layer);
void layerSetAlphaLocked(EngineLayer* layer, bool locked);
bool layerIsGrouped(const EngineLayer* layer);
void layerSetGrouped(EngineLayer* layer, bool grouped);
bool layerGetCompositeAlphaLocked(const EngineLayer* layer);
void layerSetCompositeAlphaLocked(EngineLayer* layer, bool locked);

// Geometry: the layer's place on the canvas (centre, drawn size, rotation in radians
// kept in [0, 2π)).
float layerGetWidth(const EngineLayer* layer);
float layerGetHeight(const EngineLayer* layer);
float layerGetScale(const EngineLayer* layer);
const float* layerGetBounds(const EngineLayer* layer);
const float* layerGetCenter(const EngineLayer* layer);
void layerSetCenter(EngineLayer* layer, float x, float y);
const float* layerGetSize(const EngineLayer* layer);
void layerSetSize(EngineLayer* layer, float w, float h);
float layerGetRotation(const EngineLayer* layer);
void layerSetRotation(EngineLayer* layer, float angle);
void layerGetFrame(const EngineLayer* layer, float frame[4]);
void layerSetViewport(EngineLayer* layer, float x, float y, float w, float h);
GLuint layerGetTexture(const EngineLayer* layer);
// A two-buffer layer's other texture (the one binding it draws into), made first when it
// was deferred; a one-buffer layer's only texture.
GLuint layerOtherTexture(EngineLayer* layer);

// Paper texture: drawn by layerClear in place of the paper colour. None or "null"
// removes it; setting the name already set keeps the loaded texture.
void layerSetPaperTexture(EngineLayer* layer, const char* resourceName);
const char* layerGetPaperTextureName(const EngineLayer* layer);
GLuint layerGetPaperGLTexture(const EngineLayer* layer);
void layerGetPaperPlacement(const EngineLayer* layer, float placement[4]);

// Grains (index 0–2).
void layerSetGrainTexture(EngineLayer* layer, int index, const char* resourceName);
void layerSetGrainImage(EngineLayer* layer, int index, const char* name, int width, int height, GLenum format,
                        const void* pixels, float patternWidth, float patternHeight);
void layerSetGrainPower(EngineLayer* layer, int index, float power);
void layerSetGrainScale(EngineLayer* layer, int index, float scale);
void layerSetGrainRotation(EngineLayer* layer, int index, float rotation);
void layerSetGrainMode(EngineLayer* layer, int index, int32_t mode);
void layerSetGrainPlacement(EngineLayer* layer, int index, float x, float y, float w, float h);
void layerGetGrainPlacement(const EngineLayer* layer, int index, float placement[4]);

// The flood-fill reveal.
EngineFillAnimation* fillAnimationCreate(float x, float y);
void fillAnimationFree(EngineFillAnimation* animation);
void layerSetFillAnimation(EngineLayer* layer, EngineFillAnimation* animation);
void layerResetFillAnimation(EngineLayer* layer);
void layerAdvanceFillAnimation(EngineLayer* layer, int32_t steps);
bool layerIsFillAnimationDone(const EngineLayer* layer);

// Rendering.
void layerBind(EngineLayer* layer);
void layerBindTexture(EngineLayer* layer);
void layerClear(EngineLayer* layer);
void layerFillWithTexture(EngineLayer* layer, GLuint glTexture, const float color[4], float x, float y, float w, float h);
void layerDraw(EngineLayer* layer, bool interpolate, float vx, float vy, float vw, float vh, float cx, float cy,
               float sw, float sh, float rotation);
void layerDrawRect(EngineLayer* layer, bool interpolate, float vx, float vy, float vw, float vh, float dx, float dy,
                   float dw, float dh);
void layerDrawWithMaskProgram(EngineLayer* layer, bool interpolate, float vx, float vy, float vw, float vh, float dx,
                              float dy, float dw, float dh);
void layerDrawTransformed(EngineLayer* layer, float vx, float vy, float vw, float vh);
void layerSwapBuffers(EngineLayer* layer);
void layerCopyToBackBuffer(EngineLayer* layer);

// Programs.
void layerUpdateProgram(EngineLayer* layer);
EngineProgram* layerProgramGet(const char* name, uint32_t mode, int32_t auxiliaryMaskMode, int32_t alphaMaskMode);
