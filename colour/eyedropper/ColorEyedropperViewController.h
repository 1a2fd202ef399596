#pragma once

// The loupe of the long-press eyedropper: a ring that shows the colour under the sampled
// point. `ColorEyedropperPlacement` says how it turns: upright below the top band of 150
// points; in the band, lying on its side turned away from the nearer side edge, and in
// the middle of the band keeping whichever side it took first.

#include "platform/graphics/Color.h"
#include "platform/view/controllers/ViewController.h"

#include <memory>

namespace lumigra {

struct ColorEyedropperPlacement {
    static constexpr double kMargin = 150;
    // The loupe's turn in radians (0, +pi/2 or -pi/2) for the point (x, y) on a screen
    // `width` wide, given its current turn.
    static double rotation(double x, double y, double width, double currentRotation);
};

class ColorEyedropperViewController : public platform::ViewController {
public:
    static constexpr platform::Size kSize{96, 96};
    static std::shared_ptr<ColorEyedropperViewController> colorEyedropperViewController();
    std::string className() const override { return "ColorEyedropperViewController"; }

    const platform::Color& color() const { return color_; }
    void setColor(const platform::Color& color);
    double rotation() const { return rotation_; }
    // Centres the loupe on the point (in its superview's coordinates) and turns it.
    void updateWithColor(const platform::Color& color, platform::Point location, double screenWidth);

    void loadView() override;

private:
    ColorEyedropperViewController() = default;
    friend class platform::ViewController;
    platform::Color color_ = platform::Color::white();
    double rotation_ = 0;
};

}  // namespace lumigra
