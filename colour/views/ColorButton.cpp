/*
 * Derives a button's whole look from one drawable: border colour, background, tint and check mark
 * all follow from whether it is light or dark. setDrawable works these out and then runs
 * setButtonState again, because the check mark is an image already tinted for the drawable it was
 * made for.
 */
#include "colour/views/ColorButton.h"

#include "colour/views/DrawableDrawing.h"
#include "platform/view/controls/SystemSymbols.h"
#include "ui/graphics/ColorUtils.h"

#include <QPainter>

namespace lumigra {

using namespace platform;

namespace {
ViewColor viewColor(const Color& c) { return viewColorOf(c); }
}  // namespace

std::shared_ptr<ColorButton> ColorButton::colorButton() { return View::make<ColorButton>(); }

ColorButton::ColorButton() : Button(ButtonType::Custom) {}

void ColorButton::didCreate() {
    Button::didCreate();
    setDrawsContent(true);
    setClipsToBounds(true);
}

void ColorButton::setDrawable(const Drawable& drawable) {
    drawable_ = drawable;
    const bool light = DrawableUtils::isLight(drawable);
    layer()->setBorderColor(light ? lightBorderColor : darkBorderColor);
    setBackgroundColor(light ? darkBorderColor : lightBorderColor);
    // borderStyle is a bit mask: with just ColorButtonBorderLight set, a dark drawable tests 1 & 2
    // = 0 and gets width 0.
    const bool shows = (borderStyle & (light ? ColorButtonBorderLight : ColorButtonBorderDark)) != 0;
    layer()->setBorderWidth(shows ? 2 : 0);
    setTintColor(viewColor(DrawableUtils::suggestedContrastColor(drawable)));
    setButtonState(buttonState_);
    setNeedsDisplay();
}

void ColorButton::setButtonState(int state) {
    buttonState_ = state;
    ViewColor tint = drawable_ ? viewColor(DrawableUtils::suggestedContrastColor(*drawable_)) : ViewColor::white();
    setImage(state == 1 ? systemSymbolImage("checkmark", 15, tint) : ViewImage{}, ControlStateNormal);
}

void ColorButton::setStyle(const std::string& style) {
    style_ = style;
    // The radius is taken from the width at this moment and not followed afterwards, so the frame
    // has to be set first.
    layer()->setCornerRadius(style == "rounded" ? frame().size.width / 2 : 0);
}

void ColorButton::draw(QPainter& painter, const Rect& rect) {
    (void)rect;
    if (drawable_) drawDrawable(painter, isHighlighted() ? DrawableUtils::highlightedDrawable(*drawable_) : *drawable_, bounds());
}

}  // namespace lumigra
