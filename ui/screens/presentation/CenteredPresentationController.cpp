/*
 * Shows a presented screen as a centred panel over a dimming view and carries it through
 * presenting, resizing and dismissing. At setup the controller makes itself the presented screen's
 * transitioning delegate, so it also supplies the animators, after asking the delegate it
 * replaced. The gesture recognizers go onto the container once the presentation has completed. A
 * tap then dismisses plainly, while a pan sets wantsInteractiveStart_, starts the dismissal and
 * scrubs the transition held in interactiveTransition_. The flag has to be set before the
 * dismissal starts, because dismissalTransitionWillBegin reads it.
 */
#include "ui/screens/presentation/CenteredPresentationController.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Control.h"
#include "platform/view/controls/VisualEffectView.h"
#include "platform/view/core/View.h"
#include "ui/screens/transitions/CenteredTransitions.h"
#include "ui/screens/transitions/TransitionDurations.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

void CenteredPresentationController::initWithPresentedViewController(const std::shared_ptr<ViewController>& presented,
                                                                    const std::shared_ptr<ViewController>& presenting) {
    PresentationController::initWithPresentedViewController(presented, presenting);
    if (presented) {
        // Saved before it is overwritten, so the animator and interaction queries can still
        // consult it. The reference is weak: once the earlier delegate is gone, the defaults here
        // answer instead.
        previousDelegate_ = presented->transitioningDelegate;
        presented->transitioningDelegate = std::dynamic_pointer_cast<TransitioningDelegate>(shared_from_this());
    }
    // No dimming view exists yet, so this builds one whatever dimmingStyle_ holds. From here on
    // dimmingView_ is non-null, which the transition methods rely on.
    setDimmingStyle(1);
    animationStyle_ = 0;
    // The callbacks hold the controller weakly because it owns the recognizers that store them; a
    // strong capture would form a cycle and keep it alive.
    auto weak = std::weak_ptr<CenteredPresentationController>(self<CenteredPresentationController>());
    auto receives = [weak](GestureRecognizer& r, const Touch& t) {
        auto self = weak.lock();
        return !self || self->shouldReceiveTouch(r, t);
    };
    tap_ = TapGestureRecognizer::create();
    tap_->addTarget(shared_from_this(), "tapOutside:", [weak](GestureRecognizer& r) {
        if (auto self = weak.lock()) self->tapOutside(r);
    });
    tap_->shouldReceiveTouch = receives;
    pan_ = PanGestureRecognizer::create();
    pan_->addTarget(shared_from_this(), "pan:", [weak](GestureRecognizer& r) {
        if (auto self = weak.lock()) self->pan(r);
    });
    pan_->shouldReceiveTouch = receives;
    pan_->allowedScrollTypesMask = ScrollTypeContinuous;
}

// Replaces the view rather than restyling it, so a pointer obtained earlier from dimmingView()
// goes stale. Values other than 1 and 2 give the clear view.
void CenteredPresentationController::setDimmingStyle(std::int64_t style) {
    if (dimmingView_ && style == dimmingStyle_) return;
    dimmingStyle_ = style;
    std::shared_ptr<View> dimming;
    if (style == 2) {
        dimming = View::make();
        dimming->setBackgroundColor(ViewColor{0, 0, 0, 0.8});
    } else if (style == 1) {
        auto effect = View::make<VisualEffectView>();
        effect->setEffect(BlurEffect{BlurEffectStyle::Regular});
        effect->setBackgroundColor(ViewColor::clear());
        dimming = effect;
    } else {
        dimming = View::make();
        dimming->setBackgroundColor(ViewColor::clear());
    }
    auto old = dimmingView_;
    dimmingView_ = dimming;
    auto superview = old ? old->superview() : nullptr;
    // Off screen, swapping the pointer is enough: presentationTransitionWillBegin sizes and adds
    // whichever view is current.
    if (!superview) return;
    // On screen: the new dimming takes the old one's place with a cross-dissolve.
    dimming->setFrame(old->frame());
    dimming->setAlpha(0);
    superview->insertSubviewAbove(dimming, old);
    // Ends up beneath both the old dimming and the panel, so the new view fades in while the old
    // one fades out above it.
    superview->sendSubviewToBack(dimming);
    View::animate(
        transition_durations::defaultDuration,
        [&] {
            dimming->setAlpha(1);
            old->setAlpha(0);
        },
        [old](bool) { old->removeFromSuperview(); });
}

