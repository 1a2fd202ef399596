#pragma once

// A button that shows a colour or an image with a border that stands out from it: the
// mixer's slot buttons, the zen panel's slot buttons and the canvas's colour button.
// Around a light drawable the border is the light border colour (black by default) over
// the dark one; around a dark drawable the other way round. State 1 shows a check mark.

#include "platform/view/controls/Button.h"
#include "ui/graphics/Drawable.h"

#include <optional>
#include <string>

namespace lumigra {

enum ColorButtonBorderStyle : unsigned {
    ColorButtonBorderLight = 1,  // a border while the drawable is light
    ColorButtonBorderDark = 2,   // a border while the drawable is dark
};

class ColorButton : public platform::Button {
public:
    static std::shared_ptr<ColorButton> colorButton();

    const std::optional<Drawable>& drawable() const { return drawable_; }
    void setDrawable(const Drawable& drawable);

    int buttonState() const { return buttonState_; }
    void setButtonState(int state);
    // "rounded": the corner radius is half the current width; anything else square.
    const std::string& style() const { return style_; }
    void setStyle(const std::string& style);

    // Take effect at the next setDrawable.
    unsigned borderStyle = ColorButtonBorderLight | ColorButtonBorderDark;
    platform::ViewColor lightBorderColor = platform::ViewColor::black();
    platform::ViewColor darkBorderColor = platform::ViewColor::white();

    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    ColorButton();
    void didCreate() override;
    friend class platform::View;

private:
    std::optional<Drawable> drawable_;
    int buttonState_ = 0;
    std::string style_;
};

}  // namespace lumigra
