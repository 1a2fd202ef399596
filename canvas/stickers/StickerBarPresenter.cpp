/*
 * Adds the bar's view to the canvas screen and lays it out against the canvas view. The layout is
 * split in two: addPresentedView fixes the width, height and horizontal centre, while
 * prepareAttributes supplies the one vertical constraint for the shown and for the hidden state.
 * Both methods take the parent to be a CanvasViewController by an unchecked cast.
 */
#include "canvas/stickers/StickerBarPresenter.h"

#include "canvas/screen/CanvasViewController.h"
#include "canvas/stickers/StickerBarViewController.h"

namespace lumigra {

using platform::LayoutConstraint;

ViewControllerKind StickerBarPresenter::childViewControllerClass() {
    return ViewControllerKind::of<StickerBarViewController>("StickerBarViewController");
}

void StickerBarPresenter::addPresentedView() {
    auto screen = std::static_pointer_cast<CanvasViewController>(parentViewController());
    auto bar = childViewController();
    auto canvasView = screen->canvasView();
    auto barView = bar->view();
    // Above the canvas view, so the bar takes the touches that land on it.
    screen->view()->addSubview(barView);
    barView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Read after view() has been called, because loadView can widen preferredContentSize to fit
    // the titles.
    const platform::Size size = bar->preferredContentSize;
    // Its preferred width, narrowed to the canvas in a small window.
    auto width = barView->widthAnchor().constraintEqualToConstant(size.width);
    // A preferred 380 on a canvas 320 wide gives 320: this constraint yields to the width limit
    // below.
    width->setPriority(750);
    LayoutConstraint::activateConstraints({barView->centerXAnchor().constraintEqualTo(canvasView->centerXAnchor()),
                                           width,
                                           barView->widthAnchor().constraintLessThanOrEqualTo(canvasView->widthAnchor()),
                                           barView->heightAnchor().constraintEqualToConstant(size.height)});
}

void StickerBarPresenter::prepareAttributes() {
    auto canvasView = std::static_pointer_cast<CanvasViewController>(parentViewController())->canvasView();
    auto barView = childViewController()->view();
    visibleAttributes->constraints = {barView->bottomAnchor().constraintEqualTo(canvasView->bottomAnchor())};
    hiddenAttributes->constraints = {barView->topAnchor().constraintEqualTo(canvasView->bottomAnchor())};
}

}  // namespace lumigra
