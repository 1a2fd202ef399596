#pragma once
// The canvas's one floating sticker: a textured rectangle of pixels above the layers that
// can be moved, scaled, rotated and tinted, stamped into the current layer and finally put
// down. It comes from host pixels (a paste), from a lasso cut or from lifting a layer's
// opaque content. Its placement is in view pixels (paper pixels while it is stamped).
//
// Callers hold the engine lock with the owning canvas's GL context current.

#include <GLES2/gl2.h>

#include <cstdint>

struct CacheBlock;
struct EnginePointPath;
struct EngineProgram;

struct EngineSticker {
    EngineProgram* program = nullptr;  // plain or multisampling, RGBA or alpha-only
    int32_t multisample = 0;
    EngineProgram* outlineProgram = nullptr;  // marching ants, for stickers cut or lifted from a layer
    EnginePointPath* outline = nullptr;       // closed, in sticker units (−0.5 … 0.5 on both axes)
    uint32_t width = 0, height = 0;
    uint32_t format = GL_RGBA;  // GL_RGBA or GL_ALPHA
    GLuint texture = 0;         // rows top first
    uint8_t autorotate = 0;
    uint8_t copiedFromLayer = 0;
    uint8_t modified = 0;
    uint8_t copyable = 1;
    float centerX = 0, centerY = 0;
    float sizeW = 0, sizeH = 0;
    float rotation = 0;
    uint8_t tinted = 0;
    float tint[4] = {1, 1, 1, 1};
    float dashPhase = 0;
    float scale = 1;
    float outlineWidth = 1;
    CacheBlock* pixels = nullptr;  // top row first, for undo and the host
    // The canvas's undo registration count when the cut or lift that made this sticker
    // closed its undo group: putting the sticker down unchanged may roll that group back
    // only while nothing was registered after it.
    uint64_t undoMark = 0;
};

// A sticker of host pixels (top row first; 4 bytes a pixel for GL_RGBA, 1 for GL_ALPHA).
// None for a zero size, another format or a texture GL cannot make.
EngineSticker* stickerCreate(uint32_t width, uint32_t height, uint32_t format, const uint8_t* pixels,
                             bool autorotate, float scale, float time);
void stickerFree(EngineSticker* sticker);

void stickerSetMultisample(EngineSticker* sticker, bool multisample);
// Rotated, or shown at another size than its pixels: drawing must resample.
bool stickerNeedsResampling(const EngineSticker* sticker);
// View pixels; with an outline the outline's winding decides, else the unit square.
bool stickerHitTest(const EngineSticker* sticker, float x, float y);
// Draws into the bound target over the viewport rectangle (x, y, w, h), y down.
void stickerDraw(EngineSticker* sticker, float x, float y, float w, float h);
// The box (x, y, w, h in view pixels) stickerDraw can touch, outline included; false when
// it draws nothing.
bool stickerGetDrawnBounds(const EngineSticker* sticker, float out[4]);

uint32_t stickerGetWidth(const EngineSticker* sticker);
uint32_t stickerGetHeight(const EngineSticker* sticker);
uint32_t stickerGetFormat(const EngineSticker* sticker);
// The pixel copy (top row first), reloaded when it was purged; none when it cannot be had.
const uint8_t* stickerLockPixels(EngineSticker* sticker);
void stickerUnlockPixels(EngineSticker* sticker);
// Hands the pixel copy over (to the "Remove sticker" undo) and forgets it.
CacheBlock* stickerTakePixelCopy(EngineSticker* sticker);

void stickerGetCenter(const EngineSticker* sticker, float* x, float* y);
void stickerSetCenter(EngineSticker* sticker, float x, float y);
void stickerGetSize(const EngineSticker* sticker, float* w, float* h);
void stickerSetSize(EngineSticker* sticker, float w, float h);
// Reading the rotation marks the sticker modified: whoever reads it is about to move it.
float stickerGetRotation(EngineSticker* sticker);
void stickerSetRotation(EngineSticker* sticker, float radians);
bool stickerIsCopyable(const EngineSticker* sticker);
void stickerSetCopyable(EngineSticker* sticker, bool copyable);
bool stickerIsTinted(const EngineSticker* sticker);
// Clearing resets the tint to white.
void stickerSetTinted(EngineSticker* sticker, bool tinted);
void stickerSetTint(EngineSticker* sticker, float r, float g, float b, float a);
// Always true for stickers not copied from a layer.
bool stickerIsModified(const EngineSticker* sticker);
void stickerSetModified(EngineSticker* sticker, bool modified);
void stickerSetOutlineWidth(EngineSticker* sticker, float width);
void stickerSetDashPhase(EngineSticker* sticker, float phase);
