#pragma once

// Pinch (scale between two fingers) and rotation (angle between two fingers).

#include "platform/view/input/GestureRecognizer.h"

namespace lumigra::platform {

class TwoFingerGestureRecognizer : public GestureRecognizer {
public:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

protected:
    virtual void startMeasuring(Point a, Point b) = 0;
    // Returns whether the movement is enough to begin.
    virtual bool measure(Point a, Point b, double time) = 0;
};

class PinchGestureRecognizer : public TwoFingerGestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = {});
    double scale = 1;
    double velocity = 0;  // scale per second

protected:
    void startMeasuring(Point a, Point b) override;
    bool measure(Point a, Point b, double time) override;

private:
    double startDistance_ = 1;
    double lastTime_ = 0;
};

class RotationGestureRecognizer : public TwoFingerGestureRecognizer {
public:
    static std::shared_ptr<RotationGestureRecognizer> create(Action action = {});
    double rotation = 0;  // radians, clockwise positive on screen
    double velocity = 0;

protected:
    void startMeasuring(Point a, Point b) override;
    bool measure(Point a, Point b, double time) override;

private:
    double startAngle_ = 0;
    double lastTime_ = 0;
};

}  // namespace lumigra::platform
