/*
 * Turns tracked touches into tap and long-press states. The tap recognizer counts completed taps
 * and uses a frame-clock timer to fail when the next one comes too late. The long press uses the
 * clock the other way round: it begins when its timer fires with the touch still in place. Both
 * timers act only on a recognizer still in the Possible state, and reset() stops them before the
 * next attempt.
 */
#include "platform/view/input/TapGestureRecognizer.h"

#include "platform/view/animation/FrameClock.h"

#include <utility>

namespace lumigra::platform {

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action) {
    auto r = std::make_shared<TapGestureRecognizer>();
    if (action) r->addTarget(std::move(action));
    return r;
}

void TapGestureRecognizer::startTimer() {
    stopTimer();
    // The timer holds the recognizer weakly, so a pending timeout does not keep it alive.
    std::weak_ptr<GestureRecognizer> weak = std::static_pointer_cast<GestureRecognizer>(shared_from_this());
    timer_ = FrameClock::shared().schedule(maximumTapInterval, [weak] {
        if (auto r = weak.lock(); r && r->state() == GestureState::Possible) r->setState(GestureState::Failed);
    });
}

void TapGestureRecognizer::stopTimer() {
    if (timer_) FrameClock::shared().cancel(timer_);
    timer_ = 0;
}

void TapGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    // The interval runs from lifting one tap to touching down for the next; how long a finger
    // stays down does not count.
    stopTimer();
    // Later taps of a series keep the first tap's start point, so their movement is measured from
    // there.
    if (taps_ == 0) start_ = touches.front()->windowLocation;
    maxTouches_ = std::max(maxTouches_, int(numberOfTouches()));
    if (int(numberOfTouches()) > numberOfTouchesRequired) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
    for (auto& t : touches)
        if ((t->windowLocation - start_).length() > allowableMovement) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchList& touches, const Event&) {
    untrack(touches);
    if (state() != GestureState::Possible || numberOfTouches() > 0) return;
    // Fingers may lift one by one, so the peak count is compared. With two required, the first
    // lift returns above because one touch remains, and the second finds a peak of 2 and counts
    // the tap.
    if (maxTouches_ != numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    maxTouches_ = 0;
    // With two taps required, the first lift makes taps_ 1 and starts the timer; the second makes
    // it 2 and ends the gesture.
    if (++taps_ >= numberOfTapsRequired) setState(GestureState::Ended);
    else startTimer();
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    stopTimer();
    taps_ = 0;
    maxTouches_ = 0;
}

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(Action action) {
    auto r = std::make_shared<LongPressGestureRecognizer>();
    if (action) r->addTarget(std::move(action));
    return r;
}

void LongPressGestureRecognizer::stopTimer() {
    if (timer_) FrameClock::shared().cancel(timer_);
    timer_ = 0;
}

void LongPressGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    // An extra finger fails a press that is still waiting, but one that has already begun carries
    // on.
    if (int(numberOfTouches()) > numberOfTouchesRequired) {
        stopTimer();
        if (state() == GestureState::Possible) setState(GestureState::Failed);
        return;
    }
    if (int(numberOfTouches()) != numberOfTouchesRequired) return;
    // Position and timer start only when the last required finger lands, so the hold time is
    // counted from then.
    start_ = locationInView(nullptr);
    std::weak_ptr<GestureRecognizer> weak = std::static_pointer_cast<GestureRecognizer>(shared_from_this());
    timer_ = FrameClock::shared().schedule(minimumPressDuration, [weak] {
        if (auto r = weak.lock(); r && r->state() == GestureState::Possible) r->setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchList&, const Event&) {
    // The movement limit applies only while waiting; once begun, every move is reported as
    // Changed, however far it goes.
    if (state() == GestureState::Possible) {
        if ((locationInView(nullptr) - start_).length() > allowableMovement) {
            stopTimer();
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchList& touches, const Event&) {
    untrack(touches);
    stopTimer();
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else if (state() == GestureState::Possible) setState(GestureState::Failed);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchList& touches, const Event& event) {
    stopTimer();
    GestureRecognizer::touchesCancelled(touches, event);
}

bool LongPressGestureRecognizer::recognizeSecondaryPress(Point windowLocation) {
    if (!isEnabled() || state() != GestureState::Possible || numberOfTouches() != 0) return false;
    // Holds a reference in case the state changes below release the last outside one.
    auto keep = shared_from_this();
    // Outside any touch sequence: the window's arbiter has nothing to settle.
    auto sequence = std::exchange(arbiter, {});
    pointerLocation_ = windowLocation;
    usingPointer_ = true;
    setState(GestureState::Began);
    // Beginning can be refused, so the state is read back before ending and is the result
    // returned.
    const bool began = state() == GestureState::Began;
    if (began) setState(GestureState::Ended);
    reset();
    arbiter = sequence;
    return began;
}

void LongPressGestureRecognizer::reset() {
    GestureRecognizer::reset();
    stopTimer();
}

}  // namespace lumigra::platform
