/*
 * Adds the text bar to the screen's view and describes its shown and hidden places as two sets of
 * constraints. addPresentedView fixes the size and the horizontal position; the vertical position
 * comes only from the attributes made in prepareAttributes.
 */
#include "tools/fill/TextBarPresenter.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/fill/TextBarViewController.h"

namespace lumigra {

using platform::LayoutConstraint;

ViewControllerKind TextBarPresenter::childViewControllerClass() {
    return ViewControllerKind::of<TextBarViewController>("TextBarViewController");
}

void TextBarPresenter::addPresentedView() {
    auto screen = canvasViewController();
    auto bar = childViewController();
    if (!screen || !bar) return;
    auto canvasView = screen->canvasView();
    auto barView = bar->view();
    screen->view()->addSubview(barView);
    barView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Read after bar->view(), since loading the view can raise the preferred width.
    const platform::Size size = bar->preferredContentSize;
    auto width = barView->widthAnchor().constraintEqualToConstant(size.width);
    // Lets the preferred width give way to the limit below: a bar 420 wide on a canvas 375 wide
    // becomes 375.
    width->setPriority(750);
    LayoutConstraint::activateConstraints({barView->centerXAnchor().constraintEqualTo(canvasView->centerXAnchor()), width,
                                           barView->widthAnchor().constraintLessThanOrEqualTo(canvasView->widthAnchor()),
                                           barView->heightAnchor().constraintEqualToConstant(size.height)});
}

void TextBarPresenter::prepareAttributes() {
    auto screen = canvasViewController();
    if (!screen) return;
    auto barView = childViewController()->view();
    visibleAttributes->constraints = {barView->bottomAnchor().constraintEqualTo(screen->canvasView()->bottomAnchor())};
    // The bar's top meets the canvas's bottom edge, so the bar lies wholly beneath it.
    hiddenAttributes->constraints = {barView->topAnchor().constraintEqualTo(screen->canvasView()->bottomAnchor())};
}

}  // namespace lumigra
