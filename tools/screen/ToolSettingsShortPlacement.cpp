/*
 * Positions the short styles in two halves: place adds the view and fixes its size and resting
 * axis, and fillAttributes supplies what differs between shown and hidden. Both must get the same
 * style and compact flag, because each leaves to the other the axis it does not constrain. A name
 * other than bar or popup falls through to the sliders pop-up rules, so handles is the test to
 * make beforehand.
 */
#include "tools/screen/ToolSettingsShortPlacement.h"

#include "tools/screen/ToolSettingsViewController.h"

#include <algorithm>

namespace lumigra {

using platform::LayoutConstraint;

namespace {
// How far the source button's trailing edge is from the parent's leading edge.
double sourceTrailing(platform::View& parentView, const platform::View* sourceView) {
    // Without a button the width of the tool bar stands in, as if the button ended at its edge.
    if (!sourceView) return ToolSettingsShortPlacement::kToolBarWidth;
    // A view's frame is relative to its own superview, so the bounds are converted to get a
    // position in the parent.
    const platform::Rect frame = sourceView->convertRectTo(sourceView->bounds(), &parentView);
    return frame.origin.x + frame.size.width;
}
}  // namespace

bool ToolSettingsShortPlacement::handles(const std::string& style) {
    return style == "bar" || style == "popup" || style == "sliderspopup";
}

void ToolSettingsShortPlacement::place(platform::View& parentView, ToolSettingsViewController& screen,
                                       const platform::View* sourceView, bool compact,
                                       const std::shared_ptr<platform::View>& topNeighbour) {
    auto parent = parentView.self<platform::View>();
    auto view = screen.view();
    parent->addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    const platform::Size size = screen.preferredSize();
    const std::string& style = screen.style();
    if (style == "bar") {
        // As tall as the space between the top and bottom rows allows, up to a comfortable
        // slider length, centred between them.
        auto height = view->heightAnchor().constraintEqualToConstant(kBarMaximumHeight);
        // The height yields to the margins: a parent 500 tall leaves 500 - 70 - 90 = 340, less
        // than the wanted 380.
        height->setPriority(750);
        auto centre = view->centerYAnchor().constraintEqualTo(parent->centerYAnchor());
        // Weaker than the height, so the bar moves off centre before it gets shorter. In a parent
        // 550 tall a centred bar would end at 465, past the limit of 460, so it moves up 5 points
        // and keeps its 380.
        centre->setPriority(500);
        LayoutConstraint::activateConstraints(
            {view->widthAnchor().constraintEqualToConstant(size.width), height, centre,
             view->topAnchor().constraintGreaterThanOrEqualTo(parent->topAnchor(), kBarTopMargin),
             view->bottomAnchor().constraintLessThanOrEqualTo(parent->bottomAnchor(), -kBarBottomMargin)});
        // Only a neighbour in the same parent counts, since a constraint needs a common ancestor
        // and a column that has left must not push the bar down.
        if (topNeighbour && topNeighbour->superview() == parent)
            LayoutConstraint::activateConstraints(
                {view->topAnchor().constraintGreaterThanOrEqualTo(topNeighbour->bottomAnchor(), kBarEdgeMargin + 5)});
        return;
    }
    if (style == "popup") {
        // Both axes are pinned here, which is why fillAttributes gives this style no constraints,
        // only alpha.
        LayoutConstraint::activateConstraints({view->widthAnchor().constraintEqualToConstant(size.width),
                                               view->heightAnchor().constraintEqualToConstant(size.height),
                                               view->centerXAnchor().constraintEqualTo(parent->centerXAnchor()),
                                               view->centerYAnchor().constraintEqualTo(parent->centerYAnchor())});
        return;
    }
    // The sliders pop-up: never taller than the window leaves room for.
    auto height = view->heightAnchor().constraintEqualToConstant(size.height);
    height->setPriority(750);
    // The preferred width is not used here. The compact width comes from the parent's current
    // bounds, so the parent needs its size before this call.
    const double width = compact ? parentView.bounds().size.width : kSlidersPopUpWidth;
    LayoutConstraint::activateConstraints(
        {view->widthAnchor().constraintEqualToConstant(width), height,
         view->topAnchor().constraintGreaterThanOrEqualTo(parent->topAnchor(), 8),
         view->bottomAnchor().constraintLessThanOrEqualTo(parent->bottomAnchor(), -(compact ? kCompactBarHeight : 8))});
    // Compact moves vertically and is centred across; otherwise it moves sideways and is centred
    // in height, weakly enough to give way to the 8-point margins.
    if (compact) LayoutConstraint::activateConstraints({view->centerXAnchor().constraintEqualTo(parent->centerXAnchor())});
    else {
        auto centre = view->centerYAnchor().constraintEqualTo(parent->centerYAnchor());
        centre->setPriority(500);
        LayoutConstraint::activateConstraints({centre});
    }
    (void)sourceView;
}

void ToolSettingsShortPlacement::fillAttributes(const std::string& style, platform::View& parentView,
                                                platform::View& screenView, const platform::View* sourceView,
                                                bool compact, ChildPresenterAttributes& visible,
                                                ChildPresenterAttributes& hidden) {
    if (style == "bar") {
        // The edge first: a larger constant moves the bar away from it (room for a pinned colour bar).
        visible.constraints = {parentView.trailingAnchor().constraintEqualTo(screenView.trailingAnchor(), kBarEdgeMargin)};
        // Tied to the leading edge, so the bar leaves the parent completely whatever its width.
        hidden.constraints = {screenView.leadingAnchor().constraintEqualTo(parentView.trailingAnchor())};
        return;
    }
    if (style == "popup") {
        visible.alpha = 1;
        hidden.alpha = 0;
        return;
    }
    if (compact) {
        const double bottom = -kCompactBarHeight;
        visible.constraints = {screenView.bottomAnchor().constraintEqualTo(parentView.bottomAnchor(), bottom)};
        hidden.constraints = {screenView.topAnchor().constraintEqualTo(parentView.bottomAnchor(), bottom)};
        hidden.alpha = 0;
        return;
    }
    // Beside the button it was opened from; it slides out from under the tool bar.
    const double trailing = sourceTrailing(parentView, sourceView);
    // With a button ending at 70 the pop-up starts at 71.
    visible.constraints = {screenView.leadingAnchor().constraintEqualTo(parentView.leadingAnchor(), trailing + 1)};
    // The hidden pop-up ends at the button's edge or at 60, whichever is further right; a button
    // ending at 52 gives 60.
    hidden.constraints = {screenView.trailingAnchor().constraintEqualTo(parentView.leadingAnchor(),
                                                                        std::max(trailing, kToolBarWidth))};
    hidden.alpha = 0;
}

}  // namespace lumigra
