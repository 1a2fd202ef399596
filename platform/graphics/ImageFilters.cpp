/*
 * Computes a halftone mask and a masked blend pixel by pixel. Both convert their inputs to a known
 * byte layout first, so the loops can index channels directly. The dot screen maps each pixel into
 * the turned grid, finds the nearest cell centre, and shades the pixel by its distance from a dot
 * sized by the luma there.
 */
#include "platform/graphics/ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumigra::platform {

namespace {

QImage rgba(const QImage& image) { return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied); }

// Luma of the input at a point, the nearest pixel inside the image.
double lumaAt(const QImage& image, double x, double y) {
    // Cell centres near the border can lie outside the image. Clamping needs at least one pixel,
    // which dotScreen's early return ensures.
    int px = std::clamp(static_cast<int>(std::floor(x)), 0, image.width() - 1);
    int py = std::clamp(static_cast<int>(std::floor(y)), 0, image.height() - 1);
    const uchar* p = image.constScanLine(py) + 4 * px;
    // Premultiplied: a transparent input reads as black.
    return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255;
}

}  // namespace

QImage dotScreen(const QImage& source, Point center, double angle, double width, double sharpness) {
    QImage input = rgba(source);
    QImage mask(input.size(), QImage::Format_Grayscale8);
    if (input.isNull()) return mask;
    double cell = std::max(width, 1.0);
    // In cells, and at least one pixel wide: at width 10 and sharpness 1 the edge still blends
    // over 0.1 cell.
    double softness = std::max(1 - std::clamp(sharpness, 0.0, 1.0), 1 / cell);
    double c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < input.height(); ++y) {
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < input.width(); ++x) {
            // Into the screen's turned grid, in cells.
            double dx = x + 0.5 - center.x, dy = y + 0.5 - center.y;
            double u = (c * dx + s * dy) / cell, v = (-s * dx + c * dy) / cell;
            double cu = std::round(u), cv = std::round(v);
            // The cell's centre back in the image.
            double ix = center.x + (c * cu - s * cv) * cell, iy = center.y + (s * cu + c * cv) * cell;
            double darkness = 1 - lumaAt(input, ix, iy);
            // From area = pi * r * r in a cell of area 1: darkness 0.5 gives a radius of about
            // 0.4.
            double radius = std::sqrt(darkness / std::numbers::pi);
            double distance = std::hypot(u - cu, v - cv);
            // Coverage is 0.5 right at the dot's edge. Full darkness gives a radius of only 0.56,
            // short of the cell corners at 0.71, so it is forced to 1.
            double coverage = darkness >= 0.999 ? 1 : std::clamp((radius - distance) / softness + 0.5, 0.0, 1.0);
            // With radius 0 the formula would still give 0.5 at the cell's centre, leaving grey
            // specks in white areas.
            if (darkness <= 0.001) coverage = 0;
            out[x] = static_cast<uchar>(std::lround(255 * (1 - coverage)));
        }
    }
    return mask;
}

QImage blendWithMask(const QImage& source, const QImage& backgroundSource, const QImage& maskSource) {
    QImage input = rgba(source);
    if (input.isNull()) return input;
    QImage background = backgroundSource.isNull() ? QImage() : rgba(backgroundSource);
    QImage mask = maskSource.convertToFormat(QImage::Format_Grayscale8);
    QImage out(input.size(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < input.height(); ++y) {
        const uchar* in = input.constScanLine(y);
        const uchar* bg = !background.isNull() && y < background.height() ? background.constScanLine(y) : nullptr;
        const uchar* m = !mask.isNull() && y < mask.height() ? mask.constScanLine(y) : nullptr;
        uchar* o = out.scanLine(y);
        for (int x = 0; x < input.width(); ++x) {
            double k = m && x < mask.width() ? m[x] / 255.0 : 0;
            for (int i = 0; i < 4; ++i) {
                double back = bg && x < background.width() ? bg[4 * x + i] : 0;
                // One weight for alpha and colours keeps the pixel premultiplied: mask 51 is 0.2,
                // so 200 over 100 gives 120.
                o[4 * x + i] = static_cast<uchar>(std::lround(in[4 * x + i] * k + back * (1 - k)));
            }
        }
    }
    return out;
}

}  // namespace lumigra::platform
