#pragma once

// Between an engine layer's pixels (premultiplied RGBA, rows bottom-up) and a
// RasterImage (straight alpha, rows top-down). Call under the engine lock.

#include "documents/codec/RasterImage.h"

#include <cstdint>
#include <span>

struct EngineLayer;

namespace lumigra {

RasterImage imageWithEngineLayer(EngineLayer* layer);

// An engine layer's pixels as the engine keeps them: one plain copy, the only part of
// making an image that needs the engine lock. The conversion can run on any thread.
struct EnginePixelCopy {
    int width = 0;
    int height = 0;
    PixelBuffer rgba;  // premultiplied, rows bottom-up
};
EnginePixelCopy copyEngineLayerPixels(EngineLayer* layer);
// The copy as an image (straight alpha, rows top-down), converted in place.
RasterImage imageWithEnginePixels(EnginePixelCopy pixels);
// Draws the image into the layer's pixels, scaled to the layer when the sizes differ.
void drawImageIntoEngineLayer(EngineLayer* layer, const RasterImage& image);
// The same, using the image's own pixels as the upload's buffer: it is left empty, and no
// second full-size copy is made.
void drawImageIntoEngineLayer(EngineLayer* layer, RasterImage&& image);
// Draws PNG bytes of the layer's own size into its pixels a band of rows at a time, so
// the whole image is never held decoded (PNGBands.h). False, with the layer left as it
// was or partly written, when the PNG cannot be read that way: the caller decodes it
// whole instead.
bool drawPNGIntoEngineLayer(EngineLayer* layer, std::span<const std::uint8_t> png);

}  // namespace lumigra
