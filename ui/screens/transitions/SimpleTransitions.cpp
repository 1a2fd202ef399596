/*
 * Moves between two screens by animating view frames inside the context's container. The slide
 * moves one of the two views, the push moves both. Each animation ends in the completion made by
 * finishMove, which removes the old view before it completes the transition. Direction and
 * duration are read when the animation starts, so they must be set before then.
 */
#include "ui/screens/transitions/SimpleTransitions.h"

#include "platform/view/core/View.h"
#include "ui/screens/transitions/TransitionDurations.h"

namespace lumigra {

using namespace platform;

namespace {
// Removes the old screen's view and ends the transition.
std::function<void(bool)> finishMove(TransitionContext& context, std::shared_ptr<View> fromView) {
    // Captured by value because the completion outlives animateTransition: it keeps the context
    // and the old view alive until the animation ends.
    return [ctx = context.shared_from_this(), fromView](bool finished) {
        if (fromView) fromView->removeFromSuperview();
        ctx->completeTransition(finished);
    };
}
}  // namespace

std::shared_ptr<SlideTransition> SlideTransition::slideTransitionWithDirection(std::int64_t direction) {
    return slideTransitionWithDirection(direction, transition_durations::slowDuration);
}

std::shared_ptr<SlideTransition> SlideTransition::slideTransitionWithDirection(std::int64_t direction, double duration) {
    auto t = std::make_shared<SlideTransition>();
    t->direction = direction;
    t->duration = duration;
    return t;
}

void SlideTransition::animateTransition(TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    const Rect bounds = container->bounds();
    const double w = bounds.width(), h = bounds.height();
    if (direction >= 0 && direction <= 3) {
        static const Point starts[4] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
        const Point s = starts[direction];
        // In a 400 by 800 container, direction 0 starts the new view at y = 800 and brings it up
        // to the bounds. The old view stays still beneath it.
        toView->setFrame(Rect(s.x * w, s.y * h, w, h));
        container->addSubview(toView);
        View::animate(duration, [&] { toView->setFrame(bounds); }, finishMove(context, fromView));
        return;
    }
    toView->setFrame(bounds);
    // Index 0 puts the new view beneath the old one, which uncovers it on leaving.
    container->insertSubview(toView, 0);
    static const Point ends[4] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    // Any direction outside 0 to 7 leaves the old view at the origin until the completion removes
    // it.
    const Point e = (direction >= 4 && direction <= 7) ? ends[direction - 4] : Point{0, 0};
    View::animate(duration, [&] { if (fromView) fromView->setFrame(Rect(e.x * w, e.y * h, w, h)); },
                  finishMove(context, fromView));
}

std::shared_ptr<PushTransition> PushTransition::pushTransitionWithDirection(std::int64_t direction) {
    auto t = std::make_shared<PushTransition>();
    t->direction = direction;
    return t;
}

double PushTransition::transitionDuration(TransitionContext*) { return transition_durations::slowDuration; }

void PushTransition::animateTransition(TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    const Rect b = container->bounds();
    const double x = b.minX(), y = b.minY(), w = b.width(), h = b.height();
    Point start{x, y}, end{x, y};
    switch (direction) {
        case 0: start = {x, y - h}; end = {x, y + h}; break;
        case 1: start = {x, y + h}; end = {x, y - h}; break;
        // In a container 400 wide at x = 0, the new view goes from 400 to 0 while the old goes
        // from 0 to -400, so their edges stay together.
        case 2: start = {x + w, y}; end = {x - w, y}; break;
        case 3: start = {x - w, y}; end = {x + w, y}; break;
        default: break;
    }
    toView->setFrame(Rect(start.x, start.y, w, h));
    container->addSubview(toView);
    View::animate(
        transitionDuration(&context),
        [&] {
            toView->setFrame(Rect(x, y, w, h));
            if (fromView) fromView->setFrame(Rect(end.x, end.y, w, h));
        },
        finishMove(context, fromView));
}

}  // namespace lumigra
