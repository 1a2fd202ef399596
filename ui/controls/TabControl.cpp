/*
 * Keeps a row of text buttons in a stack view and shows the selection by title colour and a
 * sliding underline. The selection is a pointer to one button or null, and its title and index are
 * worked out from that. Setters and taps move the pointer and ask for layout, where layoutSubviews
 * recolours the titles and places the underline. awakeFromNib creates the stack, so it has to run
 * before tabs or spacing are set.
 */
#include "ui/controls/TabControl.h"

#include "platform/view/animation/ViewAnimation.h"
#include "ui/views/ToolkitSupport.h"
#include "ui/views/ViewUtils.h"

namespace lumigra {

using namespace platform;

std::shared_ptr<TabControl> TabControl::create() {
    auto control = View::make<TabControl>();
    control->awakeFromNib();
    return control;
}

void TabControl::awakeFromNib() {
    stackView_ = StackView::create(LayoutAxis::Horizontal);
    stackView_->setDistribution(StackDistribution::Fill);
    stackView_->setAlignment(StackAlignment::Fill);
    // The outer gaps set by setSpacing are layout margins, so they count only with this on; the
    // safe area must not add to them.
    stackView_->setLayoutMarginsRelativeArrangement(true);
    stackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    stackView_->insetsLayoutMarginsFromSafeArea = false;
    addSubview(stackView_);
    LayoutConstraint::activateConstraints(ViewUtils::edgeConstraints(*stackView_, *this));
    setSpacing(36);
}

double TabControl::spacing() const { return stackView_ ? stackView_->spacing() : 0; }

void TabControl::setSpacing(double spacing) {
    // The same gap before the first and after the last tab as between tabs.
    stackView_->setLayoutMargins({0, spacing, 0, spacing});
    stackView_->setSpacing(spacing);
}

std::vector<std::shared_ptr<CustomButton>> TabControl::tabButtons() const {
    std::vector<std::shared_ptr<CustomButton>> out;
    // The underline is a plain subview of the stack, not an arranged one, so it takes no slot and
    // never appears in this list.
    for (auto& v : stackView_->arrangedSubviews())
        if (auto b = std::dynamic_pointer_cast<CustomButton>(v)) out.push_back(b);
    return out;
}

std::shared_ptr<CustomButton> TabControl::makeButton(const std::string& title) {
    auto button = CustomButton::create(ButtonType::Custom);
    button->titleLabel()->setFont(systemFont(16, true));
    button->setTitle(title, ControlStateNormal);
    button->setTitleColor(tabColor, ControlStateNormal);
    button->setTitleColor(selectedTabColor, ControlStateHighlighted);
    button->pointerInteractionEnabled = true;
    // The button keeps this closure and the control keeps the button, so strong captures would
    // make a cycle that frees neither.
    std::weak_ptr<TabControl> weak = std::static_pointer_cast<TabControl>(shared_from_this());
    std::weak_ptr<CustomButton> weakButton = button;
    button->addTarget(shared_from_this(), "tabTouchUp:", ControlEventTouchUpInside, [weak, weakButton](Control&) {
        if (auto self = weak.lock())
            if (auto b = weakButton.lock()) self->tabTouchUp(b);
    });
    return button;
}

void TabControl::setTabs(const std::vector<std::string>& tabs) {
    // The title is read before the old buttons go, since a new button takes over the selection by
    // title. With "B" selected, {"B", "C"} selects the new "B", {"C"} selects nothing, and of two
    // equal titles the first wins.
    auto remembered = selectedTab();
    for (auto& b : tabButtons()) {
        stackView_->removeArrangedSubview(b);
        b->removeFromSuperview();
    }
    tabs_ = tabs;
    selectedTabButton_.reset();
    for (auto& title : tabs) {
        auto button = makeButton(title);
        stackView_->addArrangedSubview(button);
        if (!selectedTabButton_ && remembered && *remembered == title) selectedTabButton_ = button;
    }
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    layoutIfNeeded();
}

std::optional<std::string> TabControl::selectedTab() const {
    if (!selectedTabButton_) return std::nullopt;
    return selectedTabButton_->titleForState(ControlStateNormal);
}

// An unknown title clears the selection just as nullopt does, and no action is sent.
void TabControl::setSelectedTab(const std::optional<std::string>& tab) {
    selectedTabButton_.reset();
    if (tab)
        for (auto& b : tabButtons())
            if (b->titleForState(ControlStateNormal) == *tab) {
                selectedTabButton_ = b;
                break;
            }
    setNeedsLayout();
}

size_t TabControl::selectedTabIndex() const {
    auto buttons = tabButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == selectedTabButton_) return i;
    return notFound;
}

