#pragma once

// Swipes: a quick movement of at least 50 points in one of the allowed directions,
// within half a second, at least twice as far along that direction as across it.
// Hover: follows a pointer or a pencil above the screen.

#include "platform/view/input/GestureRecognizer.h"

namespace lumigra::platform {

enum SwipeDirection : unsigned { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<SwipeGestureRecognizer> create(unsigned direction, Action action = {});
    unsigned direction = SwipeRight;
    int numberOfTouchesRequired = 1;
    static constexpr double minimumDistance = 50;
    static constexpr double maximumDuration = 0.5;

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

private:
    Point start_;
    double startTime_ = 0;
};

class HoverGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<HoverGestureRecognizer> create(Action action = {});
    bool acceptsHoverEvents() const override { return true; }
    void hoverEvent(const Event& event) override;
};

}  // namespace lumigra::platform
