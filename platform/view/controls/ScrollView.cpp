/*
 * Scrolls by moving the bounds origin. Drags, programmatic scrolls and animation frames all end in
 * setOffsetInternal(), which notifies the subclass and then the didScroll callback. handlePan()
 * turns the pan into offsets and, on release, picks a page, a flick or a spring back. Those run
 * through startMotion(), whose display link calls step() each frame until the target is reached.
 */
#include "platform/view/controls/ScrollView.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/Control.h"
#include "platform/view/input/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace lumigra::platform {

// Setup waits until here because shared_from_this() does not work in a constructor. The closures
// hold the view weakly: the view owns the recognizer, so a strong reference would keep both alive
// for good.
void ScrollView::didCreate() {
    View::didCreate();
    setClipsToBounds(true);
    pan_ = PanGestureRecognizer::create();
    pan_->allowedScrollTypesMask = ScrollTypeContinuous;
    pan_->delaysTouchesBegan = true;
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    pan_->addTarget([weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->handlePan();
    });
    pan_->shouldBegin = [weak](GestureRecognizer& r) {
        auto self = weak.lock();
        if (!self || !self->scrollEnabled_) return false;
        std::shared_ptr<View> touched;
        if (!r.touches().empty()) touched = r.touches().front()->view.lock();
        // Decided afresh for each pan from the view under the first finger. A wheel pan has no
        // touches, so canCancelContentTouches alone decides.
        r.cancelsTouchesInView = self->canCancelContentTouches && (!touched || self->touchesShouldCancelInContentView(touched));
        return true;
    };
    addGestureRecognizer(pan_);
}

bool ScrollView::delaysContentTouches() const { return pan_->delaysTouchesBegan; }
void ScrollView::setDelaysContentTouches(bool delays) { pan_->delaysTouchesBegan = delays; }

bool ScrollView::touchesShouldCancelInContentView(const std::shared_ptr<View>& view) {
    return !std::dynamic_pointer_cast<Control>(view);
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
    if (!enabled) stopMotion();
}

void ScrollView::setContentSize(Size size) {
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    contentInset_ = inset;
    setNeedsLayout();
}

Point ScrollView::minimumOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Content of 1000 in bounds of 600 with a bottom inset of 20 gives 420. Content smaller than the
// bounds would give a limit below the minimum; raising it to the minimum keeps lo <= hi, which
// std::clamp requires.
Point ScrollView::maximumOffset() const {
    Size b = bounds().size;
    Point lo = minimumOffset();
    return {std::max(lo.x, contentSize_.width - b.width + contentInset_.right),
            std::max(lo.y, contentSize_.height - b.height + contentInset_.bottom)};
}

bool ScrollView::scrollsHorizontally() const {
    return alwaysBounceHorizontal || contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}
bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

// An unchanged offset returns early, so no callback fires for it. The bounds are updated first, so
// both callbacks already read the new offset.
void ScrollView::setOffsetInternal(Point offset) {
    Rect b = bounds();
    if (b.origin == offset) return;
    setBounds(Rect{offset, b.size});
    contentOffsetDidChange();
    if (didScroll) didScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    stopMotion();
    if (!animated) {
        setOffsetInternal(offset);
        return;
    }
    startMotion(offset, 0.3, false);
}

// Ends a motion silently: the end callbacks are fired by step(), and only when a motion runs its
// full course.
void ScrollView::stopMotion() {
    if (link_) link_->invalidate();
    link_.reset();
    bool wasDecelerating = decelerating_;
    decelerating_ = animating_ = false;
    (void)wasDecelerating;
}

// fromDrag marks the motion as a deceleration, which also selects the callback step() fires at the
// end.
void ScrollView::startMotion(Point target, double duration, bool fromDrag) {
    animFrom_ = contentOffset();
    animTo_ = target;
    animTime_ = 0;
    animDuration_ = duration;
    animating_ = true;
    decelerating_ = fromDrag;
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    link_ = DisplayLink::create([weak](DisplayLink& l) {
        if (auto self = weak.lock()) self->step(l.targetTimestamp() - l.timestamp());
    });
    link_->start();
}

void ScrollView::startDeceleration(Point velocity) {
    // Where a flick comes to rest: v / ln(1 / rate) per ms, the platform's formula.
    double k = 1000.0 * std::log(1.0 / decelerationRate);
    // At the default rate of 0.998, k is about 2.0 per second, so 1000 points per second coasts
    // about 500 points. The target is then clamped, so a flick stops at the edge without
    // overshooting.
    Point target = contentOffset() + velocity * (1.0 / k);
    Point lo = minimumOffset(), hi = maximumOffset();
    target = {std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)};
    if (!scrollsHorizontally()) target.x = contentOffset().x;
    if (!scrollsVertically()) target.y = contentOffset().y;
    double speed = std::max(1.0, velocity.length());
    // The cubic ease-out in step() starts at 3 * distance / duration, so this duration makes the
    // motion begin at the finger's speed: 500 points at 1000 per second take 1.5 s. The clamp
    // bounds very short and very long runs.
    double duration = std::clamp((target - contentOffset()).length() / speed * 3, 0.25, 2.0);
    startMotion(target, duration, true);
}

