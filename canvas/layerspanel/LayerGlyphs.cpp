/*
 * Supplies the layer panel's icons by name, from the app's assets or else drawn with QPainter. A
 * name is parsed into a base and an on flag, the base picks a drawing from one shared table, and
 * drawGlyph runs it on a fresh transparent image whose painter is scaled to the 24-unit grid. The
 * drawings therefore work in grid units whatever the final size. LayerGlyphs::image keeps each
 * picture it makes, keyed by name, colour and size.
 */
#include "canvas/layerspanel/LayerGlyphs.h"

#include "ui/graphics/AssetImages.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <tuple>

namespace lumigra {

namespace {

// Every picture is laid out on a 24-unit square.
constexpr double kGlyphGrid = 24;
// In grid units: a glyph of 24 points is drawn 48 pixels wide, so this line comes out 3.2 pixels
// thick.
constexpr double kGlyphLine = 1.6;

// A parsed name: "lm20.eye.open.32.on" becomes base "eye.open" with on set.
struct GlyphName {
    std::string base;  // without "lm20.", ".32" and ".on"
    bool on = false;
};

// Cuts the suffix off in place and tells whether it was there. A text that is nothing but the
// suffix is left alone, so the cut cannot leave an empty base.
bool glyphDropSuffix(std::string& text, const std::string& suffix) {
    if (text.size() <= suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    text.erase(text.size() - suffix.size());
    return true;
}

// Gives nothing for names without the prefix. ".on" must be taken off first because it stands
// last; only then does ".32" reach the end. The 32 in "lock32" stays, having no dot before it.
std::optional<GlyphName> parseGlyphName(const std::string& name) {
    const std::string prefix = "lm20.";
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    GlyphName parsed{name.substr(prefix.size())};
    parsed.on = glyphDropSuffix(parsed.base, ".on");
    glyphDropSuffix(parsed.base, ".32");
    return parsed;
}

// Draws with the pen and brush of the picture: lines in `ink`, fills in `ink` too.
using GlyphDrawing = std::function<void(QPainter&, const QColor& ink, bool on)>;

QPen glyphPen(const QColor& ink, double width = kGlyphLine) { return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Cuts a shape out of what is drawn so far (a keyhole, a pupil).
void glyphCut(QPainter& p, const QPainterPath& shape) {
    // Clear mode makes the covered pixels transparent whatever the fill colour. That suits a glyph
    // alone in its own image; on a shared surface it would also erase what lies beneath. The
    // restore brings back normal drawing for the next step.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillPath(shape, Qt::black);
    p.restore();
}

// dx moves the whole padlock sideways: at 3 the body spans x 9 to 21, which leaves the left edge
// free for a second sign.
void glyphPadlock(QPainter& p, const QColor& ink, bool filled, double dx = 0) {
    QPainterPath shackle;
    shackle.moveTo(8.5 + dx, 11);
    shackle.lineTo(8.5 + dx, 8);
    // Qt counts angles counter-clockwise from three o'clock, so this starts at the left end, where
    // the line stopped at y 8, and sweeps clockwise over the top to the right end.
    shackle.arcTo(QRectF(8.5 + dx, 4.5, 7, 7), 180, -180);
    shackle.lineTo(15.5 + dx, 11);
    p.strokePath(shackle, glyphPen(ink));
    QPainterPath body;
    body.addRoundedRect(QRectF(6 + dx, 11, 12, 9), 1.5, 1.5);
    if (filled) {
        p.fillPath(body, ink);
        QPainterPath keyhole;
        keyhole.addEllipse(QPointF(12 + dx, 15.5), 1.3, 1.3);
        glyphCut(p, keyhole);
    } else {
        p.strokePath(body, glyphPen(ink));
    }
}

// direction must have length 1, or the head changes size. For tip (12, 2.5) and direction (0, -1),
// back is (0, 2.6) and side is (2.4, 0), so the head runs from (14.4, 5.1) through the tip to
// (9.6, 5.1).
void glyphArrowHead(QPainter& p, const QColor& ink, QPointF tip, QPointF direction) {
    const QPointF back = -direction * 2.6, side(-direction.y() * 2.4, direction.x() * 2.4);
    p.strokePath([&] {
        QPainterPath head;
        head.moveTo(tip + back + side);
        head.lineTo(tip);
        head.lineTo(tip + back - side);
        return head;
    }(), glyphPen(ink));
}

// A quadratic curve goes only halfway to its control point: the lids reach y 7.25 and 16.75, not
// 2.5 and 21.5.
QPainterPath glyphAlmond() {
    QPainterPath eye;
    eye.moveTo(2, 12);
    eye.quadTo(12, 2.5, 22, 12);
    eye.quadTo(12, 21.5, 2, 12);
    return eye;
}

QPainterPath glyphCircle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// The keys are the bases that parseGlyphName returns, so a new entry is at once known to isKnown
// and image. The table is built on the first call and returned by reference, which lets callers
// compare an iterator from one call with end() from another. Several drawings ignore the on flag
// and look the same in both states.
const std::map<std::string, GlyphDrawing>& glyphDrawings() {
    static const std::map<std::string, GlyphDrawing> all = {
        // Transparency: a glyphPadlock, filled when locked.
        {"lock32", [](QPainter& p, const QColor& ink, bool on) { glyphPadlock(p, ink, on); }},
        // Clipped to the layer below: the glyphPadlock beside an arrow pointing down.
        {"lock32.group",
         [](QPainter& p, const QColor& ink, bool on) {
             glyphPadlock(p, ink, on, 3);
             p.strokePath([] {
                 QPainterPath stem;
                 stem.moveTo(4, 4);
                 stem.lineTo(4, 19);
                 return stem;
             }(), glyphPen(ink));
             glyphArrowHead(p, ink, {4, 19.5}, {0, 1});
         }},
        // The base of a clipping group: the glyphPadlock beside a dashed stripe (the mask).
        {"lock32.mask",
         [](QPainter& p, const QColor& ink, bool on) {
             glyphPadlock(p, ink, on, 3);
             QPen dashed = glyphPen(ink, 2.2);
             // Dashes are measured in pen widths: 1.4 x 2.2 is a dash of 3.08 units, and the gap
             // is 2.64. Round caps would add 1.1 at each end and nearly close the gaps.
             dashed.setCapStyle(Qt::FlatCap);
             dashed.setDashPattern({1.4, 1.2});
             p.setPen(dashed);
             p.drawLine(QPointF(3.5, 4), QPointF(3.5, 20));
         }},
        {"eye.open",
         [](QPainter& p, const QColor& ink, bool on) {
             if (on) {
                 p.fillPath(glyphAlmond(), ink);
                 // The order matters: the cut clears a disc of radius 3.2 from the filled eye,
                 // then the pupil of 1.6 goes back in, leaving a clear ring between them.
                 glyphCut(p, glyphCircle({12, 12}, 3.2));
                 p.fillPath(glyphCircle({12, 12}, 1.6), ink);
             } else {
                 p.strokePath(glyphAlmond(), glyphPen(ink));
                 p.fillPath(glyphCircle({12, 12}, 3), ink);
             }
         }},
        {"eye.closed",
         [](QPainter& p, const QColor& ink, bool on) {
             // There is no area to fill in a closed eye, so the on state is shown by a heavier
             // line.
             const double width = on ? 2.3 : kGlyphLine;
             QPainterPath lid;
             lid.moveTo(2, 10.5);
             lid.quadTo(12, 19, 22, 10.5);
             p.strokePath(lid, glyphPen(ink, width));
             // The lid's lowest point is (12, 14.75), so the middle lash starts practically on it.
             const QLineF lashes[] = {{6, 13.6, 4.4, 16.4}, {12, 14.8, 12, 18}, {18, 13.6, 19.6, 16.4}};
             p.setPen(glyphPen(ink, width));
             for (const QLineF& lash : lashes) p.drawLine(lash);
         }},
        // Blend modes.
        {"blending.normal", [](QPainter& p, const QColor& ink, bool on) {
             if (on) p.fillPath(glyphCircle({12, 12}, 7.5), ink);
             else p.strokePath(glyphCircle({12, 12}, 7.5), glyphPen(ink));
         }},
        {"blending.darken",
         [](QPainter& p, const QColor& ink, bool) {
             p.strokePath(glyphCircle({12, 12}, 7.5), glyphPen(ink));
             QPainterPath half;
             half.moveTo(12, 12);
             // Starts at the top and sweeps counter-clockwise, so the left half is filled; closing
             // the path leads back to the centre.
             half.arcTo(QRectF(4.5, 4.5, 15, 15), 90, 180);
             half.closeSubpath();
             p.fillPath(half, ink);
         }},
        {"blending.brighten",
         [](QPainter& p, const QColor& ink, bool on) {
             if (on) p.fillPath(glyphCircle({12, 12}, 4), ink);
             else p.strokePath(glyphCircle({12, 12}, 4), glyphPen(ink));
             p.setPen(glyphPen(ink));
             for (int i = 0; i < 8; ++i) {
                 // Eight rays 45 degrees apart, from 6.5 to 9.5 units out, clear of the disc of
                 // radius 4.
                 const double a = i * std::numbers::pi / 4;
                 const QPointF d(std::cos(a), std::sin(a));
                 p.drawLine(QPointF(12, 12) + d * 6.5, QPointF(12, 12) + d * 9.5);
             }
         }},
        {"blending.overlay",
         [](QPainter& p, const QColor& ink, bool) {
             const QPainterPath left = glyphCircle({9, 12}, 6), right = glyphCircle({15, 12}, 6);
             // The circles cover x 3 to 15 and 9 to 21, so the filled lens lies between 9 and 15.
             // The outlines come after it and stay whole on top.
             p.fillPath(left.intersected(right), ink);
             p.strokePath(left, glyphPen(ink));
             p.strokePath(right, glyphPen(ink));
         }},
        {"blending.soft.light",
         [](QPainter& p, const QColor& ink, bool) {
             p.strokePath(glyphCircle({12, 12}, 7.5), glyphPen(ink));
             QPainterPath lower;
             lower.moveTo(4.5, 12);
             // From the left end counter-clockwise through the bottom: the lower half of the disc.
             lower.arcTo(QRectF(4.5, 4.5, 15, 15), 180, 180);
             lower.closeSubpath();
             QColor soft = ink;
             // Multiplied by the ink's own alpha, so an ink that is already translucent grows
             // fainter in proportion.
             soft.setAlphaF(ink.alphaF() * 0.45);
             p.fillPath(lower, soft);
         }},
        {"blending.hard.light",
         [](QPainter& p, const QColor& ink, bool) {
             QPainterPath square;
             square.addRect(QRectF(5, 5, 14, 14));
             p.strokePath(square, glyphPen(ink));
             QPainterPath corner;
             // The triangle below the diagonal from top right to bottom left.
             corner.moveTo(19, 5);
             corner.lineTo(19, 19);
             corner.lineTo(5, 19);
             corner.closeSubpath();
             p.fillPath(corner, ink);
         }},
        {"blending.color",
         [](QPainter& p, const QColor& ink, bool) {
             for (const QPointF& c : {QPointF(12, 8.5), QPointF(8.5, 14.5), QPointF(15.5, 14.5)})
                 p.strokePath(glyphCircle(c, 5), glyphPen(ink, 1.3));
         }},
        // Layer options.
        {"opacity",
         [](QPainter& p, const QColor& ink, bool) {
             p.strokePath(glyphCircle({12, 12}, 8), glyphPen(ink));
             // Half the disc in three steps of strength: what the slider does.
             for (int step = 0; step < 3; ++step) {
                 QColor shade = ink;
                 // The slices get 0.3, 0.65 and 1 times the ink's alpha, running from the top down
                 // the left side, so the strongest is at the bottom.
                 shade.setAlphaF(ink.alphaF() * (0.3 + 0.35 * step));
                 QPainterPath slice;
                 slice.moveTo(12, 12);
                 slice.arcTo(QRectF(4, 4, 16, 16), 90 + 60 * step, 60);
                 slice.closeSubpath();
                 p.fillPath(slice, shade);
             }
         }},
        {"trash",
         [](QPainter& p, const QColor& ink, bool) {
             // Each moveTo starts a separate piece, so one stroke draws the lid, the handle, the
             // can and its two ribs.
             QPainterPath can;
             can.moveTo(4.5, 7);
             can.lineTo(19.5, 7);
             can.moveTo(9.5, 7);
             can.lineTo(9.5, 4.5);
             can.lineTo(14.5, 4.5);
             can.lineTo(14.5, 7);
             can.moveTo(6.5, 7);
             can.lineTo(7.5, 20);
             can.lineTo(16.5, 20);
             can.lineTo(17.5, 7);
             can.moveTo(10.3, 10);
             can.lineTo(10.3, 17);
             can.moveTo(13.7, 10);
             can.lineTo(13.7, 17);
             p.strokePath(can, glyphPen(ink));
         }},
        {"move",
         [](QPainter& p, const QColor& ink, bool) {
             p.setPen(glyphPen(ink));
             p.drawLine(QPointF(12, 3), QPointF(12, 21));
             p.drawLine(QPointF(3, 12), QPointF(21, 12));
             glyphArrowHead(p, ink, {12, 2.5}, {0, -1});
             glyphArrowHead(p, ink, {12, 21.5}, {0, 1});
             glyphArrowHead(p, ink, {2.5, 12}, {-1, 0});
             glyphArrowHead(p, ink, {21.5, 12}, {1, 0});
         }},
        {"duplicate",
         [](QPainter& p, const QColor& ink, bool) {
             // The back sheet is left open where the front one covers it: its ends stop half a
             // unit outside the front sheet's edges at y 9 and x 15.
             QPainterPath back;
             back.moveTo(9, 8.5);
             back.lineTo(9, 4);
             back.lineTo(20, 4);
             back.lineTo(20, 15);
             back.lineTo(15.5, 15);
             p.strokePath(back, glyphPen(ink));
             QPainterPath front;
             front.addRoundedRect(QRectF(4, 9, 11, 11), 1.2, 1.2);
             p.strokePath(front, glyphPen(ink));
         }},
        {"flip",
         [](QPainter& p, const QColor& ink, bool) {
             QPen dashed = glyphPen(ink, 1.2);
             dashed.setCapStyle(Qt::FlatCap);
             dashed.setDashPattern({1.5, 1.5});
             p.setPen(dashed);
             p.drawLine(QPointF(12, 3), QPointF(12, 21));
             QPainterPath left;
             // The two triangles mirror each other about x 12: 9.5 answers to 14.5, and 3 to 21.
             left.moveTo(9.5, 6);
             left.lineTo(9.5, 18);
             left.lineTo(3, 18);
             left.closeSubpath();
             p.fillPath(left, ink);
             QPainterPath right;
             right.moveTo(14.5, 6);
             right.lineTo(14.5, 18);
             right.lineTo(21, 18);
             right.closeSubpath();
             p.strokePath(right, glyphPen(ink));
         }},
        {"mask",
         [](QPainter& p, const QColor& ink, bool) {
             QPainterPath square;
             square.addRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
             p.fillPath(square, ink);
             // The hole has to be cut before the small ring is drawn, or the cut would take the
             // ring away too.
             glyphCut(p, glyphCircle({12, 12}, 5));
             p.strokePath(glyphCircle({12, 12}, 2.2), glyphPen(ink, 1.2));
         }},
    };
    return all;
}

// side is in points. The image keeps the scale of 2 with it, so its size in points still comes out
// right.
platform::ViewImage drawGlyph(const GlyphDrawing& drawing, const QColor& ink, bool on, double side) {
    // Drawn at twice the points so the buttons stay sharp on a dense screen.
    const double scale = 2;
    // Rounded up, and at least 1 so the image is not null: a side of 18.3 gives 37 pixels. The
    // painter's scale below uses this rounded count, so the grid fills the image exactly.
    const int pixels = std::max(1, int(std::ceil(side * scale)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / kGlyphGrid, pixels / kGlyphGrid);
    drawing(p, ink, on);
    // Ends painting before the image is handed on, so no painter is still active on it.
    p.end();
    return {image, scale};
}

}  // namespace

// Accepts a name that either source can supply, the same two that image draws on, without drawing
// anything.
bool LayerGlyphs::isKnown(const std::string& name) {
    auto parsed = parseGlyphName(name);
    return (parsed && glyphDrawings().count(parsed->base)) || !assetImageNamed(name).isNull();
}

// An asset of that name wins over a drawing and is returned as it is, whatever the colour and side
// asked for. A name that neither source knows gives an empty picture, which is not stored, so it
// is looked up again next time.
platform::ViewImage LayerGlyphs::image(const std::string& name, platform::ViewColor colour, double side) {
    // Rows are configured again on every layer change: the same picture is made once, and
    // a button given it again sees the very same image.
    static std::map<std::tuple<std::string, unsigned, double>, platform::ViewImage> made;
    const QColor ink = colour.toQColor();
    // The ink's alpha is part of the key, so two strengths of the same colour are kept apart.
    const auto key = std::make_tuple(name, unsigned(ink.rgba()), side);
    if (auto found = made.find(key); found != made.end()) return found->second;
    platform::ViewImage image = assetImageNamed(name);
    if (image.isNull()) {
        auto parsed = parseGlyphName(name);
        // A name that does not parse is given end() as well, so a single test covers both
        // failures.
        auto drawing = parsed ? glyphDrawings().find(parsed->base) : glyphDrawings().end();
        if (drawing == glyphDrawings().end()) return {};
        image = drawGlyph(drawing->second, ink, parsed->on, side);
    }
    made.emplace(key, image);
    return image;
}

}  // namespace lumigra
