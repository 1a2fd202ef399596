#pragma once

// Drives an animator's scrubbable animation from a gesture: the gesture reports a
// fraction, then finishes (the rest plays forward) or cancels (it plays back and the
// transition is reported as not completed).

#include "platform/view/transitions/Transitioning.h"

#include <memory>

namespace lumigra::platform {

class PercentDrivenInteractiveTransition : public InteractiveTransitioning {
public:
    explicit PercentDrivenInteractiveTransition(std::shared_ptr<AnimatedTransitioning> animator)
        : animator_(std::move(animator)) {}
    void startInteractiveTransition(TransitionContext& context) override;
    void updateInteractiveTransition(double fraction);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    double percentComplete() const { return percent_; }

private:
    std::shared_ptr<AnimatedTransitioning> animator_;
    std::shared_ptr<ViewPropertyAnimator> running_;
    std::weak_ptr<TransitionContext> context_;
    double percent_ = 0;
};

// The stack's own slide: the new screen comes in from the trailing edge over the old
// one, which moves a little the other way; popping plays it backwards.
class NavigationSlideTransition : public AnimatedTransitioning {
public:
    explicit NavigationSlideTransition(bool push) : push_(push) {}
    double transitionDuration(TransitionContext*) override { return 0.35; }
    void animateTransition(TransitionContext& context) override;
    std::shared_ptr<ViewPropertyAnimator> interruptibleAnimatorForTransition(TransitionContext& context) override;
    void animationEnded(bool) override { animator_.reset(); }

private:
    bool push_;
    std::shared_ptr<ViewPropertyAnimator> animator_;
};

}  // namespace lumigra::platform
