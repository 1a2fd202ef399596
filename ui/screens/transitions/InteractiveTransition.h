#pragma once

// A screen transition a gesture can scrub, finish or cancel. The transition's animation
// is built once and paused; each display frame moves what is shown toward the
// gesture's wish with a 0.1 s time constant, and when the gesture lets go the rest
// plays at normal speed, forward or back, from wherever it was.

#include "platform/view/animation/FrameClock.h"
#include "platform/view/animation/ViewPropertyAnimator.h"
#include "platform/view/transitions/Transitioning.h"

#include <memory>

namespace lumigra {

class InteractiveTransition;

// Whatever drives the gesture of an interactive transition.
class InteractiveTransitionController {
public:
    virtual ~InteractiveTransitionController() = default;
    virtual std::shared_ptr<InteractiveTransition> interactiveTransition() const = 0;
    virtual void setInteractiveTransition(const std::shared_ptr<InteractiveTransition>& transition) = 0;
    virtual bool wantsInteractiveStart() const = 0;
};

class InteractiveTransition : public platform::AnimatedTransitioning,
                              public platform::InteractiveTransitioning,
                              public std::enable_shared_from_this<InteractiveTransition> {
public:
    // Keeps the controller and makes this its interactive transition.
    void setController(const std::shared_ptr<InteractiveTransitionController>& controller);
    std::shared_ptr<InteractiveTransitionController> controller() const { return controller_; }

    bool wantsInteractiveStart() const override;
    void startInteractiveTransition(platform::TransitionContext& context) override;
    void updateInteractiveTransition(double fraction) { percentComplete_ = fraction; }
    // Only the first of cancel and finish counts.
    void cancelInteractiveTransition();
    void finishInteractiveTransition();

    void animateTransition(platform::TransitionContext& context) override;
    std::shared_ptr<platform::ViewPropertyAnimator> interruptibleAnimatorForTransition(
        platform::TransitionContext& context) override;
    void animationEnded(bool transitionCompleted) override;

    double progress() const { return progress_; }
    double percentComplete() const { return percentComplete_; }
    bool isCancelling() const { return cancel_; }
    bool isFinishing() const { return finish_; }
    bool isDrivenByDisplayLink() const { return displayLink_ != nullptr; }

protected:
    // Subclasses build their animation here, once per transition.
    virtual std::shared_ptr<platform::ViewPropertyAnimator> makeAnimator(platform::TransitionContext& context) = 0;
    std::shared_ptr<platform::ViewPropertyAnimator> animator_;

private:
    void update(platform::DisplayLink& link);
    void invalidate();

    std::weak_ptr<platform::TransitionContext> context_;
    std::shared_ptr<platform::DisplayLink> displayLink_;
    std::shared_ptr<InteractiveTransitionController> controller_;
    bool cancel_ = false, finish_ = false;
    double progress_ = 0, percentComplete_ = 0;
};

}  // namespace lumigra
