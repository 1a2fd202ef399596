#pragma once

// A ruler's line stroked as straight segments. The painter strokes a curve by filling
// its outline, which costs about a millisecond for a curve the size of the screen
// however thin it is; straight lines handed over one by one are rasterized directly at
// a fraction of that. So the path is flattened once per change (finely enough that the
// polyline cannot be told from the curve), and each stroke sends its segments, cut to
// the screen, with square ends on open lines and square-ended dashes, as a pen would.

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QRectF>

#include <vector>

class QPainter;

namespace lumigra {

class OverlayLineStroke {
public:
    // How far a flattened curve may stray from the true one, in points.
    static constexpr double kFlatness = 0.02;

    void setPath(const QPainterPath& path);
    const QPainterPath& path() const { return path_; }
    // Whether a pen of `width` covers no more than a pixel on the painter's device.
    static bool isHairline(const QPainter& painter, double width);
    bool isEmpty() const { return polylines_.empty(); }

    struct Dashes {
        std::vector<double> pattern;  // on, off, … in line widths
        double offset = 0;            // in line widths
    };
    // The segments a pen of `width` would cover, cut to `visible`: solid when `dashes`
    // is empty.
    std::vector<QLineF> segments(double width, const Dashes* dashes, const QRectF& visible) const;
    void stroke(QPainter& painter, const QColor& color, double width, const Dashes* dashes, const QRectF& visible) const;

private:
    struct Polyline {
        std::vector<QPointF> points;
        bool closed = false;
    };
    QPainterPath path_;
    std::vector<Polyline> polylines_;
};

}  // namespace lumigra
