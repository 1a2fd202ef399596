/*
 * Drives a zooming presentation with a pinch recogniser and a close button, both created at
 * initialisation. The button fades in and out alongside the transitions and leaves the container
 * once a dismissal completes. Both ways out end in the base class: the pinch feeds it a progress
 * value, while the button asks for a dismissal that does not start interactively.
 */
#include "ui/screens/presentation/ZoomPresentationController.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"
#include "ui/screens/transitions/CenteredTransitions.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

// Maps scale 1 to 0, 0.75 to 0.5, and 0.5 or less to 1; spreading past the starting scale gives a
// negative value that clamps to 0.
double ZoomPresentationController::pinchFraction(double scale) { return std::clamp((1 - scale) * 2, 0.0, 1.0); }

void ZoomPresentationController::initWithPresentedViewController(const std::shared_ptr<ViewController>& presented,
                                                                 const std::shared_ptr<ViewController>& presenting) {
    CenteredPresentationController::initWithPresentedViewController(presented, presenting);
    panGestureRecognizer()->setEnabled(false);
    // The controller owns the recogniser and the button, so their callbacks hold it weakly; a
    // strong capture would form a cycle and keep it alive.
    auto weak = std::weak_ptr<ZoomPresentationController>(self<ZoomPresentationController>());
    pinch_ = PinchGestureRecognizer::create();
    pinch_->addTarget(shared_from_this(), "pinch:", [weak](GestureRecognizer& r) {
        if (auto self = weak.lock()) self->pinch(r);
    });
    pinch_->shouldReceiveTouch = [weak](GestureRecognizer& r, const Touch& t) {
        auto self = weak.lock();
        return !self || self->shouldReceiveTouch(r, t);
    };
    // TODO(images): the close glyph images once named images are loaded from the assets.
    closeButton_ = Button::create(ButtonType::Custom);
    closeButton_->setTitle("✕", ControlStateNormal);
    closeButton_->setFrame(Rect(0, 0, 44, 44));
    closeButton_->addTarget(shared_from_this(), "dismiss:", ControlEventTouchUpInside, [weak](Control&) {
        if (auto self = weak.lock()) self->dismiss();
    });
}

std::vector<std::shared_ptr<GestureRecognizer>> ZoomPresentationController::containerRecognizers() const {
    auto all = CenteredPresentationController::containerRecognizers();
    all.push_back(pinch_);
    return all;
}

std::shared_ptr<AnimatedTransitioning> ZoomPresentationController::defaultInAnimator() {
    auto t = std::make_shared<ZoomInTransition>();
    t->presentationController = self<ZoomPresentationController>();
    return t;
}

std::shared_ptr<AnimatedTransitioning> ZoomPresentationController::defaultOutAnimator() {
    auto t = std::make_shared<ZoomOutTransition>();
    auto me = self<ZoomPresentationController>();
    t->presentationController = me;
    t->setController(me);
    return t;
}

void ZoomPresentationController::presentationTransitionWillBegin() {
    CenteredPresentationController::presentationTransitionWillBegin();
    auto container = containerView();
    Rect b = container->bounds();
    Rect f = closeButton_->frame();
    // Sits 10 in from the right edge: in a container 400 wide with its origin at 0, the 44 wide
    // button starts at 346.
    closeButton_->setFrame(Rect(b.maxX() - 10 - f.width(), b.minY(), f.width(), f.height()));
    closeButton_->setAlpha(0);
    container->addSubview(closeButton_);
    auto presenting = presentingViewController();
    auto coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    auto button = closeButton_;
    // Without a coordinator there is no transition to fade along with, so the alpha is set at
    // once; otherwise the button would stay invisible.
    if (coordinator) coordinator->animateAlongsideTransition([button](TransitionCoordinator&) { button->setAlpha(1); });
    else button->setAlpha(1);
}

void ZoomPresentationController::dismissalTransitionWillBegin() {
    auto presenting = presentingViewController();
    auto coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    auto button = closeButton_;
    if (coordinator) coordinator->animateAlongsideTransition([button](TransitionCoordinator&) { button->setAlpha(0); });
    else button->setAlpha(0);
    CenteredPresentationController::dismissalTransitionWillBegin();
}

void ZoomPresentationController::dismissalTransitionDidEnd(bool completed) {
    if (!completed) {
        // A cancelled dismissal leaves the screen up, so its transform is reset and the button,
        // faded out when the dismissal began, is shown again.
        if (auto view = presentedView()) view->setTransform(AffineTransform::identity());
        closeButton_->setAlpha(1);
    } else {
        closeButton_->removeFromSuperview();
    }
    CenteredPresentationController::dismissalTransitionDidEnd(completed);
}

void ZoomPresentationController::dismiss() {
    setWantsInteractiveStart(false);
    dismissPresented();
}

void ZoomPresentationController::pinch(GestureRecognizer& recognizer) {
    // Initialisation wires this handler only to pinch_; the unchecked cast is invalid for any
    // other kind of recogniser.
    auto& p = static_cast<PinchGestureRecognizer&>(recognizer);
    driveDismissal(recognizer.state(), pinchFraction(p.scale), p.velocity > 0);
}

}  // namespace lumigra
