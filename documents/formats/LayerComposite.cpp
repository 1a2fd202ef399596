#include "documents/formats/LayerComposite.h"

#include "documents/psd/PSDBlendModes.h"
#include "documents/psd/PSDComposite.h"

namespace lumigra {

LayerComposite::LayerComposite(int width, int height) {
    if (width >= 1 && height >= 1) canvas_ = RasterImage::filled(width, height, 0, 0, 0, 0);
}

void LayerComposite::draw(const RasterImage& image, int compositingMode, float opacity) {
    if (image.isEmpty()) return;
    if (!canvas_) canvas_ = RasterImage::filled(image.width, image.height, 0, 0, 0, 0);
    std::optional<RasterImage> scaled;
    if (image.width != canvas_->width || image.height != canvas_->height)
        scaled = scaleImage(image, canvas_->width, canvas_->height);
    const RasterImage& source = scaled ? *scaled : image;
    psdDrawPixels({canvas_->rgba.data(), canvas_->width, canvas_->height},
                  {source.rgba.data(), source.width, source.height}, 0, 0, opacity,
                  psdBlendForCompositingMode(compositingMode));
    drewAny_ = true;
}

std::optional<RasterImage> LayerComposite::image() const& {
    if (!drewAny_) return std::nullopt;
    return canvas_;
}

std::optional<RasterImage> LayerComposite::image() && {
    if (!drewAny_) return std::nullopt;
    return std::move(canvas_);
}

}  // namespace lumigra
