/*
 * Places a chooser's view on the canvas screen, either across the bottom (compact) or beside the
 * tool bar, and announces its coming and going. addPresentedView() fixes the size and the position
 * that stays put; prepareAttributes() supplies the one constraint still open, in a visible and a
 * hidden version, so that going from one to the other slides and fades the panel. subscribe()
 * turns the chooser's tool change into a tool load.
 */
#include "tools/panel/ToolChooserPresenter.h"

#include "canvas/screen/CanvasViewController.h"
#include "tools/panel/ToolChooserNotifications.h"
#include "tools/panel/ToolPanelViewController.h"
#include "tools/toolbar/CompactCasePanelViewController.h"

#include <algorithm>

namespace lumigra {

using platform::LayoutConstraint;

namespace {
// A panel's preferred size in a canvas of that width.
platform::Size preferredSizeOf(platform::ViewController& child, double width) {
    // A tool panel knows its own size; any other child is measured as a compact case panel over
    // the full width.
    if (auto* panel = dynamic_cast<ToolPanelViewController*>(&child)) return panel->preferredSize();
    return {width, CompactCasePanelViewController::heightForWidth(width)};
}
}  // namespace

void ToolChooserPresenter::addPresentedView() {
    auto screen = canvasViewController();
    auto child = childViewController();
    if (!screen || !child) return;
    auto root = screen->view();
    auto view = child->view();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    const platform::Rect bounds = root->bounds();
    const platform::Size size = preferredSizeOf(*child, bounds.size.width);
    if (compact) {
        root->addSubview(view);
        // Capped to the room between the margins: with margins of 60 together, a panel wanting 400
        // in a canvas 300 high gets 240. The inner maximum keeps the cap from going negative in a
        // very low canvas.
        const double height = std::min(size.height, std::max(0.0, bounds.size.height - bottomMargin - kTopMargin));
        LayoutConstraint::activateConstraints({view->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                               view->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
                                               view->heightAnchor().constraintEqualToConstant(height)});
        return;
    }
    // Behind the bars (the tool bar's own view is the last subview): it slides out from
    // under the bar.
    std::shared_ptr<platform::View> bars = sourceView;
    while (bars && bars->superview() && bars->superview() != root) bars = bars->superview();
    // The loop has climbed from the source view to its ancestor directly under the root, as a view
    // can only be inserted below a sibling. Without a source view, or with one outside the root,
    // the panel goes on top.
    if (bars && bars->superview() == root) root->insertSubviewBelow(view, bars);
    else root->addSubview(view);
    // Centred, but never above the top margin: a panel 500 high in a canvas of 800 starts at 150,
    // and one taller than the canvas starts at kTopMargin.
    double top = std::max(kTopMargin, (bounds.size.height - size.height) / 2);
    if (auto* panel = dynamic_cast<ToolPanelViewController*>(child.get()); panel && sourceView) {
        const platform::Rect source = sourceView->convertRectTo(sourceView->bounds(), root.get());
        const double centreY = source.origin.y + source.size.height / 2;
        // Called before anchor() is read, as the panel is given the source's height on screen
        // here. An anchor of zero or more counts from the panel's top: with the source centred at
        // 300 and an anchor of 40, the top is 260. A negative one leaves the panel centred.
        panel->prepareForSourceView(centreY, bounds.size.height);
        if (panel->anchor().anchor >= 0) top = centreY - panel->anchor().anchor;
    }
    LayoutConstraint::activateConstraints({view->widthAnchor().constraintEqualToConstant(size.width),
                                           view->heightAnchor().constraintEqualToConstant(size.height),
                                           view->topAnchor().constraintEqualTo(root->topAnchor(), top)});
}

void ToolChooserPresenter::prepareAttributes() {
    auto screen = canvasViewController();
    auto child = childViewController();
    if (!screen || !child) return;
    auto root = screen->view();
    auto view = child->view();
    if (compact) {
        visibleAttributes->constraints = {view->bottomAnchor().constraintEqualTo(root->bottomAnchor(), -bottomMargin)};
        // The hidden panel's top sits where the visible one's bottom was, so it travels exactly
        // its own height.
        hiddenAttributes->constraints = {view->topAnchor().constraintEqualTo(root->bottomAnchor(), -bottomMargin)};
    } else {
        visibleAttributes->constraints = {view->leadingAnchor().constraintEqualTo(root->leadingAnchor(), barWidth + 1)};
        // Hidden, the panel ends at the bar's edge: with a bar 60 wide and a panel of 200, it
        // spans −140 to 60 and moves to 61 to 261 when shown.
        hiddenAttributes->constraints = {view->trailingAnchor().constraintEqualTo(root->leadingAnchor(), barWidth)};
    }
    visibleAttributes->alpha = 1;
    hiddenAttributes->alpha = 0;
}

void ToolChooserPresenter::subscribe() {
    auto child = childViewController();
    // Held weakly so that the observer does not keep the screen alive; once the screen is gone,
    // the notification does nothing. Only this child's posts are observed, not those of other
    // choosers.
    std::weak_ptr<CanvasViewController> weak = canvasViewController();
    observe(ToolChooserToolDidChangeNotification, child.get(), [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->tools().updateTool();
    });
}

void ToolChooserPresenter::willAddChildViewController() {
    CanvasChildPresenter::willAddChildViewController();
    platform::NotificationCenter::defaultCenter().post(ToolChooserWillShowNotification, childViewController().get());
}

void ToolChooserPresenter::didAddChildViewController() {
    CanvasChildPresenter::didAddChildViewController();
    platform::NotificationCenter::defaultCenter().post(ToolChooserDidShowNotification, childViewController().get());
}

void ToolChooserPresenter::willRemoveChildViewController() {
    // Posted while the panel is still the child: observers can tell whose it was.
    platform::NotificationCenter::defaultCenter().post(ToolChooserWillHideNotification, childViewController().get());
    CanvasChildPresenter::willRemoveChildViewController();
}

void ToolChooserPresenter::didRemoveChildViewController() {
    // Taken before the base class's work, so the panel stays alive and can still be named as the
    // object of the last notification.
    auto child = childViewController();
    CanvasChildPresenter::didRemoveChildViewController();
    platform::NotificationCenter::defaultCenter().post(ToolChooserDidHideNotification, child.get());
}

}  // namespace lumigra
