/*
 * Adds the settings panel to its parent's view and describes its shown and hidden positions as two
 * sets of constraints. The placement fixes width, height and top, and the attributes fix the
 * horizontal edge, so neither half positions the panel alone. The overrides only pass the
 * presenter's own parent and child to the two static methods.
 */
#include "tools/screen/ToolSettingsPanelPresenter.h"

#include "tools/screen/ToolSettingsViewController.h"

namespace lumigra {

using platform::LayoutConstraint;

ViewControllerKind ToolSettingsPanelPresenter::childViewControllerClass() {
    return ViewControllerKind::of<ToolSettingsViewController>("ToolSettingsViewController");
}

void ToolSettingsPanelPresenter::addPresentedView() {
    placePanel(*parentViewController()->view(), static_cast<ToolSettingsViewController&>(*childViewController()));
}

void ToolSettingsPanelPresenter::placePanel(platform::View& parent, ToolSettingsViewController& panel) {
    auto parentView = parent.self<platform::View>();
    auto panelView = panel.view();
    parentView->addSubview(panelView);
    panelView->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The size is read once, so the constants below reflect the settings bound at this moment.
    const platform::Size size = panel.preferredSize();
    // Its preferred height, shortened to the screen in a small window.
    auto height = panelView->heightAnchor().constraintEqualToConstant(size.height);
    // Below required priority, so the bottom limit can win: a parent 600 tall leaves 600 - 60 - 12
    // = 528 for the panel.
    height->setPriority(750);
    LayoutConstraint::activateConstraints(
        {panelView->widthAnchor().constraintEqualToConstant(size.width), height,
         panelView->topAnchor().constraintEqualTo(parentView->topAnchor(), kTopMargin),
         panelView->bottomAnchor().constraintLessThanOrEqualTo(parentView->bottomAnchor(), -kEdgeMargin)});
}

void ToolSettingsPanelPresenter::prepareAttributes() {
    fillAttributes(*parentViewController()->view(), *childViewController()->view(), *visibleAttributes,
                   *hiddenAttributes);
}

void ToolSettingsPanelPresenter::fillAttributes(platform::View& parentView, platform::View& panelView,
                                                ChildPresenterAttributes& visible, ChildPresenterAttributes& hidden) {
    // The edge first: a larger constant moves the panel away from it (room for a pinned colour bar).
    visible.constraints = {parentView.trailingAnchor().constraintEqualTo(panelView.trailingAnchor(), kEdgeMargin)};
    // The panel's leading edge meets the parent's trailing edge, which puts it wholly outside
    // whatever its width.
    hidden.constraints = {panelView.leadingAnchor().constraintEqualTo(parentView.trailingAnchor())};
    hidden.alpha = 0;
}

}  // namespace lumigra
