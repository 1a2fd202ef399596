#pragma once
// The pixel work of cutting and lifting: reading a layer's rectangle top row first, keeping
// only what a mask covers, erasing it from the layer, and finding a layer's painted box.

#include <cstdint>
#include <vector>

struct EngineLayer;
struct EnginePointPath;
struct EngineSelection;

// A rectangle of layer pixels: x from the left, glY in GL rows from the bottom.
struct StickerPixelRect {
    int32_t x = 0, glY = 0, w = 0, h = 0;
};

// A top-down paper rectangle (whole pixels) in layer rows.
StickerPixelRect stickerPixelRectFromTop(const EngineLayer* layer, const float rect[4]);

// The rectangle's pixels, top row first, each multiplied by the mask's coverage there.
std::vector<uint8_t> stickerReadMaskedPixels(EngineLayer* layer, EngineLayer* mask, const StickerPixelRect& rect);

// Removes what the mask covers from the bound layer: each pixel keeps (1 − coverage).
void stickerEraseMaskFromLayer(EngineLayer* layer, EngineLayer* mask);

// The lasso's first outline on the paper (its current placement), closed, in the units of a
// sticker spanning the top-down rectangle (−0.5 … 0.5 on both axes).
EnginePointPath* stickerOutlineFromSelection(const EngineSelection* selection, const float rect[4]);

// The bounding box of every pixel whose alpha is not 0, and its pixels top row first; empty
// when there is none.
std::vector<uint8_t> stickerReadOpaqueBox(EngineLayer* layer, StickerPixelRect* box);
