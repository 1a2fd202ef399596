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
    pin.segmentPath.moveTo(from);
    pin.segmentPath.lineTo(to);
    pin.gradientPath.moveTo(from);
    pin.gradientPath.lineTo(edgePoint);
    return pin;
}

void SplineRulerPin::strokeWithLineWidth(QPainter& painter, double width, const QColor& color, double length) const {
    painter.save();
    const QPen pen(color, width);
    painter.strokePath(fromPath.toQPainterPath(), pen);
    painter.strokePath(toPath.toQPainterPath(), pen);
    // The tangent stops at the control point's circle.
    QPainterPath outside;
    outside.addRect(QRectF(-1e6, -1e6, 2e6, 2e6));
    outside.addPath(toPath.toQPainterPath());
    outside.setFillRule(Qt::OddEvenFill);
    painter.setClipPath(outside);
    painter.strokePath(segmentPath.toQPainterPath(), pen);
    painter.setClipping(false);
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
