#include "library/screens/folders/FolderCoverGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace lumigra::library {

namespace {

QPainterPath cloud(double s) {
    QPainterPath path;
    path.addEllipse(QRectF(0.12 * s, 0.42 * s, 0.32 * s, 0.32 * s));
    path.addEllipse(QRectF(0.3 * s, 0.26 * s, 0.42 * s, 0.42 * s));
    path.addEllipse(QRectF(0.56 * s, 0.42 * s, 0.32 * s, 0.32 * s));
    path.addRect(QRectF(0.28 * s, 0.58 * s, 0.44 * s, 0.16 * s));
    return path.simplified();
}

// Drawn at twice the points so the buttons stay sharp when the cover scales up.
constexpr double kGlyphScale = 2;

int glyphPixels(double side) { return std::max(1, int(std::ceil(side * kGlyphScale))); }

platform::ViewImage drawGlyph(const std::string& name, platform::ViewColor colour, int pixels) {
    const double scale = kGlyphScale;
    const double s = pixels;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = colour.toQColor();
    const QPen pen(ink, std::max(1.0, 0.08 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (name == "gear") {
        QPainterPath teeth;
        const QPointF c(s / 2, s / 2);
        for (int i = 0; i < 8; ++i) {
            const double a = i * std::numbers::pi / 4;
            teeth.addEllipse(c + QPointF(std::cos(a), std::sin(a)) * 0.3 * s, 0.08 * s, 0.08 * s);
        }
        teeth.addEllipse(c, 0.3 * s, 0.3 * s);
        // The teeth overlap the disc: with the even-odd rule the overlaps would be holes.
        teeth.setFillRule(Qt::WindingFill);
        QPainterPath hole;
        hole.addEllipse(c, 0.12 * s, 0.12 * s);
        p.fillPath(teeth.simplified().subtracted(hole), ink);
    } else if (name == "questionmark") {
        p.setPen(pen);
        p.drawEllipse(QRectF(0.1 * s, 0.1 * s, 0.8 * s, 0.8 * s));
        QPainterPath mark;
        mark.moveTo(0.38 * s, 0.4 * s);
        mark.cubicTo(0.38 * s, 0.24 * s, 0.64 * s, 0.24 * s, 0.64 * s, 0.4 * s);
        mark.cubicTo(0.64 * s, 0.5 * s, 0.5 * s, 0.5 * s, 0.5 * s, 0.6 * s);
        p.drawPath(mark);
        p.drawPoint(QPointF(0.5 * s, 0.72 * s));
    } else if (name == "ellipsis") {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (double x : {0.25, 0.5, 0.75}) p.drawEllipse(QPointF(x * s, 0.5 * s), 0.07 * s, 0.07 * s);
    } else if (name == "lm20.cloud.sync.on") {
        p.fillPath(cloud(s), ink);
        // A tick cut out of the cloud: shared.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::black, std::max(1.0, 0.07 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{{0.38 * s, 0.55 * s}, {0.47 * s, 0.64 * s}, {0.63 * s, 0.46 * s}});
    } else if (name == "lm20.cloud.sync") {
        p.setPen(pen);
        p.drawPath(cloud(s));
    } else {
        return {};
    }
    p.end();
    return {image, scale};
}

}  // namespace

platform::ViewImage folderCoverGlyph(const std::string& name, platform::ViewColor colour, double side) {
    // Every cover that comes into sight asks for its three glyphs again, and covers
    // share a size and, nearly always, a tint: drawing them afresh (the gear's teeth
    // are cut out of a path) took a paging frame milliseconds. Views live on the main
    // thread, so the kept glyphs need no lock; a few sizes and tints at most are in use
    // at once, so the whole set is simply dropped when it grows past that.
    using Key = std::tuple<std::string, quint64, int>;
    static std::map<Key, platform::ViewImage> kept;
    const int pixels = glyphPixels(side);
    Key key{name, quint64(colour.toQColor().rgba64()), pixels};
    if (auto found = kept.find(key); found != kept.end()) return found->second;
    auto glyph = drawGlyph(name, colour, pixels);
    if (kept.size() >= 64) kept.clear();
    kept.emplace(std::move(key), glyph);
    return glyph;
}

}  // namespace lumigra::library