// Either output may be null. The preferred size is capped by the container: in a 1000 by 800
// container, a preferred 600 by 900 becomes 600 by 800 at x = 500 - 300 = 200, y = 400 - 400 = 0.
// With no container both rectangles are empty.
void CenteredPresentationController::getDimmingRect(Rect* dimming, Rect* presented) const {
    Rect d = containerView() ? containerView()->bounds() : Rect();
    Size want = presentedViewController() ? presentedViewController()->preferredContentSize : Size();
    double w = std::min(want.width, d.width()), h = std::min(want.height, d.height());
    if (dimming) *dimming = d;
    if (presented) *presented = Rect(d.midX() - w / 2, d.midY() - h / 2, w, h);
}

Rect CenteredPresentationController::frameOfPresentedViewInContainerView() const {
    Rect p;
    getDimmingRect(nullptr, &p);
    return p;
}

void CenteredPresentationController::setPresentationFrames() {
    Rect d, p;
    getDimmingRect(&d, &p);
    dimmingView_->setFrame(d);
    if (auto view = presentedView()) view->setFrame(p);
}

// Does nothing until the dimming view is in a hierarchy. Call it after changing the preferred size
// of a screen already shown.
void CenteredPresentationController::reloadPresentation() {
    if (dimmingView_ && dimmingView_->superview()) setPresentationFrames();
}

std::vector<std::shared_ptr<GestureRecognizer>> CenteredPresentationController::containerRecognizers() const {
    return {tap_, pan_};
}

void CenteredPresentationController::addGestureRecognizers() {
    auto container = containerView();
    if (!container) return;
    for (auto& r : containerRecognizers()) {
        // Looked up afresh for each recognizer, so repeated calls do not attach one twice.
        const auto& attached = container->gestureRecognizers();
        if (std::find(attached.begin(), attached.end(), r) == attached.end()) container->addGestureRecognizer(r);
    }
}

// Asks each recognizer for its own view instead of using the container, so a second call finds
// nothing attached. A plain dismissal does call this twice, at its start and at its end.
void CenteredPresentationController::removeGestureRecognizers() {
    for (auto& r : containerRecognizers())
        if (auto view = r->view()) view->removeGestureRecognizer(r.get());
}

// Reads animationStyle_ when the animator is requested, so a style set later affects only the next
// transition.
std::shared_ptr<AnimatedTransitioning> CenteredPresentationController::defaultInAnimator() {
    auto me = self<CenteredPresentationController>();
    if (animationStyle_ == 1) {
        auto t = std::make_shared<CenteredShortInTransition>();
        t->presentationController = me;
        return t;
    }
    auto t = std::make_shared<CenteredInTransition>();
    t->presentationController = me;
    return t;
}

std::shared_ptr<AnimatedTransitioning> CenteredPresentationController::defaultOutAnimator() {
    auto me = self<CenteredPresentationController>();
    std::shared_ptr<InteractiveTransition> out;
    if (animationStyle_ == 1) {
        auto t = std::make_shared<CenteredShortOutTransition>();
        t->presentationController = me;
        out = t;
    } else {
        auto t = std::make_shared<CenteredOutTransition>();
        t->presentationController = me;
        out = t;
    }
    // Only the out animators are given the controller this way; they are the ones a pan can scrub.
    out->setController(me);
    return out;
}

