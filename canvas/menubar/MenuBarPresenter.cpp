/*
 * Puts the bar in its registry slot and lays it out in two halves. addPresentedView fixes the
 * width, height and centring but no vertical position; prepareAttributes supplies that, as one
 * constraint for the shown state and one for the hidden state. Toggling reads the registry and
 * keeps no flag of its own.
 */
#include "canvas/menubar/MenuBarPresenter.h"

#include "canvas/menubar/MenuBarViewController.h"
#include "canvas/screen/CanvasMenuItems.h"
#include "canvas/screen/CanvasViewController.h"

namespace lumigra {

using platform::LayoutConstraint;

ViewControllerKind MenuBarPresenter::childViewControllerClass() {
    return ViewControllerKind::of<MenuBarViewController>("MenuBarViewController");
}

bool MenuBarPresenter::isPresentingMenuBar(const CanvasViewController& screen) {
    return screen.presenters().isPresenting(CanvasPanelKinds::menuBar);
}

void MenuBarPresenter::presentMenuBar(CanvasViewController& screen, bool animated) {
    if (!screen.isViewLoaded() || isPresentingMenuBar(screen)) return;
    // The menu bar's rules list no kinds to close, so the compact panel is dismissed here. The
    // guard above keeps a repeated call from closing it for nothing.
    screen.presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
    auto bar = MenuBarViewController::menuBarViewController(canvasMenuItems(screen));
    screen.presenters().present(presenter<MenuBarPresenter>(screen.self<CanvasViewController>(), bar, {CanvasPanelKinds::menuBar}),
                                animated);
}

void MenuBarPresenter::dismissMenuBar(CanvasViewController& screen, bool animated) {
    screen.presenters().dismissKind(CanvasPanelKinds::menuBar, animated);
}

void MenuBarPresenter::toggleMenuBar(CanvasViewController& screen) {
    if (isPresentingMenuBar(screen)) dismissMenuBar(screen, true);
    else presentMenuBar(screen, true);
}

void MenuBarPresenter::addPresentedView() {
    auto screen = std::static_pointer_cast<CanvasViewController>(parentViewController());
    auto root = screen->view();
    auto barView = childViewController()->view();
    // Just above the canvas view: over the drawing, under the dock and the other panels.
    root->insertSubviewAbove(barView, screen->canvasView());
    barView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Read only after view() above: loading the view computes the width, which is 0 until then.
    const platform::Size size = childViewController()->preferredContentSize;
    // Gives way to the required limit below: a bar preferring 900 in a root 700 wide becomes 700.
    auto width = barView->widthAnchor().constraintEqualToConstant(size.width);
    width->setPriority(750);  // narrowed to a small window
    LayoutConstraint::activateConstraints({barView->centerXAnchor().constraintEqualTo(root->centerXAnchor()), width,
                                           barView->widthAnchor().constraintLessThanOrEqualTo(root->widthAnchor()),
                                           barView->heightAnchor().constraintEqualToConstant(size.height)});
}

void MenuBarPresenter::prepareAttributes() {
    auto root = parentViewController()->view();
    auto barView = childViewController()->view();
    // With a height of 48 the bar spans 0 to 48 when shown and -48 to 0 when hidden.
    visibleAttributes->constraints = {barView->topAnchor().constraintEqualTo(root->topAnchor())};
    hiddenAttributes->constraints = {barView->bottomAnchor().constraintEqualTo(root->topAnchor())};
}

}  // namespace lumigra
