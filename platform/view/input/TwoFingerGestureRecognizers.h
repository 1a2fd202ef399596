#pragma once

// Pinch (scale between two fingers) and rotation (angle between two fingers).

#include "platform/view/input/GestureRecognizer.h"

namespace lumigra::platform {

class TwoFingerGestureRecognizer : public GestureRecognizer {
public:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    // A touchpad's pinch or rotation comes as steps: each is added up, and the gesture
    // begins once the sum is enough.
    void nativeGestureEvent(const Event& event) override;
    bool acceptsNativeGestures() const override { return true; }

protected:
    virtual void startMeasuring(Point a, Point b) = 0;
    // Returns whether the movement is enough to begin.
    virtual bool measure(Point a, Point b, double time) = 0;
    virtual void startSteps() = 0;
    // Adds a native step of its kind (others are ignored); whether the sum is enough.
    virtual bool addStep(NativeGestureKind kind, double delta, double time) = 0;
    // The rate from one summed value to the next since the previous step (the previous
    // rate when no time passed).
    double stepRate(double from, double to, double time, double previousRate);
    // Once past its threshold a gesture stays past it.
    bool steppedPast(bool threshold);

private:
    bool steppedEnough_ = false;
    double lastStepTime_ = 0;
};

class PinchGestureRecognizer : public TwoFingerGestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = {});
    double scale = 1;
    double velocity = 0;  // scale per second

protected:
    void startMeasuring(Point a, Point b) override;
    bool measure(Point a, Point b, double time) override;
    void startSteps() override;
    bool addStep(NativeGestureKind kind, double delta, double time) override;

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
    void startSteps() override;
    bool addStep(NativeGestureKind kind, double delta, double time) override;

private:
    double startAngle_ = 0;
    double lastTime_ = 0;
};

}  // namespace lumigra::platform
