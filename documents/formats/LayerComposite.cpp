/*
 * Flattens a stack of layer images, fed bottom first through add, into one RGBA canvas. A layer
 * that is not clipped becomes the clipping base, and the grouped layers after it are cut to that
 * base before they are blended, so the order of calls decides the result.
 */
#include "documents/formats/LayerComposite.h"

#include "documents/psd/PSDBlendModes.h"

namespace lumigra {

namespace {

// The paper and the layer above it never clip.
bool clips(std::size_t position, const CompositeLayerLook& look) { return look.grouped && position >= 2; }

}  // namespace

// A size below 1 leaves the canvas unset, and the first image that is not empty then sets the
// size, as with the default constructor.
LayerComposite::LayerComposite(int width, int height) {
    if (width >= 1 && height >= 1) canvas_ = RasterImage::filled(width, height, 0, 0, 0, 0);
}

bool LayerComposite::isNeeded(std::size_t position, const CompositeLayerLook& look, bool nextIsGrouped) {
    return !look.hidden || (!clips(position, look) && nextIsGrouped);
}

bool LayerComposite::ensureCanvas(const RasterImage* image) {
    if (!canvas_ && image && !image->isEmpty()) canvas_ = RasterImage::filled(image->width, image->height, 0, 0, 0, 0);
    if (canvas_ && !base_) base_.emplace(canvas_->width, canvas_->height);
    return canvas_.has_value();
}

void LayerComposite::add(std::size_t position, const RasterImage* image, const CompositeLayerLook& look) {
    if (image && image->isEmpty()) image = nullptr;
    const bool clipped = clips(position, look) && haveBase_;
    if (!ensureCanvas(image)) {
        if (!clipped) haveBase_ = true;  // a layer without contents before the size is known
        return;
    }
    std::optional<RasterImage> scaled;
    if (image && (image->width != canvas_->width || image->height != canvas_->height)) {
        scaled = scaleImage(*image, canvas_->width, canvas_->height);
        image = &*scaled;
    }
    PSDConstPixels pixels{image ? image->rgba.data() : nullptr, canvas_->width, canvas_->height};
    // Comes before the hidden check, so a hidden layer still replaces the base; otherwise grouped
    // layers above it would be cut to an older one.
    if (!clipped) {
        haveBase_ = true;
        base_->set(pixels, 0, 0);
    }
    if (look.hidden || !image) return;
    // Declared outside the block because pixels points into it until the draw call.
    std::vector<std::uint8_t> inBase;
    if (clipped) {
        inBase = base_->clipped(pixels, 0, 0);
        pixels.data = inBase.data();
    }
    psdDrawPixels({canvas_->rgba.data(), canvas_->width, canvas_->height}, pixels, 0, 0, look.opacity,
                  psdBlendForCompositingMode(look.compositingMode));
    drewAny_ = true;
}

std::optional<RasterImage> LayerComposite::image() && {
    if (!drewAny_) return std::nullopt;
    return std::move(canvas_);
}

}  // namespace lumigra
