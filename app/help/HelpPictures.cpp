/*
 * Draws the help cards' illustrations in code. A name is looked up in a table of scenes, and the
 * matching function paints onto a fresh transparent image through a few shared helpers for curves,
 * pens, sheets and round buttons. Those helpers, apart from the pen, leave the painter's pen and
 * brush changed, so a scene sets its own before it draws directly. Paint order is stacking order:
 * later shapes cover earlier ones.
 */
#include "app/help/HelpPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace lumigra {

namespace {

constexpr int kWidth = 260, kHeight = 190, kScale = 2;
const QColor kPaper(250, 248, 244), kInk(47, 111, 228), kSoft(214, 226, 250), kGrey(150, 150, 158);

// The first point starts the path, then each pair is a control point and an end point: five points
// give two joined quadratic curves. Needs at least one point, and a last point without a partner
// is dropped.
void stroke(QPainter& p, std::initializer_list<QPointF> points, QColor colour, double width) {
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it++);
    for (; it + 1 < points.end(); it += 2) path.quadTo(*it, *(it + 1));
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Draws with the nib's point at the origin and the barrel along +x, then moves that to `tip` and
// turns it. Angles count clockwise on screen, so -40 makes the barrel rise to the right. The save
// and restore keep the shift and turn from reaching later shapes.
void pen(QPainter& p, QPointF tip, double angle) {
    p.save();
    p.translate(tip);
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 66));
    p.drawRoundedRect(QRectF(6, -5, 70, 10), 4, 4);
    p.setBrush(kInk);
    QPolygonF nib({QPointF(0, 0), QPointF(8, -5), QPointF(8, 5)});
    p.drawPolygon(nib);
    p.restore();
}

void paper(QPainter& p, QRectF r) {
    p.setPen(QPen(QColor(220, 220, 226), 1));
    p.setBrush(kPaper);
    p.drawRoundedRect(r, 8, 8);
}

void button(QPainter& p, QPointF centre, bool lit = false) {
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? kInk : QColor(232, 232, 238));
    p.drawEllipse(centre, 11, 11);
}

const std::map<std::string, std::function<void(QPainter&)>>& scenes() {
    static const std::map<std::string, std::function<void(QPainter&)>> table{
        {"help.canvas", [](QPainter& p) {
             paper(p, {20, 15, 220, 160});
             stroke(p, {{45, 130}, {90, 40}, {130, 100}, {170, 150}, {215, 60}}, kInk, 6);
             pen(p, {215, 60}, -40);
         }},
        {"help.dock", [](QPainter& p) {
             paper(p, {20, 15, 180, 160});
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(242, 242, 247));
             p.drawRoundedRect(QRectF(208, 15, 34, 160), 10, 10);
             // Centres at y = 38, 68, 98, 128 and 158 all fall inside the strip, and the third is
             // lit.
             for (int i = 0; i < 5; ++i) button(p, {225, 38.0 + i * 30}, i == 2);
             stroke(p, {{40, 140}, {90, 60}, {170, 120}}, kSoft, 8);
         }},
        {"help.gestures", [](QPainter& p) {
             paper(p, {20, 15, 220, 160});
             p.setPen(QPen(kInk, 3));
             p.setBrush(kSoft);
             p.drawEllipse(QPointF(110, 95), 18, 18);
             p.drawEllipse(QPointF(150, 95), 18, 18);
             stroke(p, {{80, 55}, {60, 40}, {80, 30}}, kGrey, 3);
         }},
        {"help.menu", [](QPainter& p) {
             paper(p, {20, 15, 220, 160});
             p.setPen(QPen(QColor(220, 220, 226), 1));
             p.setBrush(Qt::white);
             p.drawRoundedRect(QRectF(110, 35, 115, 110), 10, 10);
             for (int i = 0; i < 4; ++i) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(i == 3 ? kInk : QColor(200, 200, 208));
                 p.drawRoundedRect(QRectF(124, 52.0 + i * 24, 80, 8), 4, 4);
             }
         }},
        {"help.layers", [](QPainter& p) {
             // Painted from the lowest sheet up, so the accent-coloured one ends on top.
             for (int i = 2; i >= 0; --i) {
                 QTransform t;
                 t.translate(130, 70.0 + i * 32);
                 t.scale(1, 0.45);
                 t.rotate(45);
                 p.setTransform(t);
                 p.setPen(QPen(i == 0 ? kInk : kGrey, 3));
                 p.setBrush(i == 0 ? kSoft : kPaper);
                 p.drawRect(QRectF(-60, -60, 120, 120));
             }
             p.resetTransform();
         }},
        {"help.stylus", [](QPainter& p) {
             paper(p, {20, 15, 220, 160});
             // Widths grow from 2 to 12, left to right; the middle point lies halfway between the
             // ends, so each curve is a straight line.
             for (int i = 0; i < 6; ++i) stroke(p, {{50.0 + i * 28, 140}, {60.0 + i * 28, 90}, {70.0 + i * 28, 40}}, kInk, 2 + i * 2);
             pen(p, {200, 40}, -60);
         }},
        {"help.stylus.off", [](QPainter& p) {
             paper(p, {20, 15, 220, 160});
             for (int i = 0; i < 6; ++i) stroke(p, {{50.0 + i * 28, 140}, {60.0 + i * 28, 90}, {70.0 + i * 28, 40}}, kGrey, 6);
             pen(p, {200, 40}, -60);
         }},
        {"help.tools", [](QPainter& p) {
             paper(p, {20, 15, 220, 160});
             for (int i = 0; i < 4; ++i) pen(p, {60.0 + i * 45, 140}, -80 + i * 5);
         }},
        {"help.rulers", [](QPainter& p) {
             paper(p, {20, 15, 220, 160});
             p.setPen(QPen(kGrey, 2, Qt::DashLine));
             p.drawLine(QPointF(40, 150), QPointF(220, 40));
             // These points lie on the dashed line to within half a unit: at x = 120 it is at 150
             // - 80 × 110 / 180, about 101.
             stroke(p, {{60, 138}, {120, 101}, {180, 64}}, kInk, 5);
             pen(p, {180, 64}, -32);
         }},
    };
    return table;
}

}  // namespace

platform::ViewImage drawnHelpPicture(const std::string& name) {
    auto it = scenes().find(name);
    if (it == scenes().end()) return {};
    QImage image(kWidth * kScale, kHeight * kScale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kScale, kScale);
    it->second(painter);
    // Painting has to end before the image is returned, or the painter would still be active on it
    // while the result is built.
    painter.end();
    return {image, double(kScale)};
}

}  // namespace lumigra
