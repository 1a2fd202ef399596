#pragma once

// The contract between a screen change and the objects that animate it. The view layer
// drives a presentation, dismissal or push through a TransitionContext; an animator
// (AnimatedTransitioning) moves the views and completes the context; an interaction
// controller (InteractiveTransitioning) lets a gesture scrub, finish or cancel it. A
// TransitionCoordinator lets other code animate alongside and hear how it ended.

#include "platform/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::platform {

class View;
class ViewController;
class ViewPropertyAnimator;
class PresentationController;
class TransitionContext;

enum class TransitionKey { From, To };

class AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    virtual double transitionDuration(TransitionContext* context) = 0;
    virtual void animateTransition(TransitionContext& context) = 0;
    // An animator that can be paused and scrubbed, when the transition has one.
    virtual std::shared_ptr<ViewPropertyAnimator> interruptibleAnimatorForTransition(TransitionContext& context) {
        (void)context;
        return nullptr;
    }
    virtual void animationEnded(bool transitionCompleted) { (void)transitionCompleted; }
};

class InteractiveTransitioning {
public:
    virtual ~InteractiveTransitioning() = default;
    virtual void startInteractiveTransition(TransitionContext& context) = 0;
    // Whether the transition begins under the user's control.
    virtual bool wantsInteractiveStart() const { return true; }
};

// Chooses the animator, interaction controller and presentation controller of a screen
// being presented or dismissed. Answers of nullptr mean "use the default".
class TransitioningDelegate {
public:
    virtual ~TransitioningDelegate() = default;
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>& source) {
        (void)presented, (void)presenting, (void)source;
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<ViewController>& dismissed) {
        (void)dismissed;
        return nullptr;
    }
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForPresentation(
        const std::shared_ptr<AnimatedTransitioning>& animator) {
        (void)animator;
        return nullptr;
    }
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<AnimatedTransitioning>& animator) {
        (void)animator;
        return nullptr;
    }
    virtual std::shared_ptr<PresentationController> presentationControllerForPresented(
        const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>& source) {
        (void)presented, (void)presenting, (void)source;
        return nullptr;
    }
};

// What an animator is given: the container the views move in, the two screens, their
// frames, and the calls that report progress and the end.
class TransitionContext : public std::enable_shared_from_this<TransitionContext> {
public:
    std::shared_ptr<View> containerView() const { return container_; }
    std::shared_ptr<ViewController> viewControllerForKey(TransitionKey key) const {
        return key == TransitionKey::From ? from_ : to_;
    }
    std::shared_ptr<View> viewForKey(TransitionKey key) const;
    Rect initialFrameForViewController(const ViewController* controller) const;
    Rect finalFrameForViewController(const ViewController* controller) const;

    bool isAnimated() const { return animated_; }
    bool isInteractive() const { return interactive_; }
    bool transitionWasCancelled() const { return cancelled_; }
    double percentComplete() const { return percent_; }

    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    // Ends the transition; only the first call counts.
    void completeTransition(bool didComplete);
    bool isCompleted() const { return completed_; }

    // Set by the driver of the transition.
    struct Setup {
        std::shared_ptr<View> container;
        std::shared_ptr<ViewController> from, to;
        Rect fromInitial, fromFinal, toInitial, toFinal;
        bool animated = false, interactive = false;
        std::function<void(double)> onUpdate;
        std::function<void(bool cancelled)> onInteractionEnd;
        std::function<void(bool didComplete)> onComplete;
    };
    explicit TransitionContext(Setup setup);

private:
    std::shared_ptr<View> container_;
    std::shared_ptr<ViewController> from_, to_;
    Rect fromInitial_, fromFinal_, toInitial_, toFinal_;
    bool animated_, interactive_, cancelled_ = false, completed_ = false;
    double percent_ = 0;
    std::function<void(double)> onUpdate_;
    std::function<void(bool)> onInteractionEnd_;
    std::function<void(bool)> onComplete_;
};

// Handed to code that wants to animate with a running transition.
class TransitionCoordinator {
public:
    using Block = std::function<void(TransitionCoordinator&)>;
    explicit TransitionCoordinator(std::shared_ptr<TransitionContext> context, double duration)
        : context_(std::move(context)), duration_(duration) {}

    // `animation` runs with the transition's timing (scrubbed with it when interactive);
    // `completion` runs after the transition has ended. Returns false when the
    // transition already ended.
    bool animateAlongsideTransition(Block animation, Block completion = {});
    // Called when a gesture lets go of the transition, with isCancelled telling which way.
    void notifyWhenInteractionChanges(Block handler) { interactionHandlers_.push_back(std::move(handler)); }

    bool isAnimated() const { return context_->isAnimated(); }
    bool isInteractive() const { return context_->isInteractive(); }
    bool isCancelled() const { return context_->transitionWasCancelled(); }
    double transitionDuration() const { return duration_; }
    double percentComplete() const { return context_->percentComplete(); }
    std::shared_ptr<View> containerView() const { return context_->containerView(); }
    std::shared_ptr<ViewController> viewControllerForKey(TransitionKey key) const {
        return context_->viewControllerForKey(key);
    }

    // Driver side. `wire` points the context's progress reports at the coordinator the
    // slot will hold (the coordinator itself needs the finished context).
    static void wire(TransitionContext::Setup& setup, const std::shared_ptr<std::weak_ptr<TransitionCoordinator>>& slot);
    void start();
    void update(double fraction);
    void interactionEnded(bool cancelled);
    void finish(bool didComplete);

private:
    void runAnimations(std::vector<Block> blocks);
    std::shared_ptr<TransitionContext> context_;
    double duration_;
    bool started_ = false, finished_ = false;
    std::vector<Block> pendingAnimations_, completions_, interactionHandlers_;
    std::shared_ptr<ViewPropertyAnimator> animator_;
};

}  // namespace lumigra::platform
