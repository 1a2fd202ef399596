/*
 * Plays a transition either straight through or under a gesture, as the controller wants at the
 * start. Under a gesture, a display link calls update each frame, which moves progress_ and
 * applies it to the context and a paused animator. Cancel and finish only set flags; update then
 * runs progress_ down to 0 or up to 1, and invalidate stops the link, settles the animator and
 * completes the context.
 */
#include "ui/screens/transitions/InteractiveTransition.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

void InteractiveTransition::setController(const std::shared_ptr<InteractiveTransitionController>& controller) {
    controller_ = controller;
    if (controller_) controller_->setInteractiveTransition(shared_from_this());
}

bool InteractiveTransition::wantsInteractiveStart() const {
    return controller_ && controller_->wantsInteractiveStart();
}

void InteractiveTransition::startInteractiveTransition(TransitionContext& context) {
    context_ = context.weak_from_this();
    progress_ = 0;
    const bool interactive = wantsInteractiveStart();
    if (interactive) {
        displayLink_ = DisplayLink::create([weak = weak_from_this()](DisplayLink& link) {
            if (auto self = weak.lock()) self->update(link);
        });
        displayLink_->start();
    }
    animateTransition(context);
    if (!animator_) return;
    if (interactive) {
        // Hold the animation at its start; the display link moves it from here.
        animator_->pauseAnimation();
        animator_->setFractionComplete(0);
    } else {
        // Marks the outcome as decided, so a later cancel has no effect while the animation plays
        // by itself.
        finish_ = true;
        animator_->addCompletion([weak = context.weak_from_this()](AnimatingPosition) {
            if (auto ctx = weak.lock()) ctx->completeTransition(!ctx->transitionWasCancelled());
        });
        context.finishInteractiveTransition();
    }
}

void InteractiveTransition::cancelInteractiveTransition() {
    if (!cancel_ && !finish_) cancel_ = true;
}

void InteractiveTransition::finishInteractiveTransition() {
    if (!cancel_ && !finish_) finish_ = true;
}

void InteractiveTransition::update(DisplayLink& link) {
    auto context = context_.lock();
    if (!context) {
        invalidate();
        return;
    }
    const double duration = std::max(1e-6, transitionDuration(context.get()));
    const double dt = link.duration();
    if (finish_) {
        // With a duration of 0.5 s and a frame of 0.05 s, each frame adds 0.1.
        progress_ += dt / duration;
        if (progress_ > 1) {
            progress_ = 1;
            context->finishInteractiveTransition();
            invalidate();
            return;
        }
    } else if (cancel_) {
        progress_ -= dt / duration;
        if (progress_ < 0) {
            progress_ = 0;
            context->cancelInteractiveTransition();
            invalidate();
            return;
        }
    } else {
        // Exponential approach with a 0.1 s time constant, never overshooting.
        double step = (percentComplete_ - progress_) * 10 * dt;
        // A 0.02 s frame covers a fifth of the gap; one longer than 0.1 s would pass the target,
        // so the step is cut to the gap.
        if (std::abs(step) > std::abs(percentComplete_ - progress_)) step = percentComplete_ - progress_;
        progress_ += step;
    }
    // The context and anything animating alongside follow what is on screen.
    context->updateInteractiveTransition(progress_);
    if (animator_) animator_->setFractionComplete(progress_);
}

void InteractiveTransition::invalidate() {
    if (displayLink_) displayLink_->invalidate();
    displayLink_.reset();
    // Finishing the animation or completing the context may release the last outside reference, so
    // this one keeps the object alive to the end of the method.
    auto keep = shared_from_this();
    if (animator_ && animator_->state() == AnimatingState::Active)
        animator_->finishAnimation(cancel_ ? AnimatingPosition::Start : AnimatingPosition::End);
    if (auto context = context_.lock()) context->completeTransition(!cancel_);
}

void InteractiveTransition::animateTransition(TransitionContext& context) {
    auto animator = interruptibleAnimatorForTransition(context);
    if (animator) animator->startAnimation();
}

std::shared_ptr<ViewPropertyAnimator> InteractiveTransition::interruptibleAnimatorForTransition(
    TransitionContext& context) {
    // Built once and then shared, so startInteractiveTransition pauses the same animator that
    // animateTransition started.
    if (!animator_) animator_ = makeAnimator(context);
    return animator_;
}

void InteractiveTransition::animationEnded(bool) { animator_.reset(); }

}  // namespace lumigra
