/*
 * Builds the shapes for one end of the spline in pinFrom and strokes them in strokeWithLineWidth.
 * Drawing uses the private strokes, not the public paths, so changing a path afterwards does not
 * change the picture; a moved end needs a new pin.
 */
#include "rulers/overlays/SplineRulerPin.h"

#include "ui/graphics/PathUtils.h"

#include <QPainter>
#include <QPen>

namespace lumigra {

using platform::Point;

SplineRulerPin SplineRulerPin::pinFrom(Point from, Point to, Point edgePoint) {
    SplineRulerPin pin;
    pin.from = from, pin.to = to;
    pin.fromPath = PathUtils::bezierPathWithCenter(from, kFromRadius);
    pin.toPath = PathUtils::bezierPathWithCenter(to, kToRadius);
    // The tangent stops at the control point's circle (and is hidden inside it).
    const Point away = from - to;
    const double distance = away.length();
    // From (0, 0) to (50, 0) the distance is 50 and the line ends at 50 - 50 * (10 / 50) = 40, on
    // the small circle's edge. At 10 or less the segment stays empty, which also keeps a zero
    // distance out of the division.
    if (distance > kToRadius) {
        pin.segmentPath.moveTo(from);
        pin.segmentPath.lineTo(to + away * (kToRadius / distance));
    }
    pin.gradientPath.moveTo(from);
    pin.gradientPath.lineTo(edgePoint);
    pin.fromStroke_.setPath(pin.fromPath.toQPainterPath());
    pin.toStroke_.setPath(pin.toPath.toQPainterPath());
    pin.segmentStroke_.setPath(pin.segmentPath.toQPainterPath());
    pin.gradientStroke_.setPath(pin.gradientPath.toQPainterPath());
    return pin;
}

void SplineRulerPin::strokeWithLineWidth(QPainter& painter, double width, const QColor& color, double length,
                                         const QRectF& visible) const {
    fromStroke_.stroke(painter, color, width, Qt::SquareCap, nullptr, visible);
    toStroke_.stroke(painter, color, width, Qt::SquareCap, nullptr, visible);
    segmentStroke_.stroke(painter, color, width, Qt::FlatCap, nullptr, visible);
    Point direction = from - to;
    const double distance = direction.length();
    // The fade runs away from the control point: with it at (50, 0), the end at (0, 0) and a
    // length of 100, it ends at (-100, 0). Coinciding points give no direction, so a fixed one is
    // used instead of dividing by zero.
    direction = distance > 0 ? direction * (length / distance) : Point{length, 0};
    gradientStroke_.strokeFading(painter, color, width, Qt::SquareCap, QPointF(from.x, from.y),
                                 QPointF(from.x + direction.x, from.y + direction.y), visible);
}

}  // namespace lumigra