void TabControl::setSelectedTabIndex(size_t index) {
    auto buttons = tabButtons();
    selectedTabButton_ = index == notFound || index >= buttons.size() ? nullptr : buttons[index];
    setNeedsLayout();
}

void TabControl::tabTouchUp(const std::shared_ptr<CustomButton>& button) {
    // Tapping the selected tab sends nothing; otherwise the selection is stored first, so a
    // handler of the action reads the new tab.
    if (button == selectedTabButton_) return;
    selectedTabButton_ = button;
    setNeedsLayout();
    sendActionsForControlEvents(ControlEventValueChanged);
}

Size TabControl::intrinsicContentSize() const {
    // One gap comes before the first tab and one after each: with spacing 36 and tabs 40 and 60
    // wide, 36 + 76 + 96 = 208.
    double width = spacing(), height = 0;
    for (auto& b : tabButtons()) {
        Size s = b->intrinsicContentSize();
        width += s.width + spacing();
        height = std::max(height, s.height);
    }
    return {width, height + 8};
}

void TabControl::layoutSubviews() {
    Control::layoutSubviews();
    // Done before the early return below, so each pass picks up changed colours.
    for (auto& b : tabButtons()) b->setTitleColor(b == selectedTabButton_ ? selectedTabColor : tabColor, ControlStateNormal);
    const bool selected = selectedTabButton_ != nullptr;
    // Layout passes run often; the underline moves only when the selection changed or the
    // tabs' baseline moved (the baseline is taken when the underline is placed, and a
    // title laid out later moves it).
    stackView_->layoutIfNeeded();
    const double baseline = stackView_->baselineOffsetFromTop(true);
    // After setTabs drops the selected button, placedUnder_ can have expired and then equals a
    // null selection; placedShown_ still differs, so the underline gets hidden.
    if (underlineView_ && placedUnder_.lock() == selectedTabButton_ && placedShown_ == selected &&
        placedBaseline_ == baseline)
        return;
    if (!underlineView_) {
        underlineView_ = View::make();
        underlineView_->setBackgroundColor(selectedTabColor);
        underlineView_->setTranslatesAutoresizingMaskIntoConstraints(false);
        underlineView_->setAlpha(0);
        stackView_->addSubview(underlineView_);
        underlineView_->heightAnchor().constraintEqualToConstant(1)->setActive(true);
    } else if (selectedTabButton_) {
        LayoutConstraint::deactivateConstraints(underlineConstraints_);
    }
    // Baselines are known once the tabs have been laid out; until then the underline is
    // placed again at the next pass.
    const bool tabsLaidOut = !selectedTabButton_ || selectedTabButton_->bounds().size.height > 0;
    placedUnder_ = tabsLaidOut ? selectedTabButton_ : nullptr;
    placedShown_ = selected;
    placedBaseline_ = baseline;
    if (selectedTabButton_) {
        // The line's lower edge sits 6 points below the last baseline: for a baseline at 20 it
        // covers 25 to 26.
        underlineConstraints_ = {
            underlineView_->leadingAnchor().constraintEqualTo(selectedTabButton_->leadingAnchor()),
            underlineView_->trailingAnchor().constraintEqualTo(selectedTabButton_->trailingAnchor()),
            underlineView_->bottomAnchor().constraintEqualTo(stackView_->lastBaselineAnchor(), 6),
        };
        LayoutConstraint::activateConstraints(underlineConstraints_);
    }
    // The first selection appears in place; later ones slide.
    if (underlineView_->alpha() < 1) stackView_->layoutIfNeeded();
    std::weak_ptr<TabControl> weak = std::static_pointer_cast<TabControl>(shared_from_this());
    View::animate(AnimationTiming::defaultAnimationDuration(), [weak, selected] {
        auto self = weak.lock();
        if (!self) return;
        // Laying out inside the block is what animates the new constraints. Alpha ends at 0 after
        // a deselection, so the next selection appears in place too.
        self->stackView_->layoutIfNeeded();
        self->underlineView_->setAlpha(selected ? 1 : 0);
    });
}

}  // namespace lumigra
