/*
 * Paints a small scene for each known stylus name: a surface with a drawn line on it, then a pen
 * whose tip rests on the end of that line. The name picks a Look, a set of colours and switches,
 * and the same two drawing functions serve every Look. They work in points, and the painter's
 * scale turns these into pixels. The surface must be painted first, since the pen lies over it.
 */
#include "app/info/StylusPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace lumigra {

namespace {

constexpr int kStylusWidth = 280, kStylusHeight = 200;  // points

struct Look {
    QColor surface, surfaceEdge, body, grip, tip;
    bool buttons, expressKeys, roundTip;
};

void drawSurface(QPainter& p, const Look& look) {
    QRectF pad(30, 92, 220, 92);
    p.setPen(QPen(look.surfaceEdge, 2));
    p.setBrush(look.surface);
    p.drawRoundedRect(pad, 12, 12);
    // The active area, and the line the pen has drawn on it.
    p.setPen(QPen(look.surfaceEdge.lighter(140), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Express keys need a wider left margin, so the area starts at x 68 instead of 44. The other
    // three sides are the same for every look.
    QRectF area = pad.adjusted(look.expressKeys ? 38 : 14, 12, -14, -12);
    p.drawRoundedRect(area, 6, 6);
    if (look.expressKeys)
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(look.surfaceEdge);
            // The keys span x 40 to 58, clear of the area at 68, with their tops at y 108, 130 and
            // 152.
            p.drawRoundedRect(QRectF(pad.left() + 10, pad.top() + 16 + i * 22, 18, 14), 3, 3);
        }
    // The line ends at (176, 134) with or without express keys, because its end is measured from
    // the area's right and top edges.
    QPainterPath stroke;
    stroke.moveTo(area.left() + 12, area.bottom() - 14);
    stroke.cubicTo(area.left() + 60, area.top() - 4, area.left() + 90, area.bottom() + 6, area.right() - 60, area.top() + 30);
    // Thin to thick: the pressure the pen is for.
    for (int i = 0; i < 24; ++i) {
        const double t0 = i / 24.0, t1 = (i + 1) / 24.0;
        // A pen has one width for a whole path, so the curve is drawn as 24 short lines growing
        // from about 1.2 to 6 points wide. Round caps hide the joints.
        p.setPen(QPen(QColor(47, 111, 228), 1 + 5 * t1, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(stroke.pointAtPercent(t0), stroke.pointAtPercent(t1));
    }
}

void drawPen(QPainter& p, const Look& look) {
    p.save();
    // This fixed point matches the line's end in drawSurface; if the pad or its margins move, it
    // has to move too.
    p.translate(178, 132);  // the tip on the end of the line
    p.rotate(-55);
    // Along +x from the tip.
    QPainterPath body;
    body.moveTo(0, 0);
    body.lineTo(22, -7);
    body.lineTo(112, -9);
    body.quadTo(124, 0, 112, 9);
    body.lineTo(22, 7);
    body.closeSubpath();
    // The gradient is set in the pen's own coordinates, so the shading runs across the barrel and
    // turns with it.
    QLinearGradient shade(0, -9, 0, 9);
    shade.setColorAt(0, look.body.lighter(130));
    shade.setColorAt(1, look.body.darker(125));
    p.setPen(QPen(look.body.darker(160), 1.2));
    p.setBrush(shade);
    p.drawPath(body);
    p.setBrush(look.grip);
    p.drawRoundedRect(QRectF(30, -8, 42, 16), 4, 4);
    if (look.buttons) {
        p.setBrush(look.grip.darker(140));
        p.drawRoundedRect(QRectF(74, -10, 12, 5), 2, 2);
        p.drawRoundedRect(QRectF(90, -10, 12, 5), 2, 2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(look.tip);
    if (look.roundTip) p.drawEllipse(QPointF(2, 0), 7, 7);
    else p.drawEllipse(QPointF(1, 0), 2.5, 2.5);
    p.restore();
}

}  // namespace

platform::ViewImage drawnStylusPicture(const std::string& name) {
    Look look;
    if (name == "stylus-tablet")
        look = {QColor(54, 58, 66), QColor(30, 32, 38), QColor(232, 232, 236), QColor(190, 194, 204), QColor(60, 60, 64), false, false, false};
    else if (name == "stylus-wacom")
        look = {QColor(40, 42, 48), QColor(20, 20, 24), QColor(58, 60, 68), QColor(90, 94, 104), QColor(220, 220, 224), true, true, false};
    else if (name == "stylus-touch")
        look = {QColor(214, 226, 240), QColor(120, 140, 170), QColor(226, 120, 64), QColor(200, 96, 48), QColor(70, 70, 76), false, false, true};
    else
        return {};
    QImage image(kStylusWidth * 2, kStylusHeight * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    drawSurface(p, look);
    drawPen(p, look);
    // Ends painting before the image is passed on. Its 560 by 400 pixels go out with scale 2,
    // standing for 280 by 200 points.
    p.end();
    return {image, 2};
}

}  // namespace lumigra
