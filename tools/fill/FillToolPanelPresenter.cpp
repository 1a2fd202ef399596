/*
 * Splits the panel's placement in two: addPresentedView activates the constraints that hold
 * whether the panel is shown or hidden, and prepareAttributes supplies only what differs between
 * those states. Both return without effect when the canvas screen or the panel is missing. The
 * compact test must agree in the two methods, since each relies on the other for the rest of the
 * position.
 */
#include "tools/fill/FillToolPanelPresenter.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/toolbar/ToolBarViewController.h"

#include <algorithm>

namespace lumigra {

using platform::LayoutConstraint;

ViewControllerKind FillToolPanelPresenter::childViewControllerClass() {
    return ViewControllerKind::of<FillToolPanelViewController>("FillToolPanelViewController");
}

namespace {
// Null when there is no child or it is of another class.
std::shared_ptr<FillToolPanelViewController> panelOf(const ChildPresenter& presenter) {
    return std::dynamic_pointer_cast<FillToolPanelViewController>(presenter.childViewController());
}
}  // namespace

void FillToolPanelPresenter::addPresentedView() {
    auto screen = canvasViewController();
    auto panel = panelOf(*this);
    if (!screen || !panel) return;
    auto view = panel->view();
    screen->view()->addSubview(view);
    // Constraints made from the autoresizing mask would compete with the ones activated below.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    const platform::Size screenSize = screen->view()->bounds().size;
    const platform::Size size = panel->geometry().preferredContentSize(screenSize);
    auto canvasView = screen->canvasView();
    if (panel->geometry().isCompact()) {
        // The vertical position is left open here; prepareAttributes pins it. The height is capped
        // once, from the screen's bounds at presentation: 636 wanted on a 500 high screen gives
        // 500.
        LayoutConstraint::activateConstraints({view->leadingAnchor().constraintEqualTo(screen->view()->leadingAnchor()),
                                               view->trailingAnchor().constraintEqualTo(screen->view()->trailingAnchor()),
                                               view->heightAnchor().constraintEqualToConstant(std::min(size.height, screenSize.height))});
    } else {
        LayoutConstraint::activateConstraints({view->trailingAnchor().constraintEqualTo(screen->view()->trailingAnchor(), -20),
                                               view->widthAnchor().constraintEqualToConstant(std::min(size.width, screenSize.width)),
                                               view->heightAnchor().constraintEqualToConstant(std::max(0.0, size.height)),
                                               view->centerYAnchor().constraintEqualTo(screen->view()->centerYAnchor())});
    }
}

void FillToolPanelPresenter::prepareAttributes() {
    auto screen = canvasViewController();
    auto panel = panelOf(*this);
    if (!screen || !panel) return;
    auto view = panel->view();
    if (panel->geometry().isCompact()) {
        // Shown, the panel's bottom sits on the screen's bottom; hidden, its top does, which puts
        // the whole panel below the edge. The two are alternatives: together they would demand a
        // height of zero.
        visibleAttributes->constraints = {view->bottomAnchor().constraintEqualTo(screen->view()->bottomAnchor())};
        hiddenAttributes->constraints = {view->topAnchor().constraintEqualTo(screen->view()->bottomAnchor())};
    } else {
        // The floating panel's position is already complete, so only its opacity changes.
        visibleAttributes->alpha = 1;
        hiddenAttributes->alpha = 0;
    }
}

void FillToolPanelPresenter::subscribe() {
    auto panel = panelOf(*this);
    // Held weakly, so the observer keeps neither the screen nor the panel alive.
    std::weak_ptr<CanvasViewController> weak = canvasViewController();
    // The one road of a choice in the panel to the engine.
    observe(ToolChooserToolDidChangeNotification, panel.get(), [weak, panel = std::weak_ptr(panel)](const platform::Notification&) {
        auto screen = weak.lock();
        if (!screen) return;
        // Opened by its key rather than from the bar, the panel still puts the bar on the
        // fill group, so that a narrow window's bar offers what the fill needs (a text's Done).
        if (auto bar = ToolBarViewController::toolBarOf(*screen); bar && panel.lock() && panel.lock()->toolCase())
            bar->showCaseChosenElsewhere(panel.lock()->toolCase()->identifier());
        // Runs even when there is no bar to switch, and after the bar when there is one.
        screen->tools().updateTool();
    });
}

}  // namespace lumigra