void CenteredPresentationController::presentationTransitionWillBegin() {
    auto container = containerView();
    Rect d;
    getDimmingRect(&d, nullptr);
    dimmingView_->setFrame(d);
    dimmingView_->setAlpha(0);
    container->addSubview(dimmingView_);
    // Added after the dimming view so that the panel lies above it.
    container->addSubview(presentedView());
    // Captures the view itself, not the member, so the fade acts on the dimming that was current
    // when the transition began.
    auto fade = [dimming = dimmingView_](TransitionCoordinator&) { dimming->setAlpha(1); };
    auto presenting = presentingViewController();
    auto coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    if (coordinator) coordinator->animateAlongsideTransition(fade);
    else dimmingView_->setAlpha(1);
}

// A presentation that did not complete takes both views out again and never attaches the
// recognizers.
void CenteredPresentationController::presentationTransitionDidEnd(bool completed) {
    if (completed) {
        addGestureRecognizers();
        return;
    }
    dimmingView_->removeFromSuperview();
    if (auto view = presentedView()) view->removeFromSuperview();
}

void CenteredPresentationController::dismissalTransitionWillBegin() {
    // During an interactive start the pan must stay attached, since it is still driving the
    // transition; dismissalTransitionDidEnd removes it on completion.
    if (!wantsInteractiveStart_) removeGestureRecognizers();
    auto fade = [dimming = dimmingView_](TransitionCoordinator&) { dimming->setAlpha(0); };
    auto presenting = presentingViewController();
    auto coordinator = presenting ? presenting->transitionCoordinator() : nullptr;
    if (coordinator) coordinator->animateAlongsideTransition(fade);
    else dimmingView_->setAlpha(0);
}

void CenteredPresentationController::dismissalTransitionDidEnd(bool completed) {
    if (completed) {
        removeGestureRecognizers();
        dimmingView_->removeFromSuperview();
        if (auto view = presentedView()) view->removeFromSuperview();
        return;
    }
    // The dismissal was called off, so the next one starts as a plain one unless a new pan sets
    // the flag again.
    wantsInteractiveStart_ = false;
    Rect p;
    getDimmingRect(nullptr, &p);
    // Puts back the alpha and frame that the abandoned transition may have left part-way, without
    // animating the correction.
    ViewAnimation::performWithoutAnimation([&] {
        dimmingView_->setAlpha(1);
        if (auto view = presentedView()) {
            view->setAlpha(1);
            view->setFrame(p);
        }
    });
}

void CenteredPresentationController::viewWillTransitionToSize(Size size,
                                                              const std::shared_ptr<TransitionCoordinator>& coordinator) {
    PresentationController::viewWillTransitionToSize(size, coordinator);
    auto weak = std::weak_ptr<CenteredPresentationController>(self<CenteredPresentationController>());
    // Frames are computed when the callback runs, from the container's bounds at that moment; the
    // size argument is not used for them.
    auto apply = [weak](TransitionCoordinator&) {
        if (auto self = weak.lock()) self->setPresentationFrames();
    };
    if (coordinator) coordinator->animateAlongsideTransition(apply);
    else if (auto self = weak.lock()) self->setPresentationFrames();
}

// The earlier delegate's animator wins if it returns one; null from it means the default. The
// three queries below follow the same order.
std::shared_ptr<AnimatedTransitioning> CenteredPresentationController::animationControllerForPresented(
    const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
    const std::shared_ptr<ViewController>& source) {
    if (auto previous = previousDelegate_.lock())
        if (auto answer = previous->animationControllerForPresented(presented, presenting, source)) return answer;
    return defaultInAnimator();
}

std::shared_ptr<AnimatedTransitioning> CenteredPresentationController::animationControllerForDismissed(
    const std::shared_ptr<ViewController>& dismissed) {
    if (auto previous = previousDelegate_.lock())
        if (auto answer = previous->animationControllerForDismissed(dismissed)) return answer;
    return defaultOutAnimator();
}

std::shared_ptr<InteractiveTransitioning> CenteredPresentationController::interactionControllerForPresentation(
    const std::shared_ptr<AnimatedTransitioning>& animator) {
    if (auto previous = previousDelegate_.lock())
        if (auto answer = previous->interactionControllerForPresentation(animator)) return answer;
    // The animator doubles as the interaction controller when it implements that interface;
    // otherwise the cast gives null.
    return std::dynamic_pointer_cast<InteractiveTransitioning>(animator);
}

