#include "tools/patterns/GradientRenderer.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace lumigra {

namespace {
QColor qcolor(const platform::Color& c) {
    double r = 0, g = 0, b = 0, a = 0;
    c.getRGBA(&r, &g, &b, &a);
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// The buffer as a QImage over the same memory, and a painter whose top-down coordinates
// land on the right rows: the only place where layer rows are turned.
struct LayerPainting {
    QImage image;
    explicit LayerPainting(const PixelBufferView& pixels)
        : image(pixels.data, pixels.width, pixels.height, static_cast<qsizetype>(pixels.bytesPerRow),
                QImage::Format_RGBA8888_Premultiplied) {}
    void orient(QPainter& painter, const PixelBufferView& pixels) const {
        if (pixels.bottomUp) {
            painter.translate(0, pixels.height);
            painter.scale(1, -1);
        }
    }
    static uint8_t* row(const PixelBufferView& pixels, int topDownY) {
        const int y = pixels.bottomUp ? pixels.height - 1 - topDownY : topDownY;
        return pixels.data + static_cast<size_t>(y) * pixels.bytesPerRow;
    }
};
}  // namespace

bool GradientRenderer::isGradient(const std::string& kind) {
    return kind == "linear" || kind == "solid-linear" || kind == "radial" || kind == "solid-radial" || kind == "dots";
}

bool GradientRenderer::render(const PixelBufferView& pixels, const std::string& kind, const platform::Color& first,
                              const platform::Color& second, const GradientPoints& points, double screenScale) {
    if (!pixels.isValid() || pixels.bytesPerPixel != 4 || !isGradient(kind)) return false;
    if (kind == "dots") {
        renderDots(pixels, second, points, kDotCellPoints * screenScale);
        return true;
    }
    LayerPainting layer(pixels);
    QPainter painter(&layer.image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    layer.orient(painter, pixels);
    const QRectF whole(0, 0, pixels.width, pixels.height);
    const QPointF start(points.startX, points.startY), end(points.endX, points.endY);
    if (kind == "linear" || kind == "solid-linear") {
        if (start == end) {
            // No direction yet: the end colour everywhere, as a gradient that has not opened.
            painter.fillRect(whole, qcolor(second));
            return true;
        }
        QLinearGradient gradient(start, end);
        gradient.setSpread(QGradient::PadSpread);
        gradient.setColorAt(0, qcolor(first));
        gradient.setColorAt(1, qcolor(second));
        painter.fillRect(whole, gradient);
    } else {
        const double radius = std::hypot(points.endX - points.startX, points.endY - points.startY);
        QRadialGradient gradient(start, std::max(radius, 0.5));
        gradient.setSpread(QGradient::PadSpread);
        gradient.setColorAt(0, qcolor(second));  // the centre
        gradient.setColorAt(1, qcolor(first));   // the circle through the end point
        painter.fillRect(whole, gradient);
    }
    return true;
}

void GradientRenderer::renderDots(const PixelBufferView& pixels, const platform::Color& color, const GradientPoints& p,
                                  double cell) {
    double r = 0, g = 0, b = 0, a = 0;
    color.getRGBA(&r, &g, &b, &a);
    const double dx = p.endX - p.startX, dy = p.endY - p.startY;
    const double length = std::hypot(dx, dy);
    // The grid turns with the stroke and is centred between its ends: u runs along the
    // stroke, v across it.
    const double angle = std::atan2(dy, dx);
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double cx = (p.startX + p.endX) / 2, cy = (p.startY + p.endY) / 2;
    const double maxRadius = cell * 0.7072;  // a full cell at the start: neighbouring dots meet
    // The dot of the cell whose centre is at u: darkness 1 at the start, 0 at the end.
    auto radiusAt = [&](double cu) {
        const double along = length > 0 ? (cu + length / 2) / length : 0.0;
        return maxRadius * std::sqrt(1 - std::clamp(along, 0.0, 1.0));
    };
    // Premultiplied colour for each coverage byte, so the loop only looks up.
    uint8_t table[256][4];
    for (int c = 0; c < 256; ++c) {
        const double coverage = c / 255.0 * a;
        table[c][0] = uint8_t(std::lround(r * coverage * 255));
        table[c][1] = uint8_t(std::lround(g * coverage * 255));
        table[c][2] = uint8_t(std::lround(b * coverage * 255));
        table[c][3] = uint8_t(std::lround(coverage * 255));
    }
    const double inverseCell = 1 / cell;
    for (int y = 0; y < pixels.height; ++y) {
        uint8_t* out = LayerPainting::row(pixels, y);
        // Grid coordinates of the row's first pixel centre; each pixel adds (ux, −uy).
        const double py = y + 0.5 - cy, px0 = 0.5 - cx;
        double u = px0 * ux + py * uy, v = -px0 * uy + py * ux;
        double lastCu = std::numeric_limits<double>::quiet_NaN(), radius = 0;
        for (int x = 0; x < pixels.width; ++x, out += 4, u += ux, v -= uy) {
            const double cu = (std::floor(u * inverseCell) + 0.5) * cell;
            const double cv = (std::floor(v * inverseCell) + 0.5) * cell;
            if (cu != lastCu) {
                lastCu = cu;
                radius = radiusAt(cu);
            }
            const double du = u - cu, dv = v - cv, d2 = du * du + dv * dv;
            const double outer = radius + 0.5, inner = radius - 0.5;
            int coverage;
            if (d2 >= outer * outer) coverage = 0;
            else if (inner > 0 && d2 <= inner * inner) coverage = 255;
            else coverage = int(std::lround(std::clamp(outer - std::sqrt(d2), 0.0, 1.0) * 255));
            std::memcpy(out, table[coverage], 4);
        }
    }
}

}  // namespace lumigra
