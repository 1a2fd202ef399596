#include "ui/graphics/ColorUtils.h"
#include "ui/graphics/ImageUtils.h"
#include "ui/graphics/PixelOps.h"

namespace lumigra {

Color ColorUtils::colorWithPatternImage(const platform::Image& image, const platform::AffineTransform& transform) {
    QImage source = pixels::premultipliedRGBA(image);
    if (source.isNull()) return Color::clear();
    // Each tile is overdrawn by its right and lower neighbours' first column and row, so
    // what shows of it is all but its last column and row.
    int w = source.width() > 1 ? source.width() - 1 : 1, h = source.height() > 1 ? source.height() - 1 : 1;
    QImage tile(w, h, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < h; ++y) {
        const uchar* s = source.constScanLine(y);
        uchar* d = tile.scanLine(y);
        for (int x = 0; x < w; ++x) d[4 * x] = d[4 * x + 1] = d[4 * x + 2] = 0, d[4 * x + 3] = s[4 * x + 3];
    }
    auto pattern = std::make_shared<platform::ColorPattern>();
    pattern->tile = std::move(tile);
    pattern->step = {static_cast<double>(w), static_cast<double>(h)};
    pattern->matrix = transform;
    return Color::withPattern(std::move(pattern));
}

platform::Image ColorUtils::image(const Color& color) { return ImageUtils::imageWithColor(color); }

}  // namespace lumigra
