#pragma once

// The old/new disc: the left half shows colour 0 (the colour as it was), the right half
// colour 1 (the colour being chosen), inside a rounded outline stroked with the border
// colour. The corner radius starts as half the smaller side, so a square view is a disc.

#include "platform/graphics/Color.h"
#include "platform/view/core/View.h"

#include <optional>

namespace lumigra {

class ColorComparisonView : public platform::View {
public:
    static std::shared_ptr<ColorComparisonView> comparisonView(const platform::Rect& frame);

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    const platform::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const platform::Color& color);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    // No colour: that half keeps what is behind it.
    const std::optional<platform::Color>& color0() const { return color0_; }
    void setColor0(const std::optional<platform::Color>& color);
    const std::optional<platform::Color>& color1() const { return color1_; }
    void setColor1(const std::optional<platform::Color>& color);

    // The outline: the bounds inset by half the border width.
    platform::Rect outlineRect() const;
    void setDefaultValues();
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    ColorComparisonView() = default;
    void didCreate() override;
    friend class platform::View;

private:
    double cornerRadius_ = 0, borderWidth_ = 0;
    platform::Color borderColor_ = platform::Color::white();
    std::optional<platform::Color> color0_ = platform::Color::white(), color1_ = platform::Color::black();
};

}  // namespace lumigra
