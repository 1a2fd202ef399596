/*
 * Drives a child view controller through being added to and removed from its parent, in step with
 * swapping two constraint sets. Presenting builds both layouts afresh, applies the hidden one at
 * once as the starting position, then activates the visible constraints and animates the layout
 * pass; dismissing reuses the same two objects in reverse. The second half of each parent change
 * waits for the animation's completion. Parent and child are held weakly, so each step looks them
 * up again.
 */
#include "ui/views/ChildPresenter.h"

#include "platform/view/animation/ViewAnimation.h"

namespace lumigra {

using namespace platform;

// Takes a snapshot: the views and the duration are read once here, so a later change to the
// presenter does not reach these attributes.
std::shared_ptr<ChildPresenterAttributes> ChildPresenterAttributes::attributesWithPresenter(
    const ChildPresenter& presenter) {
    auto attributes = std::shared_ptr<ChildPresenterAttributes>(new ChildPresenterAttributes());
    attributes->fill(presenter);
    return attributes;
}

void ChildPresenterAttributes::fill(const ChildPresenter& presenter) {
    if (auto parent = presenter.parentViewController()) presentationView_ = parent->view();
    if (auto child = presenter.childViewController()) presentedView_ = child->view();
    animationDuration_ = presenter.animationDuration();
}

void ChildPresenterAttributes::deactivate() { LayoutConstraint::deactivateConstraints(constraints); }

// Expects this layout's constraints to be active already. Run inside an animation block, the
// forced layout pass is what turns the constraint change into moving frames.
void ChildPresenterAttributes::activate() {
    if (presentationView_) presentationView_->layoutIfNeeded();
    if (presentedView_) presentedView_->setAlpha(alpha);
}

// Constraints go active before the animation block, which then animates just the layout and the
// alpha. Without animation the completion runs before this call returns.
void ChildPresenterAttributes::activateAnimated(bool animated, std::function<void(bool)> completion) {
    LayoutConstraint::activateConstraints(constraints);
    if (!animated) {
        activate();
        if (completion) completion(true);
        return;
    }
    std::weak_ptr<ChildPresenterAttributes> weak = std::static_pointer_cast<ChildPresenterAttributes>(shared_from_this());
    AnimationOptions options;
    options.allowUserInteraction = interactive_;
    ViewAnimation::animate(animationDuration_, 0, options, [weak] {
        if (auto self = weak.lock()) self->activate();
    }, std::move(completion));
}

// A null controller is refused just like one of the wrong kind.
void ChildPresenter::checkKind(const std::string& presenter, const ViewControllerKind& kind,
                               const ViewController* controller, const char* role) {
    if (controller && kind.matches(*controller)) return;
    throw Exception("Illegal argument", "+[" + presenter +
                                            " presenterWithPresentingViewController:presentedViewController:sourceView:]"
                                            " expects " + role + " to be kind of " + kind.name);
}

std::shared_ptr<ChildPresenterAttributes> ChildPresenter::makeAttributes() const {
    return ChildPresenterAttributes::attributesWithPresenter(*this);
}

void ChildPresenter::addPresentedView() { throw methodNotImplementedException(presenterClassName(), "addPresentedView"); }

// The child's view must be in place before prepareAttributes, where subclasses fill the
// constraints of both layouts.
void ChildPresenter::willAddChildViewController() {
    auto parent = parentViewController();
    auto child = childViewController();
    if (!parent || !child) return;
    parent->addChildViewController(child);
    addPresentedView();
    visibleAttributes = makeAttributes();
    hiddenAttributes = makeAttributes();
    prepareAttributes();
    // Gives the animation its starting frames; without this pass the child would have no hidden
    // position to move from.
    hiddenAttributes->activateAnimated(false, nullptr);
}

void ChildPresenter::didAddChildViewController() {
    auto parent = parentViewController();
    if (auto child = childViewController()) child->didMoveToParentViewController(parent);
}

void ChildPresenter::willRemoveChildViewController() {
    if (auto child = childViewController()) child->willMoveToParentViewController(nullptr);
}

void ChildPresenter::didRemoveChildViewController() {
    auto child = childViewController();
    if (!child) return;
    // Checked first so that removal does not ask for a view that was never loaded.
    if (child->isViewLoaded()) child->view()->removeFromSuperview();
    child->removeFromParentViewController();
}

void ChildPresenter::presentAnimated(bool animated) {
    std::weak_ptr<ChildPresenter> weak = std::static_pointer_cast<ChildPresenter>(shared_from_this());
    if (animated) willAddChildViewController();
    else ViewAnimation::performWithoutAnimation([this] { willAddChildViewController(); });
    if (!visibleAttributes || !hiddenAttributes) return;  // parent or child already gone
    // The old set is released before the new one goes active, so the two layouts never constrain
    // the child at the same time.
    hiddenAttributes->deactivate();
    // Held weakly, unlike in dismissal: the caller has to keep the presenter until the animation
    // ends for didAddChildViewController to run.
    visibleAttributes->activateAnimated(animated, [weak](bool) {
        if (auto self = weak.lock()) self->didAddChildViewController();
    });
}

void ChildPresenter::dismissAnimated(bool animated) {
    // A presenter that never presented has nothing to take away.
    if (!visibleAttributes || !hiddenAttributes) return;
    auto self = std::static_pointer_cast<ChildPresenter>(shared_from_this());
    if (animated) willRemoveChildViewController();
    else ViewAnimation::performWithoutAnimation([this] { willRemoveChildViewController(); });
    visibleAttributes->deactivate();
    // The completion keeps the presenter alive until the child is gone.
    hiddenAttributes->activateAnimated(animated, [self](bool) { self->didRemoveChildViewController(); });
}

}  // namespace lumigra
