/*
 * Fills one rounded outline twice, each time clipped to one half of the bounds, then strokes the
 * border over both. Each setter stores its value and asks for a redraw, and draw rebuilds the
 * outline from the current bounds and border width.
 */
#include "colour/views/ColorComparisonView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lumigra {

using namespace platform;

std::shared_ptr<ColorComparisonView> ColorComparisonView::comparisonView(const Rect& frame) {
    auto view = View::make<ColorComparisonView>();
    view->setFrame(frame);
    // The corner radius comes from the frame, so the defaults are set again now that the frame is
    // known.
    view->setDefaultValues();
    return view;
}

void ColorComparisonView::didCreate() {
    View::didCreate();
    setDrawsContent(true);
    setDefaultValues();
}

// Also discards colours and border set earlier. A 40 by 60 frame gives radius 20, which stays as
// it is when the view is resized later.
void ColorComparisonView::setDefaultValues() {
    setBackgroundColor(ViewColor::clear());
    cornerRadius_ = std::min(frame().size.width, frame().size.height) / 2;
    borderColor_ = Color::white();
    borderWidth_ = 0;
    color0_ = Color::white();
    color1_ = Color::black();
    setNeedsDisplay();
}

void ColorComparisonView::setCornerRadius(double radius) { cornerRadius_ = radius; setNeedsDisplay(); }
void ColorComparisonView::setBorderColor(const Color& color) { borderColor_ = color; setNeedsDisplay(); }
void ColorComparisonView::setBorderWidth(double width) { borderWidth_ = width; setNeedsDisplay(); }
void ColorComparisonView::setColor0(const std::optional<Color>& color) { color0_ = color; setNeedsDisplay(); }
void ColorComparisonView::setColor1(const std::optional<Color>& color) { color1_ = color; setNeedsDisplay(); }

Rect ColorComparisonView::outlineRect() const {
    const Rect b = bounds();
    const double w = borderWidth_;
    // A pen is centred on its path, so half its width falls outside. Width 100 with a border of 4
    // gives an outline 96 wide starting at 2, and the stroke just reaches the bounds.
    return {{b.origin.x + w / 2, b.origin.y + w / 2}, {b.size.width - w, b.size.height - w}};
}

void ColorComparisonView::draw(QPainter& painter, const Rect& rect) {
    (void)rect;
    painter.setRenderHint(QPainter::Antialiasing);
    const Rect b = bounds();
    const Rect o = outlineRect();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(o.origin.x, o.origin.y, o.size.width, o.size.height), cornerRadius_, cornerRadius_);
    const double half = b.size.width / 2;
    auto fillHalf = [&](double x, const std::optional<Color>& color) {
        if (!color) return;
        painter.save();
        // The restore below drops this clip, or the border would be cut to one half.
        painter.setClipRect(QRectF(x, b.origin.y, half, b.size.height));
        painter.fillPath(outline, color->toBrush());
        painter.restore();
    };
    fillHalf(b.origin.x, color0_);
    fillHalf(b.origin.x + half, color1_);
    // Qt draws a pen of width 0 as a one-pixel line, so no border has to mean no stroke.
    if (borderWidth_ > 0) {
        painter.setPen(QPen(borderColor_.toQColor(), borderWidth_));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
}

}  // namespace lumigra
