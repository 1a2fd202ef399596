#include "library/screens/files/FilesDefaultImage.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumigra::library {

namespace {

// A sheet of `width` × `height` pixels: light paper, a faint frame, and a small picture
// in its middle so the tile reads as a drawing's place.
QImage drawDefaultSheet(int width, int height) {
    QImage pixels(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(QColor(246, 246, 246));
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width, height);
    painter.setPen(QPen(QColor(222, 222, 222), side * 0.02));
    const double inset = side * 0.08;
    painter.drawRect(QRectF(inset, inset, width - 2 * inset, height - 2 * inset));
    const QPointF centre(width / 2.0, height / 2.0);
    const double unit = side * 0.12;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(214, 214, 214));
    painter.drawEllipse(QPointF(centre.x() + unit * 0.9, centre.y() - unit * 0.7), unit * 0.35, unit * 0.35);
    QPainterPath mountains;
    mountains.moveTo(centre.x() - unit * 1.5, centre.y() + unit);
    mountains.lineTo(centre.x() - unit * 0.4, centre.y() - unit * 0.5);
    mountains.lineTo(centre.x() + unit * 0.3, centre.y() + unit * 0.3);
    mountains.lineTo(centre.x() + unit * 0.8, centre.y() - unit * 0.1);
    mountains.lineTo(centre.x() + unit * 1.5, centre.y() + unit);
    mountains.closeSubpath();
    painter.drawPath(mountains);
    return pixels;
}

}  // namespace

platform::ViewImage FilesDefaultImage::named(std::string_view name) {
    // Loaded once for all screens: 240 × 180 points lying, 180 × 240 standing.
    static const platform::ViewImage landscape{drawDefaultSheet(480, 360), 2};
    static const platform::ViewImage portrait{drawDefaultSheet(360, 480), 2};
    if (name == kLandscape) return landscape;
    if (name == kPortrait) return portrait;
    return {};
}

}  // namespace lumigra::library
