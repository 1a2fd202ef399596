/*
 * Shows a titled, scrolling list of options as a popover or a card, sized to its rows up to a
 * limit taken from the window height. Style changes rebuild the layout object, whose metrics reach
 * the views once they are loaded. Before the panel appears, layoutOptions() refills the stack with
 * separators and option rows and records their heights; the root view's layout pass then turns
 * those heights into frames. The size sums, the scrolling and the selection tabs rely on the same
 * row pattern, so a change to it must be carried through them too. A scroll request made before
 * loading waits until the rows exist.
 */
#include "ui/optionpanel/OptionPanelViewController.h"

#include "platform/graphics/NamedColors.h"
#include "platform/view/alerts/AlertPresentation.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/core/Window.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/ToolkitSupport.h"

#include <QDebug>
#include <cmath>

namespace lumigra {

using platform::LayoutConstraint;
using platform::Rect;
using platform::Size;
using platform::View;

// The panel's root view: lays the rows out after the constraints have placed the
// scroll view.
class OptionPanelRootView : public View {
public:
    // Weak, because the panel owns this view and a strong pointer back would keep both alive.
    std::weak_ptr<OptionPanelViewController> panel;
    void layoutSubviews() override {
        View::layoutSubviews();
        if (auto p = panel.lock()) p->layoutRowFrames();
    }
};

std::shared_ptr<OptionPanelViewController> OptionPanelViewController::optionPanelViewControllerWithTitle(
    const std::string& title, std::optional<std::string> helpIdentifier) {
    auto panel = ViewController::make<OptionPanelViewController>();
    panel->title = title;
    // Panels come and go like alerts: centred (a popover without an arrow here), closed
    // by a tap outside.
    static auto delegate = std::make_shared<platform::FadingTransitioningDelegate>(
        [](platform::AlertPresentationController& pc, const std::shared_ptr<platform::ViewController>& presented) {
            // One static delegate serves the panels made here, so the callback works on the
            // presented controller and captures none. The cast is unchecked: the delegate must be
            // installed on option panels alone.
            auto p = std::static_pointer_cast<OptionPanelViewController>(presented);
            // The height is counted from the options present at this moment, so they should be
            // added before the panel is presented.
            p->preferredContentSize = p->preferredContentSizeForPresentation();
            pc.dimmingAlpha = p->modalPresentationStyle == platform::ModalPresentationStyle::Popover ? 0 : 0.2;
            platform::FadingTransitioningDelegate::dismissOnTapOutside(pc, presented);
        });
    panel->transitioningDelegate = delegate;
    // This builds the first layout through shared_from_this(), which needs the panel to be owned
    // by a shared pointer already, as it is after make().
    panel->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
    panel->setSize(0);
    panel->setTitleBarStyle(0);
    panel->setSelectionStyle(0);
    panel->helpIdentifier = std::move(helpIdentifier);
    return panel;
}

void OptionPanelViewController::setModalPresentationStyle(platform::ModalPresentationStyle style) {
    modalPresentationStyle = style;
    invalidateLayout();
}

// Replaces the whole layout object, so values written straight into the old one's fields are lost.
// Existing rows keep their heights and colours until layoutOptions() runs.
void OptionPanelViewController::invalidateLayout() {
    layout_ = OptionPanelLayout::layoutForViewController(
        std::static_pointer_cast<OptionPanelViewController>(shared_from_this()));
    layout_->layout();
}

// Only records the option and links it to the panel; its row enters the view when layoutOptions()
// next runs. Null is ignored.
void OptionPanelViewController::addOption(const std::shared_ptr<Option>& option) {
    if (!option) return;
    options_.push_back(option);
    option->panel_ = std::static_pointer_cast<OptionPanelViewController>(shared_from_this());
}

void OptionPanelViewController::loadView() {
    auto root = View::make<OptionPanelRootView>();
    root->panel = std::static_pointer_cast<OptionPanelViewController>(shared_from_this());
    titleLabel = View::make<platform::Label>();
    titleLabel->setTextColor(toViewColor(platform::namedColor("options.title").value_or(platform::Color::black())));
    scrollView = View::make<platform::ScrollView>();
    // A plain view despite its name: layoutRowFrames() does the stacking by setting frames.
    stackView = View::make();
    scrollView->addSubview(stackView);
    closeButton = platform::Button::create(platform::ButtonType::System);
    closeButton->setImage(platform::systemSymbolImage("xmark", 14, platform::ViewColor::gray(0.4)), platform::ControlStateNormal);
    helpButton = platform::Button::create(platform::ButtonType::System);
    helpButton->setImage(platform::systemSymbolImage("questionmark", 16, platform::ViewColor::rgb(0, 122, 255)),
                         platform::ControlStateNormal);
    // The buttons belong to the panel, so their handlers hold it weakly to avoid an ownership
    // cycle.
    std::weak_ptr<OptionPanelViewController> weak = std::static_pointer_cast<OptionPanelViewController>(shared_from_this());
    closeButton->addTarget(nullptr, "close", platform::ControlEventTouchUpInside, [weak](platform::Control&) {
        if (auto p = weak.lock()) ViewControllerUtils::dismiss(*p);
    });
    helpButton->addTarget(nullptr, "help:", platform::ControlEventTouchUpInside, [weak](platform::Control&) {
        if (auto p = weak.lock()) p->help();
    });
    for (auto& v : std::vector<std::shared_ptr<View>>{titleLabel, scrollView, closeButton, helpButton}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(v);
    }
    titleTopConstraint = titleLabel->topAnchor().constraintEqualTo(root->topAnchor());
    titleLeadingConstraint = titleLabel->leadingAnchor().constraintEqualTo(root->leadingAnchor());
    // The trailing and bottom constraints start from the outer or lower view, so the positive
    // constants set by OptionPanelLayout::layout() push inwards.
    titleTrailingConstraint = root->trailingAnchor().constraintEqualTo(titleLabel->trailingAnchor());
    titleBottomConstraint = scrollView->topAnchor().constraintEqualTo(titleLabel->bottomAnchor());
    paddingConstraints = {root->bottomAnchor().constraintEqualTo(scrollView->bottomAnchor())};
    LayoutConstraint::activateConstraints({
        titleTopConstraint, titleLeadingConstraint, titleTrailingConstraint, titleBottomConstraint,
        paddingConstraints.front(),
        scrollView->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        scrollView->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        closeButton->widthAnchor().constraintEqualToConstant(30),
        closeButton->heightAnchor().constraintEqualToConstant(30),
        closeButton->centerYAnchor().constraintEqualTo(titleLabel->centerYAnchor()),
        root->trailingAnchor().constraintEqualTo(closeButton->trailingAnchor(), 10),
        helpButton->widthAnchor().constraintEqualToConstant(30),
        helpButton->heightAnchor().constraintEqualToConstant(30),
        helpButton->centerYAnchor().constraintEqualTo(titleLabel->centerYAnchor()),
        root->trailingAnchor().constraintEqualTo(helpButton->trailingAnchor(), 10),
    });
    setView(root);
}

void OptionPanelViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    titleLabel->setText(title);
    // Layouts made before loading returned early, so this is where their metrics first reach the
    // views.
    if (layout_) layout_->layout();
}

void OptionPanelViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    layoutOptions();
}

// The handler runs whenever the view has disappeared, whatever the cause.
void OptionPanelViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    if (dismissalHandler) dismissalHandler(*this);
}

// Records its height through setRowHeight(), so it must be called after rowHeights_ is cleared.
// The width given here is provisional; layoutRowFrames() stretches the separator to the scroll
// view.
std::shared_ptr<View> OptionPanelViewController::makeSeparator() {
    auto separator = View::withFrame(Rect(0, 0, minimumContentSize().width, layout_->separatorHeight));
    if (layout_->separatorColor) separator->setBackgroundColor(toViewColor(*layout_->separatorColor));
    setRowHeight(separator, layout_->separatorHeight);
    return separator;
}

void OptionPanelViewController::setRowHeight(const std::shared_ptr<View>& row, double height) {
    // Keyed by address without owning the row. layoutOptions() clears the map on each rebuild,
    // which keeps entries of removed rows from piling up.
    rowHeights_[row.get()] = height;
    // Asks for the loaded view only, so recording a height does not itself load one.
    if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

// Rebuilds the stack from the options: a separator above each option, plus a closing one when
// there is content padding. Three options thus give six subviews in the tab style and seven in the
// checkmark style, if they all have views. Tabs are children of the scroll view, not of the stack,
// and so survive the rebuild.
void OptionPanelViewController::layoutOptions() {
    loadViewIfNeeded();
    // Iterates over a copy, since removing a view changes the list of subviews.
    for (auto& sub : std::vector<std::shared_ptr<View>>(stackView->subviews())) sub->removeFromSuperview();
    rowHeights_.clear();
    for (auto& option : options_) {
        stackView->addSubview(makeSeparator());
        if (option->view) stackView->addSubview(option->view);
    }
    if (layout_->viewContentPadding > 0) stackView->addSubview(makeSeparator());
    layout_->layoutOptions();
    // Gives each selectable option its own state again now that its row is in place, without
    // animating the change.
    for (auto& option : options_)
        if (auto selectable = std::dynamic_pointer_cast<SelectableOption>(option))
            platform::ViewAnimation::performWithoutAnimation([&] { selectable->setSelected(selectable->isSelected()); });
    if (auto waiting = highlightedOption_.lock()) {
        // Scrolling reads row frames, which exist only after a layout pass.
        view()->layoutIfNeeded();
        scrollToOption(waiting, false);
        highlightedOption_.reset();
    }
}

// Stacks the rows from the top at the scroll view's width. With option height 50 and separators of
// 1, the first row spans 1 to 51 and the second 52 to 102. A view with no recorded height keeps
// its current one.
void OptionPanelViewController::layoutRowFrames() {
    const double width = scrollView->bounds().size.width;
    double y = 0;
    for (auto& row : stackView->subviews()) {
        auto h = rowHeights_.find(row.get());
        const double height = h != rowHeights_.end() ? h->second : row->frame().size.height;
        row->setFrame(Rect(0, y, width, height));
        y += height;
    }
    stackView->setFrame(Rect(0, 0, width, y));
    scrollView->setContentSize(Size(width, y));
    // Tabs sit at the right edge, centred on their row: the second row's middle is 77, so its tab
    // starts at 77 - 25 = 52. Row coordinates can be used directly because the stack lies at the
    // scroll view's origin.
    for (auto& [group, tab] : tabs_)
        if (auto row = tab->row.lock(); row && tab->view)
            tab->view->setFrame(Rect(width - OptionTab::tabWidth, row->frame().midY() - layout_->optionHeight / 2,
                                     OptionTab::tabWidth, layout_->optionHeight));
}

void OptionPanelViewController::help() {
    if (!helpIdentifier) return;
    if (auto& show = ViewControllerUtils::helpGroupPresenter()) show(*this, *helpIdentifier);
}

// Brings an option into view by choosing which row goes to the top. Options that fit on the first
// page scroll to the start; a later one becomes the last visible row. An option that is not in
// this panel is ignored.
void OptionPanelViewController::scrollToOption(const std::shared_ptr<Option>& option, bool animated) {
    auto it = std::find(options_.begin(), options_.end(), option);
    if (it == options_.end()) return;
    if (!isViewLoaded()) {
        // Held weakly until layoutOptions() has built the rows and can carry the request out.
        highlightedOption_ = option;
        return;
    }
    // A panel too short for even one row still shows the option at the top.
    const long visible = std::max(1L, maximumOptionCount());
    const long index = long(it - options_.begin());
    // With four visible rows, option 6 gives 6 - 4 + 1 = 3, so options 3 to 6 show.
    const long top = index < visible ? 0 : std::min(index - visible + 1, long(options_.size()) - 1);
    auto row = options_[size_t(top)]->view;
    if (!row || row->superview() != stackView) return;
    auto origin = stackView->convertPointTo(row->frame().origin, scrollView.get());
    // Backing up by one separator keeps the line above the top row visible.
    scrollView->setContentOffset(platform::Point(0, origin.y - layout_->separatorHeight), animated);
}

// Goes by the order in which options were added, and does nothing when none is selected.
void OptionPanelViewController::scrollToFirstSelectedOptionAnimated(bool animated) {
    for (auto& option : options_)
        if (auto selectable = std::dynamic_pointer_cast<SelectableOption>(option); selectable && selectable->isSelected())
            return scrollToOption(option, animated);
}

// Creates the group's tab on first request and reuses it afterwards. It starts transparent and
// without a row; moveToOption() places it and fades it in.
std::shared_ptr<OptionTab> OptionPanelViewController::tabForGroup(const std::string& group) {
    auto& tab = tabs_[group];
    if (!tab) {
        tab = std::make_shared<OptionTab>();
        tab->viewController = std::static_pointer_cast<OptionPanelViewController>(shared_from_this());
        tab->view = View::make();
        tab->view->setBackgroundColor(toViewColor(platform::namedColor("control.accent").value_or(platform::Color::black())));
        tab->view->setAlpha(0);
        scrollView->addSubview(tab->view);
    }
    return tab;
}

void OptionPanelViewController::optionWasSelected(const SelectableOption& option) {
    // Style 1 is the tab style; an option without a group has no tab to move.
    if (selectionStyle_ != 1 || !option.group() || !isViewLoaded()) return;
    auto tab = tabForGroup(*option.group());
    qInfo("tab %s: ", option.group()->c_str());
    tab->moveToOption(option);
}

void OptionTab::moveToOption(const Option& option) {
    auto panel = viewController.lock();
    if (!panel || !option.view) return;
    // Read before row is replaced. It is also true when the earlier row's view has been destroyed,
    // so the tab is then placed afresh.
    const bool first = row.expired();
    row = option.view;
    if (first) {
        // Puts the tab in position before it fades in, so it does not slide from an empty frame.
        // Later moves animate the same frame calculation, which makes the tab glide between rows.
        platform::ViewAnimation::performWithoutAnimation([&] { panel->view()->layoutIfNeeded(); panel->layoutRowFrames(); });
        View::animate(AnimationTiming::defaultAnimationDuration(), [v = view] { v->setAlpha(1); });
    } else {
        View::animate(AnimationTiming::defaultAnimationDuration(), [panel] { panel->layoutRowFrames(); });
    }
}

Size OptionPanelViewController::minimumContentSize() {
    loadViewIfNeeded();
    const double titleHeight = titleLabel->intrinsicContentSize().height;
    // For a title 20 high in the checkmark style this is 20 + 1 + 45 = 66. The title's own padding
    // is not counted.
    return {layout_->viewWidth, titleHeight + layout_->separatorHeight + 3 * layout_->viewContentPadding};
}

Size OptionPanelViewController::maximumContentSize() {
    auto window = platform::Window::keyWindow();
    const double screenHeight = window ? window->bounds().size.height : 768;
    return {layout_->viewWidth, screenHeight - 2 * layout_->viewVerticalMargins};
}

// Counts the rows that fit below the title at the largest height. With a maximum of 568, a scroll
// view top of 70 and checkmark padding, (568 - 70 - 16) / 51 is about 9.45, giving 9. Rounding to
// nearest can also go up, which lets the panel pass the maximum by up to half a row. The result
// can be negative when the title takes up the height, so callers clamp it.
long OptionPanelViewController::maximumOptionCount() {
    loadViewIfNeeded();
    view()->layoutIfNeeded();
    // Room for the bottom padding and the closing separator, which layoutOptions() adds under the
    // same condition.
    const double extra = layout_->viewContentPadding > 0 ? layout_->viewContentPadding + layout_->separatorHeight : 0;
    const double top = scrollView->frame().origin.y;
    const double row = layout_->optionHeight + layout_->separatorHeight;
    return row > 0 ? long(std::round((maximumContentSize().height - top - extra) / row)) : 0;
}

Size OptionPanelViewController::preferredContentSizeForPresentation() {
    auto root = view();
    Size minimum = minimumContentSize(), maximum = maximumContentSize();
    // Measured in a panel of the largest height, so the title area is laid out alone.
    if (root->bounds().size != Size(minimum.width, maximum.height) && !root->superview())
        root->setFrame(Rect(0, 0, minimum.width, maximum.height));
    root->layoutIfNeeded();
    const double extra = layout_->viewContentPadding > 0 ? layout_->viewContentPadding + layout_->separatorHeight : 0;
    const double top = scrollView->frame().origin.y;
    const double row = layout_->optionHeight + layout_->separatorHeight;
    double height = extra + top + double(options_.size()) * row;
    // Cuts to whole rows rather than to the maximum itself. With the figures above, 20 options
    // need 16 + 70 + 1020 = 1106, so nine rows are shown at a height of 545 and the rest scroll.
    if (height > maximum.height) height = extra + top + double(std::max(0L, maximumOptionCount())) * row;
    else if (minimum.height > height) height = minimum.height;
    return {minimum.width, height};
}

}  // namespace lumigra
