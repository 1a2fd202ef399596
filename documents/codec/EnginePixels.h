#pragma once

// Between an engine layer's pixels (premultiplied RGBA, rows bottom-up) and a
// RasterImage (straight alpha, rows top-down). Call under the engine lock.

#include "documents/codec/RasterImage.h"

struct EngineLayer;

namespace lumigra {

RasterImage imageWithEngineLayer(EngineLayer* layer);
// Draws the image into the layer's pixels, scaled to the layer when the sizes differ.
void drawImageIntoEngineLayer(EngineLayer* layer, const RasterImage& image);
// The same, using the image's own pixels as the upload's buffer: it is left empty, and no
// second full-size copy is made.
void drawImageIntoEngineLayer(EngineLayer* layer, RasterImage&& image);

}  // namespace lumigra
