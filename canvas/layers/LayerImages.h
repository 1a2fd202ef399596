#pragma once

// Images of engine layers and engine layers from images: the engine glue of the image
// helpers. Callers hold the engine lock with the canvas's GL context current (inside
// canvasSynchronized), as for every layer pixel call.

#include "engine/layers/EngineLayer.h"

struct EngineCanvas;
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace lumigra {

struct LayerImages {
    // The layer's picture at scale 1 (its last row on top); null for no layer, transparent
    // when its pixels cannot be locked.
    static platform::Image imageWithLayer(EngineLayer* layer);
    // The drawn part of the layer, at least the rectangle's size in points at the main
    // screen's scale.
    static platform::Image imageWithLayer(EngineLayer* layer, const platform::Rect& focus);
    // Replaces the layer's pixels with the image stretched over them (marks it dirty).
    static void drawInLayer(const platform::Image& image, EngineLayer* layer);
    // The image drawn upright (at most 8000 pixels on its long side) as premultiplied RGBA
    // becomes the canvas's floating sticker, with the "Add sticker" undo. False, with
    // nothing registered, for an image without pixels; false also when the engine
    // refused the pixels (the undo is then registered and does nothing).
    static bool addStickerInCanvas(const platform::Image& image, EngineCanvas* canvas, bool copyable,
                                   bool shouldAutorotateToDeviceOrientation);
};

}  // namespace lumigra
