/*
 * Turns finger movement or scroll deltas into a translation and a velocity. Both sources feed
 * current(), a window-space position, and the translation is its distance from origin_, so moving
 * the origin rebases the pan without touching the position. Each handler updates position and
 * samples before calling setState, because callbacks read them during that call. The screen-edge
 * variant adds only a test of where the first touch lands.
 */
#include "platform/view/input/PanGestureRecognizer.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"

namespace lumigra::platform {

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action) {
    auto r = std::make_shared<PanGestureRecognizer>();
    if (action) r->addTarget(std::move(action));
    return r;
}

Point PanGestureRecognizer::current() const {
    if (scrolling_) return scrollStart_ + scrollTotal_;
    return lastLocation_;
}

namespace {
// A window-space vector expressed in a view's coordinates (rotation and scale only).
Point vectorInView(Point v, const View* view) {
    // Converts both ends and subtracts, so the view's offset cancels out. For a view at (100, 50)
    // drawn at twice its size, (20, 0) becomes (-40, -25) minus (-50, -25), which is (10, 0).
    if (!view) return v;
    Point a = view->convertPointFrom({0, 0}, nullptr), b = view->convertPointFrom(v, nullptr);
    return b - a;
}
Point vectorToWindow(Point v, const View* view) {
    if (!view) return v;
    Point a = view->convertPointTo({0, 0}, nullptr), b = view->convertPointTo(v, nullptr);
    return b - a;
}
}  // namespace

Point PanGestureRecognizer::translationInView(const View* view) const { return vectorInView(current() - origin_, view); }

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // Solves current - origin = translation for the origin. Setting zero at x = 150 makes a later
    // position of 160 read as 10; the velocity samples stay as they are.
    origin_ = current() - vectorToWindow(translation, view);
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (samples_.size() < 2) return {};
    auto& first = samples_.front();
    auto& last = samples_.back();
    double dt = last.first - first.first;
    // Samples with no time between them give zero velocity instead of a division by zero.
    if (dt <= 0) return {};
    return vectorInView((last.second - first.second) * (1.0 / dt), view);
}

// Keeps about the last 0.1 seconds for the velocity, but at least two samples once there are two.
// With times 0, 0.05 and 0.12 the first is dropped. While scrolling, lastLocation_ is left alone
// because current() doesn't use it.
void PanGestureRecognizer::sample(Point location, double time) {
    if (!scrolling_) lastLocation_ = location;
    samples_.push_back({time, location});
    while (samples_.size() > 2 && samples_.back().first - samples_.front().first > 0.1) samples_.pop_front();
}

void PanGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    // Must come first: the finger count and centroid below include the new touches.
    GestureRecognizer::touchesBegan(touches, event);
    if (numberOfTouches() > maximumNumberOfTouches) {
        if (state() == GestureState::Possible) setState(GestureState::Failed);
        return;
    }
    if (state() == GestureState::Possible) {
        if (!mayBeginAt(touches.front()->windowLocation)) {
            setState(GestureState::Failed);
            return;
        }
        // A finger added before the pan begins restarts the measurement from the new centroid, so
        // the centroid's jump doesn't count towards the hysteresis.
        origin_ = lastLocation_ = locationInView(nullptr);
        samples_.clear();
    } else {
        // A finger added mid-pan: keep the translation continuous.
        Point before = translationInView(nullptr);
        // With origin 100 and position 130, a second finger that moves the centroid to 180 puts
        // the origin at 150, and the translation stays 30.
        lastLocation_ = locationInView(nullptr);
        origin_ = lastLocation_ - before;
    }
    sample(locationInView(nullptr), event.timestamp);
}

void PanGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    sample(locationInView(nullptr), event.timestamp);
    if (state() == GestureState::Possible) {
        if (numberOfTouches() < minimumNumberOfTouches) return;
        // Straight-line distance, so (6, 8) is just enough. The origin isn't moved, so the first
        // translation reported includes these points.
        if ((locationInView(nullptr) - origin_).length() >= hysteresis) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
    Point before = translationInView(nullptr);
    // Only the touches are dropped here. When the last finger lifts, lastLocation_ stays, so the
    // Ended callback still reads the final translation.
    untrack(touches);
    if (numberOfTouches() > 0) {
        // Keep the translation continuous when a finger lifts.
        lastLocation_ = locationInView(nullptr);
        origin_ = lastLocation_ - before;
        return;
    }
    (void)event;
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else if (state() == GestureState::Possible) setState(GestureState::Failed);
}

void PanGestureRecognizer::scrollEvent(const Event& event) {
    pointerLocation_ = event.pointerLocation;
    switch (event.scrollPhase) {
    case ScrollPhase::Began:
        // Set before sampling, since it makes current() read the scroll position.
        scrolling_ = true;
        origin_ = scrollStart_ = event.pointerLocation;
        // The first delta already counts as translation, and a scroll begins at once without
        // hysteresis.
        scrollTotal_ = event.scrollDelta;
        samples_.clear();
        sample(current(), event.timestamp);
        setState(GestureState::Began);
        break;
    case ScrollPhase::Changed:
        if (!scrolling_) return;
        scrollTotal_ = scrollTotal_ + event.scrollDelta;
        sample(current(), event.timestamp);
        // Deltas add up even while the state is still Possible, so a pan that had to wait starts
        // with the full translation.
        if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Changed);
        break;
    case ScrollPhase::Ended:
    case ScrollPhase::Cancelled:
        // scrolling_ stays set until reset, so the final callback still reads the scroll
        // translation.
        if (state() == GestureState::Began || state() == GestureState::Changed)
            setState(event.scrollPhase == ScrollPhase::Ended ? GestureState::Ended : GestureState::Cancelled);
        break;
    case ScrollPhase::Discrete:
        break;
    }
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    scrolling_ = false;
    scrollTotal_ = {};
    samples_.clear();
}

std::shared_ptr<ScreenEdgePanGestureRecognizer> ScreenEdgePanGestureRecognizer::create(unsigned edges, Action action) {
    auto r = std::make_shared<ScreenEdgePanGestureRecognizer>();
    r->edges = edges;
    if (action) r->addTarget(std::move(action));
    return r;
}

// Touching any one chosen edge is enough, limits included: in a window 400 wide starting at 0, the
// right edge accepts x from 380. Without a view in a window no start is accepted.
bool ScreenEdgePanGestureRecognizer::mayBeginAt(Point p) const {
    auto v = view();
    auto w = v ? v->window() : nullptr;
    if (!w) return false;
    Rect b = w->bounds();
    return ((edges & RectEdgeLeft) && p.x <= b.minX() + edgeWidth) || ((edges & RectEdgeRight) && p.x >= b.maxX() - edgeWidth) ||
           ((edges & RectEdgeTop) && p.y <= b.minY() + edgeWidth) || ((edges & RectEdgeBottom) && p.y >= b.maxY() - edgeWidth);
}

}  // namespace lumigra::platform
