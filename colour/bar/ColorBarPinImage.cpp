/*
 * Supplies the two pin images, each taken from an asset or, when that is null, painted here, and
 * kept for the life of the program.
 */
#include "colour/bar/ColorBarPinImage.h"

#include "ui/graphics/AssetImages.h"

#include <QPainter>
#include <QPainterPath>

namespace lumigra {

namespace {

// Paints 40 by 40 pixels at scale 2, so the code below works in a 20-unit square with its origin
// at the centre, which is also the point the rotation turns about.
platform::ViewImage drawnPin(bool pinned) {
    const double scale = 2, side = 20;
    QImage bitmap(int(side * scale), int(side * scale), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(side / 2, side / 2);
    // Unpinned, the pin leans as if lying loose; pinned, it stands in the board.
    if (!pinned) painter.rotate(45);
    QPainterPath head;
    head.addRoundedRect(QRectF(-4, -8, 8, 3), 1, 1);
    // The trapezoid only touches the cap at y = -5. An overlap would be left unfilled by the
    // path's default odd-even rule.
    head.moveTo(-3, -5), head.lineTo(3, -5), head.lineTo(4.5, 1), head.lineTo(-4.5, 1), head.closeSubpath();
    const QColor white(255, 255, 255);
    painter.setPen(QPen(white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(pinned ? QBrush(white) : QBrush(Qt::NoBrush));
    painter.drawPath(head);
    painter.drawLine(QPointF(0, 1), QPointF(0, 8));
    painter.end();
    return {bitmap, scale};
}

}  // namespace

platform::ViewImage colorBarPinImage(bool pinned) {
    // Made once each: the button compares images when it redraws.
    static const platform::ViewImage off = [] {
        auto asset = assetImageNamed("lm20.pin");
        return asset.isNull() ? drawnPin(false) : asset;
    }();
    static const platform::ViewImage on = [] {
        auto asset = assetImageNamed("lm20.pin.on");
        return asset.isNull() ? drawnPin(true) : asset;
    }();
    return pinned ? on : off;
}

}  // namespace lumigra