std::shared_ptr<InteractiveTransitioning> CenteredPresentationController::interactionControllerForDismissal(
    const std::shared_ptr<AnimatedTransitioning>& animator) {
    if (auto previous = previousDelegate_.lock())
        if (auto answer = previous->interactionControllerForDismissal(animator)) return answer;
    return std::dynamic_pointer_cast<InteractiveTransitioning>(animator);
}

std::shared_ptr<PresentationController> CenteredPresentationController::presentationControllerForPresented(
    const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>&,
    const std::shared_ptr<ViewController>&) {
    // A controller set up before the presentation serves its own screen.
    if (presented == presentedViewController()) return self<PresentationController>();
    return nullptr;
}

// The tap accepts touches outside the panel only. The pan also starts on the panel, except when
// the touched view is itself a control, so dragging a slider does not drag the panel. Recognizers
// added by subclasses are not restricted here.
bool CenteredPresentationController::shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) const {
    auto panel = presentedView();
    auto touched = touch.view.lock();
    const bool onPanel = panel && touched && (touched == panel || touched->isDescendantOfView(panel.get()));
    if (&recognizer == tap_.get()) return !onPanel;
    if (&recognizer == pan_.get()) return !onPanel || !std::dynamic_pointer_cast<Control>(touched);
    return true;
}

void CenteredPresentationController::dismissPresented() {
    if (auto presented = presentedViewController()) presented->dismissViewControllerAnimated(true);
}

void CenteredPresentationController::tapOutside(GestureRecognizer& recognizer) {
    if (recognizer.state() != GestureState::Ended) return;
    // Clears what an earlier pan may have set, so that the dismissal runs by itself instead of
    // waiting for a gesture.
    wantsInteractiveStart_ = false;
    dismissPresented();
}

// Turns finger movement into dismissal progress. The recognizer must be a pan recognizer, because
// the cast below is unchecked.
void CenteredPresentationController::pan(GestureRecognizer& recognizer) {
    auto container = containerView();
    if (!container) return;
    auto& panRecognizer = static_cast<PanGestureRecognizer&>(recognizer);
    const Point location = recognizer.locationInView(container.get());
    const auto state = recognizer.state();
    if (state == GestureState::Began) {
        panBeganLocation_ = location;
        auto view = presentedView();
        // The distance from the panel's top to the container's bottom, measured once because the
        // transition may move the panel. With a height of 800 and a top at 200 it is 600, so
        // dragging down by 150 gives a fraction of 0.25.
        panDistance_ = container->bounds().height() - (view ? view->frame().minY() : 0);
    }
    double fraction = panDistance_ > 0 ? (location.y - panBeganLocation_.y) / panDistance_ : 0;
    // Dragging above the starting point counts as 0, and past the full distance as 1.
    fraction = std::clamp(fraction, 0.0, 1.0);
    driveDismissal(state, fraction, panRecognizer.velocityInView(container.get()).y < 0);
}

// The transition is held weakly and may be null, in which case changes and the end are ignored.
void CenteredPresentationController::driveDismissal(GestureState state, double fraction, bool goingBack) {
    auto transition = interactiveTransition();
    switch (state) {
        case GestureState::Began:
            // Must precede the dismissal, which reads the flag as it begins.
            wantsInteractiveStart_ = true;
            dismissPresented();
            break;
        case GestureState::Changed:
            if (transition) transition->updateInteractiveTransition(fraction);
            break;
        case GestureState::Ended:
        case GestureState::Cancelled:
            if (!transition) break;
            // Direction alone decides, not the fraction: a release at 0.1 with no upward velocity
            // still finishes the dismissal. A cancelled gesture is treated the same way.
            if (goingBack) transition->cancelInteractiveTransition();
            else transition->finishInteractiveTransition();
            break;
        default: break;
    }
}

}  // namespace lumigra
