#pragma once

// The overlays' translucent shading, filled as runs of whole pixels. The painter fills a
// region by blending it span by span on its worker threads, and the cost of that grows
// with the shaded area; here the region is cut into rows once (pixel centres decide, as
// an unsmoothed fill does), rows that agree are merged into rectangles, and only the
// rows on screen are computed and blended. A band beside a line (a wide stroke kept on
// one side of an outline) is the rows of its stroke meeting the rows of its side.

#include <QColor>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>

#include <utility>
#include <vector>

class QPainter;

namespace lumigra {

class OverlayShading {
public:
    // A region in device pixels: its flattened outline and fill rule.
    struct Region {
        std::vector<QPolygonF> polygons;
        Qt::FillRule rule = Qt::WindingFill;
    };
    // The pixel rectangles covering `a` (and `b`, when given) within `clip`.
    static std::vector<QRect> rectangles(const Region& a, const Region* b, const QRect& clip);

    // Shades `region` (painter coordinates).
    // Shades `region` within `visible` (painter coordinates).
    static void fill(QPainter& painter, const QPainterPath& region, const QColor& color, const QRectF& visible);
    // Shades what a pen of `width` and `cap` covers along `line` inside `side`.
    static void fillBand(QPainter& painter, const QPainterPath& line, double width, Qt::PenCapStyle cap,
                         const QPainterPath& side, const QColor& color, const QRectF& visible);

private:
    static Region regionOf(const QPainterPath& path, const QTransform& toDevice);
    static QRect deviceClip(const QPainter& painter, const QRectF& visible);
    static void fillRectangles(QPainter& painter, const std::vector<QRect>& rectangles, const QColor& color);
};

}  // namespace lumigra
