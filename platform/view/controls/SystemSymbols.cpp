/*
 * Builds a small square picture of a named symbol by laying out a path in fractions of the side,
 * then stroking it in the given colour on a transparent image. The path is chosen first, so an
 * unmatched name returns before any image is allocated.
 */
#include "platform/view/controls/SystemSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumigra::platform {

ViewImage systemSymbolImage(const std::string& name, double pointSize, ViewColor color, double scale) {
    // Side in pixels, rounded up so a fractional size isn't cut short: 17 points at scale 2 give
    // 34, and 16.5 at 1.5 give 24.75, so 25.
    const int side = int(std::ceil(pointSize * scale));
    QPainterPath path;
    const double s = side;
    if (name == "xmark") {
        path.moveTo(0.2 * s, 0.2 * s), path.lineTo(0.8 * s, 0.8 * s);
        path.moveTo(0.8 * s, 0.2 * s), path.lineTo(0.2 * s, 0.8 * s);
    } else if (name == "checkmark") {
        path.moveTo(0.15 * s, 0.55 * s), path.lineTo(0.4 * s, 0.8 * s), path.lineTo(0.85 * s, 0.2 * s);
    } else if (name == "chevron.right") {
        path.moveTo(0.35 * s, 0.15 * s), path.lineTo(0.7 * s, 0.5 * s), path.lineTo(0.35 * s, 0.85 * s);
    } else if (name == "chevron.left") {
        path.moveTo(0.65 * s, 0.15 * s), path.lineTo(0.3 * s, 0.5 * s), path.lineTo(0.65 * s, 0.85 * s);
    } else if (name == "plus") {
        path.moveTo(0.5 * s, 0.15 * s), path.lineTo(0.5 * s, 0.85 * s);
        path.moveTo(0.15 * s, 0.5 * s), path.lineTo(0.85 * s, 0.5 * s);
    } else if (name == "minus") {
        path.moveTo(0.15 * s, 0.5 * s), path.lineTo(0.85 * s, 0.5 * s);
    } else if (name == "questionmark") {
        path.moveTo(0.3 * s, 0.32 * s);
        path.cubicTo(0.3 * s, 0.1 * s, 0.72 * s, 0.1 * s, 0.72 * s, 0.32 * s);
        path.cubicTo(0.72 * s, 0.48 * s, 0.5 * s, 0.48 * s, 0.5 * s, 0.65 * s);
        // The dot is a very short line that the pen's round caps fill out.
        path.moveTo(0.5 * s, 0.8 * s), path.lineTo(0.5 * s, 0.84 * s);
    } else {
        return {};
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The line is a tenth of the side but at least one pixel: 3.4 for a side of 34, 1 for a side
    // of 8.
    painter.setPen(QPen(color.toQColor(), std::max(1.0, 0.1 * s), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    // Painting has to end before the image is copied into the result; the painter's destructor
    // would run only after that copy.
    painter.end();
    return {image, scale};
}

}  // namespace lumigra::platform
