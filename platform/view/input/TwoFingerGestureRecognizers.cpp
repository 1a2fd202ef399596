/*
 * Recognizes pinches and rotations from two tracked touches or from a touchpad's native steps. The
 * base class drives the states, while the subclasses turn positions or steps into a scale or an
 * angle and report whether it is enough to begin. Touches go through startMeasuring() and then
 * measure(); native gestures go through startSteps() and then addStep(). Both paths write the same
 * public values.
 */
#include "platform/view/input/TwoFingerGestureRecognizers.h"

#include <cmath>

namespace lumigra::platform {

void TwoFingerGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (numberOfTouches() > 2 && state() == GestureState::Possible) setState(GestureState::Failed);
    // Measuring starts when the second finger lands, which sets the baseline for later moves.
    if (numberOfTouches() == 2 && state() == GestureState::Possible)
        startMeasuring(this->touches()[0]->windowLocation, this->touches()[1]->windowLocation);
}

void TwoFingerGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    if (numberOfTouches() != 2) return;
    bool enough = measure(touches()[0]->windowLocation, touches()[1]->windowLocation, event.timestamp);
    // The threshold matters only for beginning; after that each two-finger move reports Changed,
    // even back near the start.
    if (state() == GestureState::Possible && enough) setState(GestureState::Began);
    else if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Changed);
}

void TwoFingerGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
    untrack(touches);
    (void)event;
    // Lifting one finger ends a gesture in progress. One that has not begun stays Possible until
    // the last finger is up, so a new second finger can start measuring again.
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else if (numberOfTouches() == 0 && state() == GestureState::Possible) setState(GestureState::Failed);
}

void TwoFingerGestureRecognizer::nativeGestureEvent(const Event& event) {
    pointerLocation_ = event.pointerLocation;
    usingPointer_ = true;
    // Read before the switch: a gesture that never passed its threshold is not live, so the end or
    // cancel of its steps changes no state.
    const bool live = state() == GestureState::Began || state() == GestureState::Changed;
    switch (event.scrollPhase) {
    case ScrollPhase::Began:
        steppedEnough_ = false;
        lastStepTime_ = 0;
        startSteps();
        break;
    case ScrollPhase::Changed:
    case ScrollPhase::Discrete:
        // False for a step of another kind or a sum still below the threshold; either way the
        // state stays as it is.
        if (!addStep(event.gestureKind, event.gestureDelta, event.timestamp)) break;
        if (state() == GestureState::Possible) setState(GestureState::Began);
        else if (live) setState(GestureState::Changed);
        break;
    case ScrollPhase::Ended:
        if (live) setState(GestureState::Ended);
        break;
    case ScrollPhase::Cancelled:
        if (live) setState(GestureState::Cancelled);
        break;
    }
}

double TwoFingerGestureRecognizer::stepRate(double from, double to, double time, double previousRate) {
    // A last step time of 0 means there is no earlier step, so the previous rate is kept. Going
    // from 1.0 to 1.1 in 0.05 s gives 2 per second.
    const double rate = lastStepTime_ > 0 && time > lastStepTime_ ? (to - from) / (time - lastStepTime_) : previousRate;
    lastStepTime_ = time;
    return rate;
}

bool TwoFingerGestureRecognizer::steppedPast(bool threshold) {
    // Latched so that Changed keeps coming when the sum falls back. Magnify steps of 0.03 and 0.03
    // reach 1.06 and pass; a further -0.05 gives 1.01, which still counts.
    steppedEnough_ = steppedEnough_ || threshold;
    return steppedEnough_;
}

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action) {
    auto r = std::make_shared<PinchGestureRecognizer>();
    if (action) r->addTarget(std::move(action));
    return r;
}

void PinchGestureRecognizer::startMeasuring(Point a, Point b) {
    // At least 1 point, so measure() never divides by zero when both fingers start at the same
    // place.
    startDistance_ = std::max(1.0, (a - b).length());
    scale = 1;
    velocity = 0;
    lastTime_ = 0;
}

bool PinchGestureRecognizer::measure(Point a, Point b, double time) {
    double distance = (a - b).length();
    double next = distance / startDistance_;
    if (lastTime_ > 0 && time > lastTime_) velocity = (next - scale) / (time - lastTime_);
    lastTime_ = time;
    scale = next;
    // Fingers going from 100 to 108 points apart just reach the threshold, so the pinch begins
    // with scale already at 1.08.
    return std::abs(distance - startDistance_) >= 8;
}

void PinchGestureRecognizer::startSteps() {
    scale = 1;
    velocity = 0;
}

bool PinchGestureRecognizer::addStep(NativeGestureKind kind, double delta, double time) {
    if (kind != NativeGestureKind::Magnify) return false;
    // Steps are added to the scale, not multiplied, and the sum is kept from going below zero.
    const double next = std::max(0.0, scale + delta);
    velocity = stepRate(scale, next, time, velocity);
    scale = next;
    return steppedPast(std::abs(scale - 1) >= 0.04);
}

std::shared_ptr<RotationGestureRecognizer> RotationGestureRecognizer::create(Action action) {
    auto r = std::make_shared<RotationGestureRecognizer>();
    if (action) r->addTarget(std::move(action));
    return r;
}

void RotationGestureRecognizer::startMeasuring(Point a, Point b) {
    startAngle_ = std::atan2(b.y - a.y, b.x - a.x);
    rotation = 0;
    velocity = 0;
    lastTime_ = 0;
}

bool RotationGestureRecognizer::measure(Point a, Point b, double time) {
    // atan2 jumps between π and -π, so the difference is brought back into half a turn either way.
    // From 3.1 to -3.1 the raw -6.2 becomes about 0.083, a small turn that just passes the
    // threshold.
    double angle = std::atan2(b.y - a.y, b.x - a.x) - startAngle_;
    while (angle > M_PI) angle -= 2 * M_PI;
    while (angle < -M_PI) angle += 2 * M_PI;
    if (lastTime_ > 0 && time > lastTime_) velocity = (angle - rotation) / (time - lastTime_);
    lastTime_ = time;
    rotation = angle;
    return std::abs(angle) >= 0.08;
}

}  // namespace lumigra::platform

namespace lumigra::platform {

void RotationGestureRecognizer::startSteps() {
    rotation = 0;
    velocity = 0;
}

bool RotationGestureRecognizer::addStep(NativeGestureKind kind, double delta, double time) {
    if (kind != NativeGestureKind::Rotate) return false;
    // Summed without wrapping: a touchpad can turn more than half a turn in one gesture.
    const double next = rotation + delta;
    velocity = stepRate(rotation, next, time, velocity);
    rotation = next;
    return steppedPast(std::abs(rotation) >= 0.08);
}

}  // namespace lumigra::platform
