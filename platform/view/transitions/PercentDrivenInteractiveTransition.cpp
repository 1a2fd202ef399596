/*
 * Lets a gesture scrub a transition's animation by fraction, and supplies the navigation slide
 * that can be scrubbed this way. The driver pauses the slide's animator at the start, moves it
 * with each update, and on release lets it run forward or in reverse. The context must hear of a
 * finish or cancel before the animator continues, because the slide's completion reads the
 * cancelled flag from it.
 */
#include "platform/view/transitions/PercentDrivenInteractiveTransition.h"

#include "platform/view/animation/ViewPropertyAnimator.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"

#include <algorithm>

namespace lumigra::platform {

void PercentDrivenInteractiveTransition::startInteractiveTransition(TransitionContext& context) {
    context_ = context.weak_from_this();
    running_ = animator_->interruptibleAnimatorForTransition(context);
    if (!running_) {
        // Nothing to scrub: the animation just plays.
        animator_->animateTransition(context);
        return;
    }
    running_->pauseAnimation();
    running_->setFractionComplete(0);
}

void PercentDrivenInteractiveTransition::updateInteractiveTransition(double fraction) {
    // A gesture that overshoots to 1.2 is held at 1, and the animator and context get the same
    // value.
    percent_ = std::clamp(fraction, 0.0, 1.0);
    if (running_) running_->setFractionComplete(percent_);
    if (auto ctx = context_.lock()) ctx->updateInteractiveTransition(percent_);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition() {
    auto ctx = context_.lock();
    // The context stops being interactive at the first finish or cancel, so a second call does
    // nothing.
    if (!ctx || !ctx->isInteractive()) return;
    ctx->finishInteractiveTransition();
    if (running_) running_->continueAnimation();
}

void PercentDrivenInteractiveTransition::cancelInteractiveTransition() {
    auto ctx = context_.lock();
    if (!ctx || !ctx->isInteractive()) return;
    ctx->cancelInteractiveTransition();
    if (running_) {
        running_->setReversed(true);
        running_->continueAnimation();
    }
}

void NavigationSlideTransition::animateTransition(TransitionContext& context) {
    if (auto a = interruptibleAnimatorForTransition(context)) a->startAnimation();
}

std::shared_ptr<ViewPropertyAnimator> NavigationSlideTransition::interruptibleAnimatorForTransition(
    TransitionContext& context) {
    // The animator is cached until animationEnded, so repeated requests during one transition get
    // the same one and add no second completion.
    if (animator_) return animator_;
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    const Rect b = container->bounds();
    const double w = b.width();
    const Rect ahead(b.minX() + w, b.minY(), w, b.height());
    // In a container 400 wide starting at 0, this frame begins at -120 and the one ahead at 400.
    const Rect behind(b.minX() - w * 0.3, b.minY(), w, b.height());
    if (push_) {
        toView->setFrame(ahead);
        container->addSubview(toView);
    } else {
        toView->setFrame(behind);
        // Popping puts the returning view underneath, so the leaving one slides away on top of it.
        container->insertSubviewBelow(toView, fromView);
    }
    // A local copy lets the block capture the value rather than this object.
    const bool push = push_;
    animator_ = ViewPropertyAnimator::create(transitionDuration(&context), TimingFunction::easeInEaseOut(),
                                             [=] {
                                                 toView->setFrame(b);
                                                 fromView->setFrame(push ? behind : ahead);
                                             });
    animator_->addCompletion([ctx = context.shared_from_this()](AnimatingPosition position) {
        // Success needs both: the animation reached its end and the gesture was not cancelled.
        ctx->completeTransition(position == AnimatingPosition::End && !ctx->transitionWasCancelled());
    });
    return animator_;
}

}  // namespace lumigra::platform
