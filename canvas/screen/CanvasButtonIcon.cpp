/*
 * Turns a button symbol into two painter paths laid out on a 24-unit grid, and paints them centred
 * in whatever box the caller gives. forSymbol finds the symbol's builder in a fixed table and runs
 * it on an empty icon. draw and drawHalo both go through placeGrid, so the halo gets the same
 * position and scale as the icon painted over it.
 */
#include "canvas/screen/CanvasButtonIcon.h"

#include <QFont>
#include <QPainter>
#include <QRectF>

#include <cmath>
#include <functional>
#include <map>

namespace lumigra {

namespace {

constexpr double kGrid = 24;
constexpr double kLineWidth = 1.8;

using Builder = std::function<void(QPainterPath& lines, QPainterPath& shapes)>;

// The angle is the direction the arrow points, in radians, with y growing downwards, so M_PI / 2
// points down. Each barb runs 5 units back from the tip, 0.6 radians to either side: for the tip
// (18, 16) and M_PI / 2 they start near (15.2, 11.9) and (20.8, 11.9).
void arrowHead(QPainterPath& path, QPointF tip, double angle) {
    const double length = 5, spread = 0.6;
    path.moveTo(tip + QPointF(-length * std::cos(angle - spread), -length * std::sin(angle - spread)));
    path.lineTo(tip);
    path.lineTo(tip + QPointF(-length * std::cos(angle + spread), -length * std::sin(angle + spread)));
}

// A turning arrow: a half circle opening downwards, its head at the start side.
void turningArrow(QPainterPath& path, bool forward) {
    QPainterPath arc;
    arc.moveTo(forward ? 6 : 18, 16);
    // The rectangle's circle has its centre at (12, 13) and radius 6. Qt counts angles
    // anticlockwise from three o'clock, so forward starts at (6, 13) and the negative sweep goes
    // over the top to (18, 13). arcTo first joins the current point (6, 16) to the arc, which
    // gives the straight leg.
    arc.arcTo(QRectF(6, 7, 12, 12), forward ? 180 : 0, forward ? -180 : 180);
    path.addPath(arc);
    if (forward) arrowHead(path, QPointF(18, 16), M_PI / 2);
    else arrowHead(path, QPointF(6, 16), M_PI / 2);
}

const std::map<std::string, Builder>& builders() {
    // Built on the first call and shared afterwards. The keys must match the symbols given to the
    // buttons byte for byte.
    static const std::map<std::string, Builder> table = {
        {"?", [](QPainterPath& lines, QPainterPath& shapes) {
             lines.addEllipse(QPointF(12, 12), 9, 9);
             lines.moveTo(9.2, 9.6);
             lines.cubicTo(9.2, 6.4, 14.8, 6.4, 14.8, 9.6);
             lines.cubicTo(14.8, 11.8, 12, 11.6, 12, 14.2);
             shapes.addEllipse(QPointF(12, 17.1), 1.1, 1.1);
         }},
        {"⋯", [](QPainterPath&, QPainterPath& shapes) {
             for (double x : {6.0, 12.0, 18.0}) shapes.addEllipse(QPointF(x, 12), 1.9, 1.9);
         }},
        {"⤢", [](QPainterPath& lines, QPainterPath&) {
             // Four corners pulled outwards: back to the whole drawing.
             lines.moveTo(4, 9), lines.lineTo(4, 4), lines.lineTo(9, 4);
             lines.moveTo(15, 4), lines.lineTo(20, 4), lines.lineTo(20, 9);
             lines.moveTo(20, 15), lines.lineTo(20, 20), lines.lineTo(15, 20);
             lines.moveTo(9, 20), lines.lineTo(4, 20), lines.lineTo(4, 15);
             lines.addRect(QRectF(9, 9, 6, 6));
         }},
        {"✎", [](QPainterPath& lines, QPainterPath& shapes) {
             lines.moveTo(16, 4.5), lines.lineTo(19.5, 8), lines.lineTo(8.5, 19), lines.lineTo(4.5, 19.5);
             lines.lineTo(5, 15.5), lines.lineTo(16, 4.5);
             lines.moveTo(13.5, 7), lines.lineTo(17, 10.5);
             shapes.moveTo(4.5, 19.5), shapes.lineTo(5, 17), shapes.lineTo(7, 19), shapes.closeSubpath();
         }},
        {"▤", [](QPainterPath& lines, QPainterPath&) {
             // The drawings: a grid of tiles.
             for (double x : {4.5, 13.5})
                 for (double y : {4.5, 13.5}) lines.addRoundedRect(QRectF(x, y, 6, 6), 1.2, 1.2);
         }},
        {"●", [](QPainterPath& lines, QPainterPath& shapes) {
             lines.addEllipse(QPointF(12, 12), 8.5, 8.5);
             shapes.addEllipse(QPointF(12, 12), 5, 5);
         }},
        {"◎", [](QPainterPath& lines, QPainterPath&) {
             // Zen: the drawing alone, the chrome folded away.
             lines.addEllipse(QPointF(12, 12), 8.5, 8.5);
             lines.addEllipse(QPointF(12, 12), 3.5, 3.5);
         }},
        {"☰", [](QPainterPath& lines, QPainterPath&) {
             // Layers: three sheets stacked.
             lines.moveTo(12, 4), lines.lineTo(20, 8.5), lines.lineTo(12, 13), lines.lineTo(4, 8.5), lines.closeSubpath();
             // The two lower sheets are open lines, each 4.5 units below the one above, because
             // the sheet on top covers their back edges.
             lines.moveTo(5.5, 12.2), lines.lineTo(4, 13), lines.lineTo(12, 17.5), lines.lineTo(20, 13), lines.lineTo(18.5, 12.2);
             lines.moveTo(5.5, 16.7), lines.lineTo(4, 17.5), lines.lineTo(12, 22), lines.lineTo(20, 17.5), lines.lineTo(18.5, 16.7);
         }},
        {"↶", [](QPainterPath& lines, QPainterPath&) { turningArrow(lines, false); }},
        {"↷", [](QPainterPath& lines, QPainterPath&) { turningArrow(lines, true); }},
        {"≈", [](QPainterPath& lines, QPainterPath&) {
             for (double y : {9.0, 15.0}) {
                 lines.moveTo(4, y);
                 // The control points on both sides of (12, y) lie on one straight line through
                 // it, so the two halves of the wave meet without a kink.
                 lines.cubicTo(8, y - 4, 10, y - 4, 12, y);
                 lines.cubicTo(14, y + 4, 16, y + 4, 20, y);
             }
         }},
    };
    return table;
}

}  // namespace

std::optional<CanvasButtonIcon> CanvasButtonIcon::forSymbol(const std::string& symbol) {
    auto it = builders().find(symbol);
    // A symbol without a builder, such as "Dry", gives nullopt, and the button keeps its text.
    if (it == builders().end()) return std::nullopt;
    CanvasButtonIcon icon;
    it->second(icon.lines_, icon.shapes_);
    return icon;
}

namespace {

// Places the 24-point grid in the box: the icon keeps its 24-point size in a normal
// button and shrinks in a small one. False for an empty box.
bool placeGrid(QPainter& painter, const QRectF& box) {
    const double side = std::min(box.width(), box.height());
    if (side <= 0) return false;
    // The 8 extra units leave a margin of 4 on each side. A box of 46 gives min(1, 46 / 32) = 1; a
    // box of 24 gives 0.75, so the grid takes 18.
    const double scale = std::min(1.0, side / (kGrid + 8));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    painter.scale(scale, scale);
    // Points pass through these transforms in reverse: the grid's centre moves to the origin, is
    // scaled there, then lands on the box's centre. The caller must save and restore the painter
    // around this.
    painter.translate(-kGrid / 2, -kGrid / 2);
    return true;
}

}  // namespace

void CanvasButtonIcon::drawHalo(QPainter& painter, const QRectF& box) const {
    painter.save();
    if (placeGrid(painter, box)) {
        const QColor light(255, 255, 255, 190);
        painter.setPen(QPen(light, kLineWidth + 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(lines_);
        // The wide pen stays set, so the filled shapes also grow, by half its width of 4.8.
        painter.setBrush(light);
        painter.drawPath(shapes_);
    }
    painter.restore();
}

void CanvasButtonIcon::draw(QPainter& painter, const QRectF& box, const QColor& colour, bool halo) const {
    if (halo) drawHalo(painter, box);
    painter.save();
    // The early way out must restore too, or the save above would stay on the painter's stack.
    if (!placeGrid(painter, box)) return painter.restore();
    painter.setPen(QPen(colour, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this a brush left by the caller would fill the open lines, since Qt closes a path in
    // order to fill it.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(lines_);
    // No outline here, so the dots keep the exact size they have on the grid.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(shapes_);
    painter.restore();
}

}  // namespace lumigra
