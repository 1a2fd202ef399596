/*
 * Ties a panel's life on screen to its registry slot and its notification observers. Presenting
 * registers, shows and then subscribes; dismissing unsubscribes, starts the dismissal and then
 * unregisters. Subclasses that override either method need to call it here to keep slot and
 * observers in step. Without a canvas screen as parent, the registry steps are skipped.
 */
#include "canvas/presenters/CanvasChildPresenter.h"

#include "canvas/presenters/CanvasChildViewController.h"
#include "canvas/screen/CanvasViewController.h"
#include "ui/screens/ViewControllerUtils.h"

namespace lumigra {

ViewControllerKind CanvasChildPresenter::parentViewControllerClass() {
    return ViewControllerKind::of<CanvasViewController>("CanvasViewController");
}

ViewControllerKind CanvasChildPresenter::childViewControllerClass() {
    return ViewControllerKind::of<CanvasChildViewController>("CanvasChildViewController");
}

std::shared_ptr<CanvasViewController> CanvasChildPresenter::canvasViewController() const {
    return std::dynamic_pointer_cast<CanvasViewController>(parentViewController());
}

void CanvasChildPresenter::presentAnimated(bool animated) {
    auto screen = canvasViewController();
    auto self = std::static_pointer_cast<CanvasChildPresenter>(shared_from_this());
    if (screen) screen->presenters().addPresenter(self);
    ChildPresenter::presentAnimated(animated);
    // Released only now: until the base class has presented the child, this may be the only
    // reference to it.
    pendingChild_.reset();
    subscribe();
    // A help bubble shown before the panel must neither lie half under it nor point at
    // a control the panel now covers.
    auto child = childViewController();
    if (screen && child && child->isViewLoaded()) ViewControllerUtils::keepHelpBubbleInSight(*screen, child->view().get());
}

void CanvasChildPresenter::dismissAnimated(bool animated) {
    // This reference keeps the presenter alive to the end of the call, though unregistering may
    // drop the last other one.
    auto self = std::static_pointer_cast<CanvasChildPresenter>(shared_from_this());
    // Stops the observers first, so none of them acts on a panel that is leaving.
    unsubscribe();
    ChildPresenter::dismissAnimated(animated);
    if (auto screen = canvasViewController()) screen->presenters().removePresenter(self);
}

void CanvasChildPresenter::observe(std::string name, const void* object,
                                   std::function<void(const platform::Notification&)> block) {
    // The stored observers last until unsubscribe clears them; an override of unsubscribe must
    // call the base version or they stay.
    observers_.push_back(
        platform::NotificationCenter::defaultCenter().addObserver(std::move(name), object, std::move(block)));
}

void CanvasChildPresenter::addPresentedView() {
    auto screen = canvasViewController();
    auto child = childViewController();
    if (!screen || !child) return;
    auto canvasView = screen->canvasView();
    auto view = child->view();
    // Added to the screen's root view rather than to the canvas view, though it takes the canvas
    // view's edges. It must be in the hierarchy before the constraints that tie the two together
    // are activated.
    screen->view()->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    platform::LayoutConstraint::activateConstraints({view->leadingAnchor().constraintEqualTo(canvasView->leadingAnchor()),
                                                     view->trailingAnchor().constraintEqualTo(canvasView->trailingAnchor()),
                                                     view->topAnchor().constraintEqualTo(canvasView->topAnchor()),
                                                     view->bottomAnchor().constraintEqualTo(canvasView->bottomAnchor())});
}

// Only the opacity differs between the states, so the panel fades in place. A subclass that slides
// sets constraints here instead.
void CanvasChildPresenter::prepareAttributes() {
    visibleAttributes->alpha = 1;
    hiddenAttributes->alpha = 0;
}

}  // namespace lumigra
