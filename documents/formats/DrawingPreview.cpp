/*
 * Turns one image into a JPEG preview at its own size and a PNG thumbnail, keeping the thumbnail's
 * pixels beside the encoded bytes.
 */
#include "documents/formats/DrawingPreview.h"

namespace lumigra {

namespace {
constexpr double kPreviewQuality = 0.6;
constexpr int kThumbnailWidth = 512;
}  // namespace

DrawingPreview DrawingPreview::withImage(const RasterImage& image) {
    DrawingPreview made;
    made.preview = encodeJPEG(image, kPreviewQuality);
    int width = image.width, height = image.height;
    // Only wider images shrink, in proportion: 2048 by 1536 becomes 512 by 384.
    if (width > kThumbnailWidth) {
        height = static_cast<int>(static_cast<double>(height) * kThumbnailWidth / width);
        width = kThumbnailWidth;
    }
    auto thumbnail = std::make_shared<RasterImage>(width == image.width ? image : scaleImage(image, width, height));
    made.thumbnail = encodePNG(*thumbnail);
    made.thumbnailImage = std::move(thumbnail);
    return made;
}

}  // namespace lumigra
