/*
 * Places a presented screen over the whole container, over the presenter's view or beside a split
 * view's column, with a clear background view behind it. The background forwards touches to the
 * pass-through views and keeps the rest for its tap and swipe recognizers, which both end in
 * dismiss. Those recognizers start disabled and are switched together. The background is inserted
 * when presenting begins and removed after a cancelled presentation or a completed dismissal.
 */
#include "ui/screens/presentation/FullscreenPresentationController.h"

#include "platform/view/controllers/ViewController.h"
#include "platform/view/navigation/SplitViewController.h"
#include "platform/view/transitions/Transitioning.h"

#include <algorithm>

namespace lumigra {

using namespace platform;

namespace {
// The directions are bit flags, so "any" combines all four. Unknown names fall back to right, like
// "right" itself.
unsigned swipeDirectionNamed(const std::string& name) {
    if (name == "any") return SwipeRight | SwipeLeft | SwipeUp | SwipeDown;
    if (name == "left") return SwipeLeft;
    if (name == "up") return SwipeUp;
    if (name == "down") return SwipeDown;
    return SwipeRight;
}
}  // namespace

bool isSplitViewController(const ViewController* controller) {
    return dynamic_cast<const SplitViewController*>(controller) != nullptr;
}

namespace {
// The search starts with the controller itself, so a split view counts as its own enclosing one.
// The result is a non-owning pointer, null when the chain of parents has no split view.
const SplitViewController* enclosingSplitViewController(const ViewController* controller) {
    for (; controller; controller = controller->parentViewController().get())
        if (auto split = dynamic_cast<const SplitViewController*>(controller)) return split;
    return nullptr;
}
}  // namespace

bool isInSplitViewController(const ViewController* controller) { return enclosingSplitViewController(controller); }

// A hit on anything but the background, including no hit, is returned unchanged. The first
// pass-through view that reports a hit settles the matter: if the filter refuses it, the
// background keeps the touch and later views are not tried.
std::shared_ptr<View> FullscreenBackgroundView::hitTest(Point point) {
    auto hit = View::hitTest(point);
    if (hit.get() != this) return hit;
    if (auto controller = presentationController.lock())
        for (auto& view : controller->passthroughViews) {
            if (!view) continue;
            if (auto through = view->hitTest(convertPointTo(point, view.get())))
                return !controller->passthroughFilter || controller->passthroughFilter(*through) ? through : hit;
        }
    return hit;
}

std::shared_ptr<FullscreenPresentationController> FullscreenPresentationController::create(
    const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting) {
    // Setup is a separate step because shared_from_this works only once a shared_ptr owns the
    // object.
    auto c = std::shared_ptr<FullscreenPresentationController>(new FullscreenPresentationController());
    c->initWithPresentedViewController(presented, presenting);
    return c;
}

void FullscreenPresentationController::initWithPresentedViewController(
    const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting) {
    PresentationController::initWithPresentedViewController(presented, presenting);
    background_ = View::make<FullscreenBackgroundView>();
    background_->setBackgroundColor(ViewColor::clear());
    // Stored weakly in the background, which this controller owns, so the two do not keep each
    // other alive.
    background_->presentationController = self<FullscreenPresentationController>();
    auto weak = std::weak_ptr<FullscreenPresentationController>(self<FullscreenPresentationController>());
    tap_ = TapGestureRecognizer::create();
    tap_->addTarget(shared_from_this(), "dismiss:", [weak](GestureRecognizer& r) {
        if (auto self = weak.lock()) self->dismiss(r);
    });
    // Background dismissal is off by default. The tap has to exist before makeSwipe runs, since
    // the new swipe copies its enabled state.
    tap_->setEnabled(false);
    background_->addGestureRecognizer(tap_);
    swipe_ = makeSwipe(SwipeRight);
    background_->addGestureRecognizer(swipe_);
}

std::shared_ptr<SwipeGestureRecognizer> FullscreenPresentationController::makeSwipe(unsigned direction) {
    auto weak = std::weak_ptr<FullscreenPresentationController>(self<FullscreenPresentationController>());
    auto swipe = SwipeGestureRecognizer::create(direction);
    swipe->addTarget(shared_from_this(), "dismiss:", [weak](GestureRecognizer& r) {
        if (auto self = weak.lock()) self->dismiss(r);
    });
    swipe->setEnabled(tap_->isEnabled());
    return swipe;
}

// Both must change together: the getter and makeSwipe look at the tap alone.
void FullscreenPresentationController::setShouldDismissOnBackgroundInteraction(bool dismisses) {
    tap_->setEnabled(dismisses);
    swipe_->setEnabled(dismisses);
}

// Swaps in a new recognizer that inherits the current enabled state, so the direction can be set
// before or after enabling dismissal.
void FullscreenPresentationController::setDismissalDirection(const std::string& direction) {
    if (direction == direction_) return;
    direction_ = direction;
    background_->removeGestureRecognizer(swipe_.get());
    swipe_ = makeSwipe(swipeDirectionNamed(direction));
    background_->addGestureRecognizer(swipe_);
}

Rect FullscreenPresentationController::frameOfPresentedViewInContainerView() const {
    auto container = containerView();
    if (!container) return {};
    Rect b = container->bounds();
    auto presenting = presentingViewController();
    if (style == 2 && isInSplitViewController(presenting.get())) {
        // The column the split view gives its sidebar, at most the usual one.
        const double column = std::min(columnSize, enclosingSplitViewController(presenting.get())->primaryColumnWidth());
        return Rect(b.minX() + column, b.minY(), b.width() - column, b.height());
    }
    // An unloaded presenter falls through to the full container, as does style 2 outside a split
    // view.
    if (style == 1 && presenting && presenting->isViewLoaded()) {
        auto view = presenting->view();
        return view->convertRectTo(view->bounds(), container.get());
    }
    return b;
}

// Reapplies the frame on each container layout, so the presented view follows changes in the
// container's size.
void FullscreenPresentationController::containerViewDidLayoutSubviews() {
    if (auto view = presentedView()) {
        view->setFrame(frameOfPresentedViewInContainerView());
        view->layoutIfNeeded();
    }
}

void FullscreenPresentationController::presentationTransitionWillBegin() {
    auto container = containerView();
    background_->setFrame(container->bounds());
    // Index 0 puts the background behind the container's other views, so it gets only the touches
    // they leave.
    container->insertSubview(background_, 0);
}

void FullscreenPresentationController::presentationTransitionDidEnd(bool completed) {
    if (!completed) background_->removeFromSuperview();
}

void FullscreenPresentationController::dismissalTransitionDidEnd(bool completed) {
    if (completed) background_->removeFromSuperview();
}

void FullscreenPresentationController::viewWillTransitionToSize(Size size,
                                                                const std::shared_ptr<TransitionCoordinator>& coordinator) {
    PresentationController::viewWillTransitionToSize(size, coordinator);
    auto background = background_;
    auto container = containerView();
    // The bounds are read when the callback runs, not when it is created. Only the background is
    // resized here; the presented view is handled in containerViewDidLayoutSubviews.
    auto resize = [background, container](TransitionCoordinator&) {
        if (container) background->setFrame(container->bounds());
    };
    if (coordinator) coordinator->animateAlongsideTransition(resize);
    else if (container) background->setFrame(container->bounds());
}

void FullscreenPresentationController::dismiss(GestureRecognizer& recognizer) {
    if (recognizer.state() != GestureState::Ended) return;
    // The delegate can veto the dismissal; without a delegate it goes ahead.
    if (auto d = delegate.lock(); d && !d->presentationControllerShouldDismiss(*this)) return;
    if (auto presented = presentedViewController()) presented->dismissViewControllerAnimated(true);
}

}  // namespace lumigra
