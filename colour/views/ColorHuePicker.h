#pragma once

// The hue strip: every column shows the fully saturated, full-brightness colour of its
// hue; the current hue sits under the white centre line and one turn of the hue circle
// spans 900 points. Dragging moves the colours with the finger; a tap animates the
// tapped hue to the centre over 0.25 s; a horizontal scroll drags.

#include "ui/controls/Slider.h"

#include <cstdint>

namespace lumigra {

class ColorHuePicker : public ScrollableControl {
public:
    static std::shared_ptr<ColorHuePicker> huePicker();
    static constexpr double kTapAnimationDuration = 0.25;
    static constexpr double kTapAnimationInterval = 1.0 / 60;

    double hue() const { return hue_; }
    // Wrapped into [0, 1).
    void setHue(double hue);
    void translateBy(double dx);
    bool isAnimating() const { return animationTimer_ != 0; }
    // A drag or a tap's animation is under way; false already for the change that ends it.
    bool isDragging() const { return dragging_ || isAnimating(); }

    bool beginTracking(const platform::Touch& touch, const platform::Event& event) override;
    bool continueTracking(const platform::Touch& touch, const platform::Event& event) override;
    void endTracking(const platform::Touch* touch, const platform::Event* event) override;
    void cancelTracking(const platform::Event* event) override;
    void scrollWheel(platform::Point delta) override;
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer&) override { return false; }
    void draw(QPainter& painter, const platform::Rect& rect) override;
    ~ColorHuePicker() override;

protected:
    ColorHuePicker() = default;
    void didCreate() override;
    friend class platform::View;

private:
    void animateTapAt(double x);
    void stepAnimation();
    double hue_ = 0;
    bool began_ = false, dragging_ = false;
    double lastX_ = 0;
    std::uint64_t animationTimer_ = 0;
    double startHue_ = 0, targetHue_ = 0, elapsed_ = 0;
};

}  // namespace lumigra
