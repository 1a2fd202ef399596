#pragma once

#include "documents/psd/PSDBlendModes.h"

#include <cstdint>
#include <vector>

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

// The base of a clipping group: the coverage (alpha) of the nearest layer below that is
// not clipped, hidden or not. A clipped layer shows only where its base has coverage, the
// way the canvas composes it.
class PSDClippingBase {
public:
    PSDClippingBase(int width, int height) : width_(width), height_(height) {}

    // `layer` at (x, y) becomes the base; no data (an empty layer) gives no coverage.
    void set(PSDConstPixels layer, int x, int y);
    // A copy of the layer's pixels whose alpha is multiplied by the base's coverage.
    std::vector<uint8_t> clipped(PSDConstPixels layer, int x, int y) const;

private:
    int width_, height_;
    std::vector<uint8_t> coverage_;  // width × height; empty while the base has none
};

} // namespace lumigra
