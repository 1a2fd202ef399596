#pragma once

#include "documents/psd/PSDBlendModes.h"

#include <cstdint>

namespace lumigra {

// Straight (not premultiplied) 8-bit RGBA pixels, rows top to bottom.
struct PSDPixels {
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
};

struct PSDConstPixels {
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
};

// Draws `source` over `target` with its top-left corner at (x, y), scaled by `opacity`
// (0–1) and blended with `blend` (separable and non-separable blend modes as drawing
// libraries define them; the blend applies where the target is opaque and fades to plain
// source-over where it is transparent). Parts outside the target are clipped.
void psdDrawPixels(PSDPixels target, PSDConstPixels source, int x, int y, float opacity, PSDBlend blend);

} // namespace lumigra
