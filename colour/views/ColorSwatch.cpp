/*
 * Draws a swatch as layers: an optional background colour, the drawable in its normal or
 * highlighted form, then at most one small symbol. The setters store their value and ask for a
 * redraw, and draw works everything out again from those fields through mark(). A long press
 * recognizer attached in didCreate leads to modify(), which hands the request to the owner's
 * callbacks.
 */
#include "colour/views/ColorSwatch.h"

#include "colour/views/DrawableDrawing.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/input/TapGestureRecognizer.h"

#include <QPainter>

namespace lumigra {

using namespace platform;

std::shared_ptr<ColorSwatch> ColorSwatch::swatch() { return View::make<ColorSwatch>(); }

void ColorSwatch::didCreate() {
    View::didCreate();
    setDrawsContent(true);
    // The recognizer belongs to this view, so a strong capture would keep the view alive for good.
    std::weak_ptr<ColorSwatch> weak = std::static_pointer_cast<ColorSwatch>(shared_from_this());
    auto press = LongPressGestureRecognizer::create([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        // Later states of the same hold are ignored, so one press asks once.
        if (self && recognizer.state() == GestureState::Began) self->modify();
    });
    addGestureRecognizer(press);
}

void ColorSwatch::setDrawable(const Drawable& drawable) {
    drawable_ = drawable;
    setNeedsDisplay();
}

void ColorSwatch::setRemovable(bool removable) {
    removable_ = removable;
    setNeedsDisplay();
}

void ColorSwatch::setSelected(bool selected) {
    selected_ = selected;
    setNeedsDisplay();
}

void ColorSwatch::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

ColorSwatch::Mark ColorSwatch::mark() const {
    // Removal wins over selection: a swatch that is both shows the xmark, not the check.
    if (removable_) return highlighted_ ? Mark::removeHighlighted : Mark::remove;
    return selected_ ? Mark::check : Mark::none;
}

void ColorSwatch::modify() {
    if (presentMenu) presentMenu(*this);
    else if (modifyHandler) modifyHandler();
}

void ColorSwatch::draw(QPainter& painter, const Rect& rect) {
    (void)rect;
    const Rect b = bounds();
    if (swatchBackgroundColor) painter.fillRect(QRectF(b.origin.x, b.origin.y, b.size.width, b.size.height),
                                                swatchBackgroundColor->toBrush());
    if (drawable_) drawDrawable(painter, highlighted_ ? DrawableUtils::highlightedDrawable(*drawable_) : *drawable_, b);
    const Mark shown = mark();
    if (shown == Mark::none) return;
    // The contrast is taken from the unhighlighted drawable; only the xmark fades, to half alpha,
    // on highlight.
    const ViewColor tint = drawable_ ? viewColorOf(DrawableUtils::suggestedContrastColor(*drawable_)) : ViewColor::black();
    const bool check = shown == Mark::check;
    ViewImage image = systemSymbolImage(check ? "checkmark" : "xmark", 11,
                                        shown == Mark::removeHighlighted ? tint.withAlpha(0.5) : tint);
    // With a 44-wide swatch and an 11-wide image, x is 44 - 11 - 4 = 29.
    const Size size = image.size();
    // The mark sits in the top-right corner.
    const QRectF at(b.size.width - size.width - 4, 4, size.width, size.height);
    painter.drawImage(at, image.pixels);
}

}  // namespace lumigra
