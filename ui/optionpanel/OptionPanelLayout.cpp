/*
 * Turns a panel's size, title bar, selection and presentation settings into metrics, fonts and
 * colours, then writes them onto its views. layoutForViewController() builds a fresh object, the
 * four settings filling separate groups of fields. layout() then sets up the title area,
 * background, corners and shadow, and layoutOptions() hands the rows their heights and colours.
 * Row frames and the panel's own size are worked out by the panel, which reads the same fields.
 * The panel is held weakly, so both calls do nothing once it is gone.
 */
#include "ui/optionpanel/OptionPanelLayout.h"

#include "platform/graphics/NamedColors.h"
#include "platform/view/controls/Label.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/optionpanel/OptionPanelViewController.h"
#include "ui/views/ToolkitSupport.h"
#include "ui/views/ViewUtils.h"

namespace lumigra {

namespace {
QFont boldFont(double size) { return platform::systemFont(size, true); }
}  // namespace

std::shared_ptr<OptionPanelLayout> OptionPanelLayout::layoutForViewController(
    const std::shared_ptr<OptionPanelViewController>& panel) {
    auto l = std::make_shared<OptionPanelLayout>();
    // Set before the style calls, because applyBigTitleBarStyle() looks at the panel's size
    // through this pointer.
    l->panel_ = panel;
    switch (panel->size()) {
    case 0: l->applyRegularSize(); break;
    case 1: l->applyCompactSize(); break;
    case 2: l->applyMediumSize(); break;
    case 3: l->applyLargeSize(); break;
    // An unlisted value leaves the size fields at zero; maximumOptionCount() guards its division
    // against the zero row height this gives.
    default: break;
    }
    switch (panel->titleBarStyle()) {
    case 0: l->applyNormalTitleBarStyle(); break;
    case 1: l->applyMediumTitleBarStyle(); break;
    case 2: l->applyBigTitleBarStyle(); break;
    default: break;
    }
    switch (panel->selectionStyle()) {
    case 0: l->applyCheckmarkStyle(); break;
    case 1: l->applyTabStyle(); break;
    default: break;
    }
    if (panel->modalPresentationStyle == platform::ModalPresentationStyle::Popover) l->applyNormalStyle();
    else l->applyCardStyle();
    return l;
}

void OptionPanelLayout::applySize(double width, double height) {
    viewWidth = width;
    optionHeight = height;
    // Taken off the window height at both top and bottom: a 768-high window gives a
    // maximumContentSize() height of 568.
    viewVerticalMargins = 100;
    separatorHeight = 1;
}

void OptionPanelLayout::applyNormalTitleBarStyle() {
    titlePadding = {25, 15, 25, 15};
    titleFont = boldFont(16);
}

void OptionPanelLayout::applyMediumTitleBarStyle() {
    titlePadding = {35, 30, 35, 30};
    titleFont = boldFont(20);
}

void OptionPanelLayout::applyBigTitleBarStyle() {
    titlePadding = {40, 60, 40, 40};
    auto panel = viewController();
    // Size 1 is the narrow 280 panel, so its title drops to 18.
    titleFont = boldFont(panel && panel->size() == 1 ? 18 : 23);
}

void OptionPanelLayout::applyNormalStyle() {
    backgroundColor = platform::namedColor("options.background");
    optionBackgroundColor = platform::namedColor("option.background");
    separatorColor = platform::namedColor("options.separator");
    cornerRadius = 0;
    shadowColor = platform::Color::clear();
    shadowOpacity = 0;
    shadowOffset = {};
    shadowRadius = 0;
    closeButtonHidden = true;
}

void OptionPanelLayout::applyCardStyle() {
    backgroundColor = platform::namedColor("options.cardbackground");
    optionBackgroundColor = platform::namedColor("option.cardbackground");
    separatorColor = platform::namedColor("options.cardseparator");
    cornerRadius = 20;
    shadowColor = platform::Color::black();
    shadowOpacity = 10;
    shadowOffset = {};
    shadowRadius = 3;
    closeButtonHidden = false;
}

void OptionPanelLayout::layout() {
    auto panel = viewController();
    // Layouts are also built before the view exists; viewDidLoad() calls this again once the
    // labels and constraints are there.
    if (!panel || !panel->isViewLoaded()) return;
    for (auto& c : panel->paddingConstraints) c->setConstant(viewContentPadding);
    const bool help = panel->helpIdentifier.has_value();
    panel->helpButton->setHidden(!help);
    // Both buttons sit at the same spot right of the title, so a help button displaces the close
    // button even on a card.
    panel->closeButton->setHidden(help || closeButtonHidden);
    panel->titleTopConstraint->setConstant(titlePadding.top);
    panel->titleLeadingConstraint->setConstant(titlePadding.left);
    panel->titleBottomConstraint->setConstant(titlePadding.bottom);
    panel->titleTrailingConstraint->setConstant(titlePadding.right);
    panel->titleLabel->setFont(titleFont);
    auto view = panel->view();
    view->setBackgroundColor(backgroundColor ? std::optional(toViewColor(*backgroundColor)) : std::nullopt);
    ViewUtils::setCornerRadius(*view, cornerRadius);
    // The card keeps its shadow, so it cannot clip its rows; the scroll view holding
    // them clips them to the card's rounded foot when they reach it.
    auto& rows = *panel->scrollView;
    rows.layer()->maskedCorners = platform::MinXMaxYCorner | platform::MaxXMaxYCorner;
    // The checkmark style's padding of 15 stops the rows short of the foot, so the radius applies
    // with the tab style's 0.
    ViewUtils::setCornerRadius(rows, viewContentPadding > 0 ? 0 : cornerRadius);
    ViewUtils::setShadowColor(*view, shadowColor);
    ViewUtils::setShadowOpacity(*view, shadowOpacity);
    ViewUtils::setShadowOffset(*view, shadowOffset);
    ViewUtils::setShadowRadius(*view, shadowRadius);
}

void OptionPanelLayout::layoutOptions() {
    auto panel = viewController();
    if (!panel) return;
    for (auto& option : panel->options()) {
        auto row = option->view;
        if (!row) continue;
        // Records the height and asks for a layout pass; the frame itself changes in
        // layoutRowFrames(). The panel empties the recorded heights when it rebuilds its rows, so
        // this has to run after that.
        panel->setRowHeight(row, optionHeight);
        row->setBackgroundColor(optionBackgroundColor ? std::optional(toViewColor(*optionBackgroundColor)) : std::nullopt);
    }
}

}  // namespace lumigra
