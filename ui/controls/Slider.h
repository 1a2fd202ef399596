#pragma once

// An integer slider drawn by the app in one of three looks ("regular", "thin",
// "colored"), horizontal or turned a quarter turn for vertical travel. The look is a
// small strategy (layout, knob, track) that maps touches to values and draws.

#include "platform/view/controls/Control.h"
#include "platform/view/input/PanGestureRecognizer.h"

#include <memory>
#include <string>

namespace lumigra {

struct SliderTrackColor {
    platform::ViewColor normalColor, trackingColor;
    static std::shared_ptr<SliderTrackColor> trackColorWithNormalColor(platform::ViewColor normal,
                                                                       platform::ViewColor tracking);
};

class SliderLayout;

class SliderKnob {
public:
    static std::shared_ptr<SliderKnob> knobForLayout(const std::shared_ptr<SliderLayout>& layout);
    std::weak_ptr<SliderLayout> layout;
    platform::ViewColor color;
    double size = 12;
    bool isFilled = true;
    void drawRect(QPainter& painter, const platform::Rect& rect, double fraction) const;
};

class SliderTrack {
public:
    static std::shared_ptr<SliderTrack> trackForLayout(const std::shared_ptr<SliderLayout>& layout);
    std::weak_ptr<SliderLayout> layout;
    std::shared_ptr<SliderTrackColor> minimumColor, maximumColor;
    double leftSize = 12, rightSize = 12;
    void drawRect(QPainter& painter, const platform::Rect& rect, bool tracking, double fraction) const;
};

class SliderLayout : public std::enable_shared_from_this<SliderLayout> {
public:
    // "thin", "colored", anything else the regular look.
    static std::shared_ptr<SliderLayout> layoutForStyle(const std::string& style);
    const std::string& style() const { return style_; }
    double offset() const { return offset_; }
    std::shared_ptr<SliderKnob> knobLayout;
    std::shared_ptr<SliderTrack> trackLayout;
    // Fraction of the travel at a coordinate along it (not clamped).
    double valueAtLocation(double location, const platform::Rect& bounds) const;
    void drawRect(QPainter& painter, const platform::Rect& rect, bool tracking, double fraction) const;

private:
    std::string style_;
    double offset_ = 0;
};

class Slider : public platform::Control {
public:
    static std::shared_ptr<Slider> create(bool vertical = false);

    long value() const { return value_; }
    // Clamped to the range (to maxValue when the range is inverted); sends no action.
    void setValue(long value);
    long minValue = 0;
    long maxValue = 100;
    bool isVertical() const { return vertical_; }
    std::string style() const;
    void setStyle(const std::string& style);
    const std::shared_ptr<SliderLayout>& layout() const { return layout_; }

    platform::AffineTransform orientationTransform() const;
    void handleTouch(const platform::Touch& touch);

    bool beginTracking(const platform::Touch& touch, const platform::Event& event) override;
    bool continueTracking(const platform::Touch& touch, const platform::Event& event) override;
    void endTracking(const platform::Touch* touch, const platform::Event* event) override;
    void draw(QPainter& painter, const platform::Rect& rect) override;
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer&) override { return false; }

protected:
    explicit Slider(bool vertical = false);
    void setDefaultValues();

private:
    platform::Rect unrotatedBounds() const;
    long value_ = 0;
    bool vertical_ = false;
    std::shared_ptr<SliderLayout> layout_;
    friend class platform::View;
};

// A control that turns trackpad scrolling over it into scrollWheel calls.
class ScrollableControl : public platform::Control {
public:
    bool isScrolling() const { return scrolling_; }
    void setScrolling(bool scrolling) { scrolling_ = scrolling; }
    // Movement since the previous call, in points. Subclasses override it.
    virtual void scrollWheel(platform::Point delta);

protected:
    ScrollableControl() = default;
    void didCreate() override;
    void addScrollGestureRecognizer();
    void scroll(platform::PanGestureRecognizer& recognizer);

private:
    bool scrolling_ = false;
    friend class platform::View;
};

}  // namespace lumigra
