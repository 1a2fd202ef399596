/*
 * Recognises quick straight swipes and follows a hovering pointer. A swipe is judged on each move
 * by the centroid's displacement and the time since the last finger landed, and goes straight from
 * Possible to Ended or Failed. A hover instead runs through Began, Changed and Ended as the
 * pointer enters, moves and leaves.
 */
#include "platform/view/input/SwipeGestureRecognizer.h"

#include <cmath>

namespace lumigra::platform {

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::create(unsigned direction, Action action) {
    auto r = std::make_shared<SwipeGestureRecognizer>();
    r->direction = direction;
    if (action) r->addTarget(std::move(action));
    return r;
}

void SwipeGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (int(numberOfTouches()) > numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    // Each added finger shifts the centroid, so both start point and clock begin anew with it.
    start_ = locationInView(nullptr);
    startTime_ = event.timestamp;
}

void SwipeGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    // Moves are ignored until the required number of fingers is down, and again once the swipe has
    // been decided.
    if (state() != GestureState::Possible || int(numberOfTouches()) != numberOfTouchesRequired) return;
    if (event.timestamp - startTime_ > maximumDuration) {
        setState(GestureState::Failed);
        return;
    }
    Point d = locationInView(nullptr) - start_;
    const double ax = std::abs(d.x), ay = std::abs(d.y);
    auto along = [&](unsigned dir) {
        switch (dir) {
        // Besides the distance, sideways drift may be at most half the travel: (60, 25) passes as
        // 50 <= 60, (60, 35) does not. Window y grows downwards, so up is negative.
        case SwipeRight: return d.x >= minimumDistance && ay * 2 <= ax;
        case SwipeLeft: return -d.x >= minimumDistance && ay * 2 <= ax;
        case SwipeUp: return -d.y >= minimumDistance && ax * 2 <= ay;
        case SwipeDown: return d.y >= minimumDistance && ax * 2 <= ay;
        }
        return false;
    };
    // A diagonal such as (60, 50) fits no direction, so it too fails below once its longer side
    // reaches minimumDistance.
    for (unsigned dir : {SwipeRight, SwipeLeft, SwipeUp, SwipeDown})
        if ((direction & dir) && along(dir)) {
            setState(GestureState::Ended);
            return;
        }
    // Far enough to tell, but in a direction that is not allowed.
    if (std::max(ax, ay) >= minimumDistance) setState(GestureState::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
    // The base fails a swipe still undecided when the last finger lifts, which covers those that
    // were too short.
    GestureRecognizer::touchesEnded(touches, event);
}

std::shared_ptr<HoverGestureRecognizer> HoverGestureRecognizer::create(Action action) {
    auto r = std::make_shared<HoverGestureRecognizer>();
    if (action) r->addTarget(std::move(action));
    return r;
}

void HoverGestureRecognizer::hoverEvent(const Event& event) {
    pointerLocation_ = event.pointerLocation;
    // Leaving ends only a hover that had begun. Ended is not left here, so a new hover needs a
    // reset first.
    if (!event.hoverInside) {
        if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
        return;
    }
    if (state() == GestureState::Possible) setState(GestureState::Began);
    else if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Changed);
}

}  // namespace lumigra::platform
