#pragma once

// A ruler's line stroked as straight segments. The painter strokes a curve by filling
// its outline, which costs about a millisecond for a curve the size of the screen
// however thin it is; straight lines handed over one by one are rasterized directly at
// a fraction of that. So the path is flattened once per change (finely enough that the
// polyline cannot be told from the curve), and each stroke sends its segments, cut to
// the screen, with square ends on open lines and square-ended dashes, as a pen would.

#include <QBrush>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>

#include <vector>

class QPainter;

namespace lumigra {

class OverlayLineStroke {
public:
    // How far a flattened curve may stray from the true one, in points.
    static constexpr double kFlatness = 0.02;

    OverlayLineStroke() = default;
    explicit OverlayLineStroke(const QPainterPath& path) { setPath(path); }
    void setPath(const QPainterPath& path);
    const QPainterPath& path() const { return path_; }
    // Whether a pen of `width` covers no more than a pixel on the painter's device.
    static bool isHairline(const QPainter& painter, double width);
    // The subpaths of a path as polylines, curves flattened to within `flatness`.
    static std::vector<QPolygonF> flatten(const QPainterPath& path, double flatness);
    bool isEmpty() const { return polylines_.empty(); }

    struct Dashes {
        std::vector<double> pattern;  // on, off, … in line widths
        double offset = 0;            // in line widths
    };
    // The segments a pen of `width` and `cap` (flat or square) would cover, cut to
    // `visible`, solid without `dashes`: to be drawn with flat ends, or with square ends
    // when `forSquarePen`.
    std::vector<QLineF> segments(double width, Qt::PenCapStyle cap, const Dashes* dashes, const QRectF& visible,
                                 bool forSquarePen = false) const;
    // Strokes the path as such a pen would. A pen no wider than a pixel is left to the
    // painter's own one-pixel stroker, which is as quick.
    void stroke(QPainter& painter, const QBrush& brush, double width, Qt::PenCapStyle cap, const Dashes* dashes,
                const QRectF& visible) const;

    // Strokes the path in `color` fading out along the way from `fadeStart` to `fadeEnd`:
    // full before it, clear beyond it, as a linear gradient would be. The painter takes a
    // gradient pen a thousand times slower than a plain one, so the line goes in short
    // pieces of one colour each, a step of at most one percent apart.
    void strokeFading(QPainter& painter, const QColor& color, double width, Qt::PenCapStyle cap, QPointF fadeStart,
                      QPointF fadeEnd, const QRectF& visible) const;

private:
    struct Polyline {
        std::vector<QPointF> points;
        bool closed = false;
    };
    QPainterPath path_;
    std::vector<Polyline> polylines_;
};

}  // namespace lumigra
