/*
 * Lays the overlay edge to edge over the screen's view and handles its closing when the canvas
 * state calls for it. Closing works in a fixed order: the text is rendered, the text bar is
 * dismissed, then the overlay itself.
 */
#include "tools/fill/TextOverlayPresenter.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/fill/TextOverlayViewController.h"
#include "tools/fill/TextOverlays.h"

namespace lumigra {

using platform::LayoutConstraint;

ViewControllerKind TextOverlayPresenter::childViewControllerClass() {
    return ViewControllerKind::of<TextOverlayViewController>("TextOverlayViewController");
}

void TextOverlayPresenter::addPresentedView() {
    auto screen = canvasViewController();
    auto child = childViewController();
    // Without a screen or a child there is nothing to place, so no view is loaded.
    if (!screen || !child) return;
    auto view = child->view();
    // Just above the canvas view, under the other panels.
    screen->view()->insertSubviewAbove(view, screen->canvasView());
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto root = screen->view();
    LayoutConstraint::activateConstraints({view->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                           view->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
                                           view->topAnchor().constraintEqualTo(root->topAnchor()),
                                           view->bottomAnchor().constraintEqualTo(root->bottomAnchor())});
}

void TextOverlayPresenter::closeForCanvasState(int32_t) {
    // Runs before the dismissals, while the child can still be reached. The cast gives null when
    // there is no overlay, and nothing is rendered then.
    if (auto overlay = std::dynamic_pointer_cast<TextOverlayViewController>(childViewController())) overlay->renderOnCanvas();
    if (auto screen = canvasViewController()) {
        // The bar has its own presenter, so dismissing the overlay here does not by itself cover
        // it.
        screen->presenters().dismiss(CanvasPanelKinds::textBar, {}, true);
    }
    dismissAnimated(true);
}

// Does nothing when no overlay is present.
void TextOverlayPresenter::reloadOverlay() {
    if (auto overlay = std::dynamic_pointer_cast<TextOverlayViewController>(childViewController())) overlay->reload();
}

}  // namespace lumigra
