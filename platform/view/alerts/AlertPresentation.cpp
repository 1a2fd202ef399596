/*
 * Presents alerts as a fading view over a dimmed container. A shared delegate supplies a
 * presentation controller, which places the presented view and owns the dimming view, and fade
 * animators, which bring the presented view in or out. The dimming view fades in its own 0.2 s
 * animation, started from the controller's will-begin calls, beside the equally long fade of the
 * alert. While the presented view sits in the container, each container layout sets its frame
 * again.
 */
#include "platform/view/alerts/AlertPresentation.h"

#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"
#include "platform/view/input/TapGestureRecognizer.h"

#include <cmath>

namespace lumigra::platform {

namespace {

class AlertTransitioningDelegate : public TransitioningDelegate {
public:
    std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&,
                                                                           const std::shared_ptr<ViewController>&) override {
        return std::make_shared<FadeTransition>(true);
    }
    std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(const std::shared_ptr<ViewController>&) override {
        return std::make_shared<FadeTransition>(false);
    }
    std::shared_ptr<PresentationController> presentationControllerForPresented(
        const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>&) override {
        return AlertPresentationController::create(presented, presenting);
    }
};

}  // namespace

// The delegate has no fields, so one lazily made instance can serve every caller.
std::shared_ptr<TransitioningDelegate> alertTransitioningDelegate() {
    static auto delegate = std::make_shared<AlertTransitioningDelegate>();
    return delegate;
}

std::shared_ptr<AlertPresentationController> AlertPresentationController::create(
    const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting) {
    auto c = std::shared_ptr<AlertPresentationController>(new AlertPresentationController());
    c->initWithPresentedViewController(presented, presenting);
    return c;
}

Rect AlertPresentationController::frameOfPresentedViewInContainerView() const {
    auto container = containerView();
    auto presented = presentedViewController();
    // Without a container or a presented controller there is nothing to measure, so the answer is
    // an empty rectangle.
    if (!container || !presented) return {};
    presented->loadViewIfNeeded();  // alerts size themselves as their view loads
    Size area = container->bounds().size;
    Size preferred = presented->preferredContentSize;
    if (placement) return placement(area, preferred);
    // A container of 800 by 600 and a preferred size of 270 by 145 give x = 265 and y = 228, from
    // 227.5. Only the origin is rounded; a result from placement is returned as it stands.
    return {std::round((area.width - preferred.width) / 2), std::round((area.height - preferred.height) / 2),
            preferred.width, preferred.height};
}

void AlertPresentationController::presentationTransitionWillBegin() {
    auto container = containerView();
    dimming_ = View::make();
    dimming_->setBackgroundColor(ViewColor::black().withAlpha(dimmingAlpha));
    dimming_->setFrame(container->bounds());
    dimming_->autoresizingMask = FlexibleWidth | FlexibleHeight;
    // The closure ends up in a recognizer on a view this controller owns, so a strong capture
    // would form a cycle.
    std::weak_ptr<AlertPresentationController> weak =
        std::static_pointer_cast<AlertPresentationController>(shared_from_this());
    dimming_->addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer&) {
        if (auto self = weak.lock(); self && self->onTapOutside) self->onTapOutside();
    }));
    // Index 0 keeps the dimming view behind the container's other subviews.
    container->insertSubview(dimming_, 0);
    // Set outside the animation so that the fade has a start. View alpha multiplies the colour's
    // own alpha, so full alpha still shows only dimmingAlpha.
    dimming_->setAlpha(0);
    View::animate(0.2, [d = dimming_] { d->setAlpha(1); });
}

void AlertPresentationController::dismissalTransitionWillBegin() {
    if (dimming_) View::animate(0.2, [d = dimming_] { d->setAlpha(0); });
}

void AlertPresentationController::containerViewDidLayoutSubviews() {
    // Leaves the view alone until the fade has added it to the container, or if it sits under
    // another parent.
    if (auto view = presentedView(); view && view->superview() == containerView())
        view->setFrame(frameOfPresentedViewInContainerView());
}

void FadeTransition::animateTransition(TransitionContext& context) {
    auto key = presenting_ ? TransitionKey::To : TransitionKey::From;
    auto controller = context.viewControllerForKey(key);
    auto view = context.viewForKey(key);
    if (presenting_) {
        // Frame and zero alpha are set before the view is added, so it never shows at full
        // strength or in an old place.
        view->setFrame(context.finalFrameForViewController(controller.get()));
        view->setAlpha(0);
        context.containerView()->addSubview(view);
    }
    // The context arrives by reference; this shared pointer keeps it alive until the completion
    // has run.
    auto keep = context.shared_from_this();
    const bool in = presenting_;
    View::animate(transitionDuration(&context), [view, in] { view->setAlpha(in ? 1 : 0); },
                  [keep, view, in](bool finished) {
                      // Undoes the fade-out, so a view that is presented again elsewhere is not
                      // left transparent.
                      if (!in) view->setAlpha(1);
                      keep->completeTransition(finished);
                  });
}

}  // namespace lumigra::platform