void ScrollView::step(double dt) {
    if (!animating_) return;
    animTime_ += dt;
    double t = std::min(1.0, animTime_ / std::max(1e-6, animDuration_));
    // Halfway through the time, 1 - 0.5³ = 0.875 of the distance is covered. Because t is capped
    // at 1, the last frame lands on the target.
    double eased = 1 - std::pow(1 - t, 3);  // ease-out: fast first, settling at the end
    setOffsetInternal(animFrom_ + (animTo_ - animFrom_) * eased);
    if (t < 1) return;
    // Read before stopMotion() clears it. Stopping comes before the callback so that a new motion
    // started inside the callback is not torn down.
    bool wasDecelerating = decelerating_;
    stopMotion();
    if (wasDecelerating) {
        if (didEndDecelerating) didEndDecelerating(*this);
    } else if (didEndScrollingAnimation) {
        didEndScrollingAnimation(*this);
    }
}

void ScrollView::handlePan() {
    auto& pan = *pan_;
    switch (pan.state()) {
    case GestureState::Began:
        stopMotion();
        dragging_ = true;
        // Each change is computed from this anchor and the whole translation, so rubber-banding
        // does not build up from one event to the next.
        dragStart_ = contentOffset();
        if (willBeginDragging) willBeginDragging(*this);
        [[fallthrough]];
    case GestureState::Changed: {
        Point t = pan.translationInView(this);
        // A wheel or touchpad (a pan without fingers) over content that only scrolls
        // sideways: turning the wheel up and down scrolls it sideways too.
        if (pan.numberOfTouches() == 0 && scrollsHorizontally() && !scrollsVertically()) t = Point(t.x + t.y, 0);
        Point offset = dragStart_ - t;
        Point lo = minimumOffset(), hi = maximumOffset();
        // Past a limit the content follows at half speed: with limits 0 to 400, an offset of 440
        // becomes 420, or 400 without bouncing.
        auto band = [&](double v, double a, double b) {
            if (v < a) return bounces ? a + (v - a) * 0.5 : a;
            if (v > b) return bounces ? b + (v - b) * 0.5 : b;
            return v;
        };
        offset.x = scrollsHorizontally() ? band(offset.x, lo.x, hi.x) : dragStart_.x;
        offset.y = scrollsVertically() ? band(offset.y, lo.y, hi.y) : dragStart_.y;
        setOffsetInternal(offset);
        break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
        dragging_ = false;
        // Negated because the offset moves against the finger, as in the subtraction of the
        // translation above.
        Point v = pan.velocityInView(this) * -1.0;
        Point target = contentOffset();
        if (pagingEnabled) {
            Size page = bounds().size;
            // A flick over 200 points per second moves one page from where the drag began, however
            // far it went; a slower release goes to the nearest page. With 320-point pages and a
            // start at 320, a velocity of 300 gives 640, and a slow release at 500 also rounds to
            // 640.
            auto snap = [](double offset, double velocity, double size, double start) {
                if (size <= 0) return offset;
                double current = std::round(start / size);
                if (velocity > 200) return (current + 1) * size;
                if (velocity < -200) return (current - 1) * size;
                return std::round(offset / size) * size;
            };
            target = {snap(target.x, v.x, page.width, dragStart_.x), snap(target.y, v.y, page.height, dragStart_.y)};
            Point lo = minimumOffset(), hi = maximumOffset();
            target = {std::clamp(target.x, lo.x, hi.x), std::clamp(target.y, lo.y, hi.y)};
        }
        Point proposed = target;
        // The callback may rewrite proposed; the comparison with target below detects that.
        if (willEndDragging) willEndDragging(*this, v, proposed);
        // Let go past an edge without a flick (a wheel notch is a pan with no speed): the
        // content still has to spring back, or it stays pulled out.
        Point lo = minimumOffset(), hi = maximumOffset();
        const Point inside{std::clamp(contentOffset().x, lo.x, hi.x), std::clamp(contentOffset().y, lo.y, hi.y)};
        const bool pastAnEdge = !(inside == contentOffset());
        const bool flicked = v.length() > 50;
        bool decelerate = pagingEnabled || !(proposed == contentOffset()) || flicked || pastAnEdge;
        if (didEndDragging) didEndDragging(*this, decelerate);
        // Paging or a target chosen by the callback wins over a flick, and a flick over the spring
        // back. A flick beyond an edge still returns inside, because startDeceleration() clamps
        // its target.
        if (pagingEnabled || !(proposed == target)) startMotion(proposed, 0.3, true);
        else if (flicked) startDeceleration(v);
        else if (pastAnEdge) startMotion(inside, 0.3, true);
        break;
    }
    default:
        break;
    }
}

}  // namespace lumigra::platform
