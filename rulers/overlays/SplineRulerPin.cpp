#include "rulers/overlays/SplineRulerPin.h"

#include "ui/graphics/PathUtils.h"

#include <QLinearGradient>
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
    if (distance > kToRadius) {
        pin.segmentPath.moveTo(from);
        pin.segmentPath.lineTo(to + away * (kToRadius / distance));
    }
    pin.gradientPath.moveTo(from);
    pin.gradientPath.lineTo(edgePoint);
    return pin;
}

void SplineRulerPin::strokeWithLineWidth(QPainter& painter, double width, const QColor& color, double length) const {
    painter.save();
    const QPen pen(color, width);
    painter.strokePath(fromPath.toQPainterPath(), pen);
    painter.strokePath(toPath.toQPainterPath(), pen);
    QPen segment = pen;
    segment.setCapStyle(Qt::FlatCap);
    painter.strokePath(segmentPath.toQPainterPath(), segment);
    Point direction = from - to;
    const double distance = direction.length();
    direction = distance > 0 ? direction * (length / distance) : Point{length, 0};
    QColor clear = color;
    clear.setAlpha(0);
    QLinearGradient gradient(from.x, from.y, from.x + direction.x, from.y + direction.y);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, clear);
    painter.strokePath(gradientPath.toQPainterPath(), QPen(QBrush(gradient), width));
    painter.restore();
}

}  // namespace lumigra
