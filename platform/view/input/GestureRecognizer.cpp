/*
 * Drives a gesture from tracked touches to the callbacks of its targets. Touch handlers keep the
 * list of tracked touches and end in setState, which lets the arbiter, while there is one, change
 * the requested state, then stores the result, runs the targets and reports back. A state that had
 * to wait is kept as pending and goes through setState again in applyPendingState. After a
 * finished sequence, reset is needed before the recognizer can begin again.
 */
#include "platform/view/input/GestureRecognizer.h"

#include "platform/view/core/MainThread.h"
#include "platform/view/core/View.h"
#include "platform/view/input/GestureArbiter.h"

#include <algorithm>

namespace lumigra::platform {

GestureRecognizer::GestureRecognizer() = default;
GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action callback) {
    targets_.push_back(Target{{}, nullptr, {}, std::move(callback)});
}

void GestureRecognizer::addTarget(const std::shared_ptr<void>& object, std::string action, Action callback) {
    // The raw pointer is kept beside the weak one so removeTarget can still match the target after
    // the object has gone.
    targets_.push_back(Target{object, object.get(), std::move(action), std::move(callback)});
}

void GestureRecognizer::removeTarget(const void* object, const std::string& action) {
    std::erase_if(targets_, [&](const Target& t) {
        return t.objectId == object && (action.empty() || t.action == action);
    });
}

// Disabling cancels a gesture that is under way, so its targets hear of the end. One still in
// Possible keeps its state, and acceptsTouch refuses further touches.
void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && (state_ == GestureState::Began || state_ == GestureState::Changed)) setState(GestureState::Cancelled);
}

void GestureRecognizer::setState(GestureState to) {
    assertMainThread("GestureRecognizer::setState");
    // A callback may drop the last outside owner. This reference keeps the recognizer alive until
    // the arbiter has been told.
    auto keep = shared_from_this();
    const GestureState from = state_;
    auto routing = arbiter.lock();
    if (routing) {
        // The arbiter's answer replaces the request: if Began comes back as Possible, the check
        // below returns with no action sent.
        to = routing->willChangeState(*this, from, to);
    } else if (from == GestureState::Possible && (to == GestureState::Began || to == GestureState::Ended)) {
        auto v = view();
        if ((shouldBegin && !shouldBegin(*this)) || (v && !v->gestureRecognizerShouldBegin(*this)))
            to = GestureState::Failed;
    }
    if (to == from && to == GestureState::Possible) return;
    // Stored before the actions run, so callbacks reading state() see the new state.
    state_ = to;
    if (to == GestureState::Began || to == GestureState::Changed || to == GestureState::Ended ||
        to == GestureState::Cancelled)
        sendActions();
    if (routing) routing->didChangeState(*this, from, to);
}

void GestureRecognizer::applyPendingState() {
    GestureState pending = pending_;
    // Cleared before setState, so a state put back on hold during that call is not wiped
    // afterwards.
    pending_ = GestureState::Possible;
    if (pending != GestureState::Possible && state_ == GestureState::Possible) setState(pending);
}

void GestureRecognizer::sendActions() {
    // Iterates over a copy because a callback may add or remove targets.
    auto targets = targets_;
    for (auto& t : targets) {
        // Anonymous targets have an empty weak pointer too, so only those with an objectId are
        // skipped as expired.
        if (t.objectId && t.object.expired()) continue;
        if (t.callback) t.callback(*this);
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    requiredToFail_.push_back(other);
}

Point GestureRecognizer::locationInView(const View* target) const {
    Point window{};
    if (touches_.empty()) {
        window = pointerLocation_;
    } else {
        // Averages in window coordinates, then converts once: touches at (10, 20) and (30, 40)
        // give (20, 30).
        for (auto& t : touches_) window = window + t->windowLocation;
        window = window * (1.0 / double(touches_.size()));
    }
    return target ? target->convertPointFrom(window, nullptr) : window;
}

bool GestureRecognizer::acceptsTouch(const Touch& touch) {
    if (!enabled_) return false;
    if (std::find(allowedTouchTypes.begin(), allowedTouchTypes.end(), touch.type) == allowedTouchTypes.end())
        return false;
    return !shouldReceiveTouch || shouldReceiveTouch(*this, touch);
}

void GestureRecognizer::track(const TouchList& touches) {
    for (auto& t : touches)
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
}

void GestureRecognizer::untrack(const TouchList& touches) {
    // A recognizer that ends with its touches (a tap) still reports where they were.
    if (!touches_.empty()) pointerLocation_ = locationInView(nullptr);
    for (auto& t : touches) std::erase(touches_, t);
}

void GestureRecognizer::touchesBegan(const TouchList& touches, const Event&) { track(touches); }
void GestureRecognizer::touchesMoved(const TouchList&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchList& touches, const Event&) {
    untrack(touches);
    if (touches_.empty() && state_ == GestureState::Possible) setState(GestureState::Failed);
}
void GestureRecognizer::touchesCancelled(const TouchList& touches, const Event&) {
    untrack(touches);
    // One cancelled touch cancels a running gesture even if others remain, while a waiting one
    // fails only when none are left.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    else if (touches_.empty() && state_ == GestureState::Possible) setState(GestureState::Failed);
}

void GestureRecognizer::reset() {
    touches_.clear();
    // Set directly rather than through setState, so neither targets nor arbiter hear of the reset.
    state_ = GestureState::Possible;
    pending_ = GestureState::Possible;
    touchesCancelledInView = false;
    usingPointer_ = false;
}

}  // namespace lumigra::platform
