#pragma once

// Taps and long presses. A tap is recognised when the required number of taps ends
// within 0.35 s of each other without moving more than 10 points; a long press begins
// after the touch has stayed put for `minimumPressDuration`.

#include "platform/view/input/GestureRecognizer.h"

#include <cstdint>

namespace lumigra::platform {

class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(Action action = {});
    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    static constexpr double maximumTapInterval = 0.35;
    static constexpr double allowableMovement = 10;

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    void startTimer();
    void stopTimer();
    int taps_ = 0;
    int maxTouches_ = 0;
    Point start_;
    std::uint64_t timer_ = 0;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = {});
    double minimumPressDuration = 0.5;
    double allowableMovement = 10;
    int numberOfTouchesRequired = 1;

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;
    void reset() override;
    // A pointer's secondary (right) button pressed at a window location: the press is
    // recognised at once, begun and ended, with its location there. False when the
    // recognizer is disabled, busy with touches or refused to begin.
    bool recognizeSecondaryPress(Point windowLocation);

private:
    void stopTimer();
    Point start_;
    std::uint64_t timer_ = 0;
};

}  // namespace lumigra::platform
