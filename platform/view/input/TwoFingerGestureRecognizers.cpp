#include "platform/view/input/TwoFingerGestureRecognizers.h"

#include <cmath>

namespace lumigra::platform {

void TwoFingerGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (numberOfTouches() > 2 && state() == GestureState::Possible) setState(GestureState::Failed);
    if (numberOfTouches() == 2 && state() == GestureState::Possible)
        startMeasuring(this->touches()[0]->windowLocation, this->touches()[1]->windowLocation);
}

void TwoFingerGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    if (numberOfTouches() != 2) return;
    bool enough = measure(touches()[0]->windowLocation, touches()[1]->windowLocation, event.timestamp);
    if (state() == GestureState::Possible && enough) setState(GestureState::Began);
    else if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Changed);
}

void TwoFingerGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
    untrack(touches);
    (void)event;
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else if (numberOfTouches() == 0 && state() == GestureState::Possible) setState(GestureState::Failed);
}

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action) {
    auto r = std::make_shared<PinchGestureRecognizer>();
    if (action) r->addTarget(std::move(action));
    return r;
}

void PinchGestureRecognizer::startMeasuring(Point a, Point b) {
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
    return std::abs(distance - startDistance_) >= 8;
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
    double angle = std::atan2(b.y - a.y, b.x - a.x) - startAngle_;
    while (angle > M_PI) angle -= 2 * M_PI;
    while (angle < -M_PI) angle += 2 * M_PI;
    if (lastTime_ > 0 && time > lastTime_) velocity = (angle - rotation) / (time - lastTime_);
    lastTime_ = time;
    rotation = angle;
    return std::abs(angle) >= 0.08;
}

}  // namespace lumigra::platform
