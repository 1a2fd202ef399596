/*
 * Walks the output box and looks up the source pixel under each output pixel, so the turned image
 * has no holes and no colours are blended.
 */
#include "documents/codec/ImageRotation.h"

#include <cmath>
#include <cstring>

namespace lumigra {

RasterImage imageRotatedBy(const RasterImage& image, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const int width = static_cast<int>(std::lround(std::abs(image.width * c) + std::abs(image.height * s)));
    const int height = static_cast<int>(std::lround(std::abs(image.width * s) + std::abs(image.height * c)));
    RasterImage out = RasterImage::filled(width, height, 0, 0, 0, 0);
    const double cx = image.width / 2.0, cy = image.height / 2.0, ox = width / 2.0, oy = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Inverse mapping from the output pixel centre to the source.
            double dx = x + 0.5 - ox, dy = y + 0.5 - oy;
            // At a quarter turn c is 0 and s is 1: a 2 × 1 source fills a 1 × 2 box, and output
            // (0, 0) has dy = -0.5, so sx is 0.5.
            double sx = dx * c + dy * s + cx, sy = -dx * s + dy * c + cy;
            // A plain cast would turn -0.3 into 0 and smear the edge outwards.
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) continue;
            std::memcpy(out.pixel(x, y), image.pixel(ix, iy), 4);
        }
    return out;
}

}  // namespace lumigra
