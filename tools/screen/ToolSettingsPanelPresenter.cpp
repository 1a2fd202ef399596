#include "tools/screen/ToolSettingsPanelPresenter.h"

#include "tools/screen/ToolSettingsViewController.h"

namespace lumigra {

using platform::LayoutConstraint;

ViewControllerKind ToolSettingsPanelPresenter::childViewControllerClass() {
    return ViewControllerKind::of<ToolSettingsViewController>("ToolSettingsViewController");
}

void ToolSettingsPanelPresenter::addPresentedView() {
    auto parentView = parentViewController()->view();
    auto panel = std::static_pointer_cast<ToolSettingsViewController>(childViewController());
    auto panelView = panel->view();
    parentView->addSubview(panelView);
    panelView->setTranslatesAutoresizingMaskIntoConstraints(false);
    const platform::Size size = panel->preferredSize();
    // Its preferred height, shortened to the screen in a small window.
    auto height = panelView->heightAnchor().constraintEqualToConstant(size.height);
    height->setPriority(750);
    LayoutConstraint::activateConstraints(
        {panelView->widthAnchor().constraintEqualToConstant(size.width), height,
         panelView->topAnchor().constraintEqualTo(parentView->topAnchor(), kTopMargin),
         panelView->bottomAnchor().constraintLessThanOrEqualTo(parentView->bottomAnchor(), -kEdgeMargin)});
}

void ToolSettingsPanelPresenter::prepareAttributes() {
    auto parentView = parentViewController()->view();
    auto panelView = childViewController()->view();
    visibleAttributes->constraints = {panelView->trailingAnchor().constraintEqualTo(parentView->trailingAnchor(), -kEdgeMargin)};
    hiddenAttributes->constraints = {panelView->leadingAnchor().constraintEqualTo(parentView->trailingAnchor())};
    hiddenAttributes->alpha = 0;
}

}  // namespace lumigra
