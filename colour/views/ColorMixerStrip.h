#pragma once

// The mixer's strip: a gradient from colour 0 at the left edge to colour 1 at the right
// with a white marker at the value. A touch puts the value under the finger; a
// horizontal scroll moves it. Every change sends the value-changed event.

#include "platform/graphics/Color.h"
#include "ui/controls/Slider.h"

namespace lumigra {

class ColorMixerStrip : public ScrollableControl {
public:
    static std::shared_ptr<ColorMixerStrip> strip();

    const platform::Color& color0() const { return color0_; }
    void setColor0(const platform::Color& color);
    const platform::Color& color1() const { return color1_; }
    void setColor1(const platform::Color& color);
    double value() const { return value_; }
    // Clamped to [0, 1]; not a number becomes 0.
    void setValue(double value);
    // Colour 0 mixed with colour 1 at the value.
    platform::Color color() const;

    // A touch drag is under way; false already for the value change that ends it.
    bool isDragging() const { return dragging_; }

    bool beginTracking(const platform::Touch& touch, const platform::Event& event) override;
    bool continueTracking(const platform::Touch& touch, const platform::Event& event) override;
    void endTracking(const platform::Touch* touch, const platform::Event* event) override;
    void cancelTracking(const platform::Event* event) override;
    void scrollWheel(platform::Point delta) override;
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer&) override { return false; }
    void draw(QPainter& painter, const platform::Rect& rect) override;

protected:
    ColorMixerStrip() = default;
    void didCreate() override;
    friend class platform::View;

private:
    void track(const platform::Touch& touch);
    platform::Color color0_ = platform::Color::white(), color1_ = platform::Color::black();
    double value_ = 0;
    bool dragging_ = false;
};

}  // namespace lumigra
