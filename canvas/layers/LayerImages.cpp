/*
 * Moves pictures between engine layers and platform images, and hands an image to the canvas as a
 * sticker. Layer reads and writes share one path: withLockedPixels locks the buffer, viewOf
 * describes it, ImageUtils does the pixel work and the lock is released. Stickers skip that path,
 * since the canvas takes their pixels directly.
 */
#include "canvas/layers/LayerImages.h"

#include "engine/sticker/CanvasSticker.h"
#include "engine/undo/EngineUndo.h"
#include "ui/graphics/ImageUtils.h"

#include <GLES2/gl2.h>

#include <cmath>

namespace lumigra {

namespace {

// The locked pixels as a buffer view, with the layer's own pixel size and row stride.
PixelBufferView viewOf(EngineLayer* layer, uint8_t* pixels) {
    PixelBufferView view;
    view.data = pixels;
    view.width = static_cast<int>(layerGetPixelWidth(layer));
    view.height = static_cast<int>(layerGetPixelHeight(layer));
    view.bytesPerRow = layerGetBytesPerRow(layer);
    view.bytesPerPixel = static_cast<int>(layerGetBytesPerPixel(layer));
    // Tells the image helpers that the buffer's first row is the picture's lowest.
    view.bottomUp = true;
    return view;
}

// Runs the body on the locked pixels (null when they cannot be locked), then unlocks.
template <class Body>
auto withLockedPixels(EngineLayer* layer, bool readOnly, Body body) {
    uint8_t* pixels = layerLockPixels(layer, readOnly);
    // The body runs even when the lock failed, so it must cope with null data. Its result outlives
    // the lock and must not point into the pixels.
    auto result = body(viewOf(layer, pixels));
    if (pixels) layerUnlockPixels(layer);
    return result;
}

}  // namespace

platform::Image LayerImages::imageWithLayer(EngineLayer* layer) {
    if (!layer) return {};
    return withLockedPixels(layer, true, [](const PixelBufferView& view) { return ImageUtils::imageWithPixelBuffer(view); });
}

platform::Image LayerImages::imageWithLayer(EngineLayer* layer, const platform::Rect& focus) {
    if (!layer) return {};
    double scale = platform::mainScreenScale();
    // Points become screen pixels: a width of 100.4 at scale 2 asks for at least 200.
    int minimumWidth = static_cast<int>(std::floor(focus.width() * scale));
    int minimumHeight = static_cast<int>(std::floor(focus.height() * scale));
    return withLockedPixels(layer, true, [&](const PixelBufferView& view) {
        return ImageUtils::imageWithPixelBuffer(view, minimumWidth, minimumHeight);
    });
}

void LayerImages::drawInLayer(const platform::Image& image, EngineLayer* layer) {
    if (!layer) return;
    withLockedPixels(layer, false, [&](const PixelBufferView& view) {
        ImageUtils::drawInPixelBuffer(image, view);
        // withLockedPixels stores the body's result, so the body cannot return void.
        return true;
    });
}

bool LayerImages::addStickerInCanvas(const platform::Image& image, EngineCanvas* canvas, bool copyable,
                                     bool shouldAutorotateToDeviceOrientation) {
    if (!canvas) return false;
    const StickerPixels pixels = ImageUtils::stickerPixels(image);
    // Checked before the engine call, so an image without pixels leaves no undo step behind.
    if (pixels.rgba.empty()) return false;
    canvasAddStickerWithUndo(canvas, uint32_t(pixels.width), uint32_t(pixels.height), GL_RGBA, pixels.rgba.data(),
                             copyable, shouldAutorotateToDeviceOrientation);
    // Asking the canvas shows whether a sticker is floating after the call.
    return canvasHasSticker(canvas);
}

}  // namespace lumigra
