/*
 * Converts raster pictures to Qt images and fits them onto a paper. pictureOnPaper takes its
 * rectangle from placementOnPaper, scales the picture if needed and copies it row by row into a
 * transparent sheet.
 */
#include "canvas/layers/ImportedPictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumigra {

QImage imageWithRasterImage(const RasterImage& image) {
    if (image.isEmpty()) return {};
    QImage out(image.width, image.height, QImage::Format_RGBA8888);
    const std::size_t row = std::size_t(image.width) * 4;
    // Each target row is asked of Qt, so its own row stride is respected.
    for (int y = 0; y < image.height; ++y) std::memcpy(out.scanLine(y), image.rgba.data() + std::size_t(y) * row, row);
    return out;
}

PicturePlacement placementOnPaper(int width, int height, int paperWidth, int paperHeight) {
    // The zero width returned here is what pictureOnPaper tests for.
    if (width <= 0 || height <= 0 || paperWidth <= 0 || paperHeight <= 0) return {};
    // 4000 x 3000 on a 1000 x 1000 paper gives 0.25, so 1000 x 750 at (0, 125).
    const double scale = std::min({1.0, double(paperWidth) / width, double(paperHeight) / height});
    PicturePlacement placed;
    // Keeps very thin pictures visible: 5000 x 1 on that paper would round to height 0 and becomes
    // 1.
    placed.width = std::clamp(int(std::lround(width * scale)), 1, paperWidth);
    placed.height = std::clamp(int(std::lround(height * scale)), 1, paperHeight);
    placed.x = (paperWidth - placed.width) / 2;
    placed.y = (paperHeight - placed.height) / 2;
    return placed;
}

RasterImage pictureOnPaper(const RasterImage& picture, int paperWidth, int paperHeight) {
    RasterImage paper = RasterImage::filled(paperWidth, paperHeight, 0, 0, 0, 0);
    const PicturePlacement placed = placementOnPaper(picture.width, picture.height, paperWidth, paperHeight);
    if (placed.width == 0) return paper;
    const bool scaled = placed.width != picture.width || placed.height != picture.height;
    const RasterImage source = scaled ? scaleImage(picture, placed.width, placed.height) : RasterImage{};
    const RasterImage& drawn = scaled ? source : picture;
    const std::size_t row = std::size_t(placed.width) * 4;
    for (int y = 0; y < placed.height; ++y)
        std::memcpy(paper.pixel(placed.x, placed.y + y), drawn.pixel(0, y), row);
    return paper;
}

}  // namespace lumigra
