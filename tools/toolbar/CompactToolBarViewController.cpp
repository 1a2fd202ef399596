/*
 * Makes four buttons once, then shows or hides three of them from a bit set and packs those shown
 * from the left. Taps open and close panels through the canvas screen's presenters, except that
 * opening the case's tools is handed to the host by a callback. When a panel comes or goes, the
 * tool button's highlight is read again from the presenters rather than tracked here. Subclasses
 * choose the bits by calling setOptions, and the host is told only when they change.
 */
#include "tools/toolbar/CompactToolBarViewController.h"

#include "app/config/Config.h"
#include "canvas/presenters/CanvasPanelKind.h"
#include "canvas/screen/CanvasViewController.h"
#include "canvas/tools/ToolCase.h"
#include "tools/screen/ToolSettingsCanvasPresenter.h"
#include "tools/toolbar/BasicToolBarViewController.h"
#include "tools/toolbar/CompactCasePanelViewController.h"
#include "tools/toolbar/PassthroughFrameView.h"
#include "tools/toolbar/PatternToolBarViewController.h"
#include "tools/toolbar/TextToolBarViewController.h"
#include "tools/toolbar/ToolCaseButton.h"
#include "ui/foundation/ObjectUtils.h"

namespace lumigra {

using namespace platform;

std::shared_ptr<CompactToolBarViewController> CompactToolBarViewController::toolChooserViewControllerWithIdentifier(
    const std::string& identifier) {
    std::shared_ptr<CompactToolBarViewController> bar;
    if (identifier == "pattern") bar = ViewController::make<PatternToolBarViewController>();
    else if (identifier == "text") bar = ViewController::make<TextToolBarViewController>();
    else bar = ViewController::make<BasicToolBarViewController>();
    // Kept as given even for the basic bar, which serves many cases: settings() looks the case up
    // under it and tool() passes it to the host.
    bar->identifier_ = identifier;
    bar->preferredSizeClass_ = "compact";
    return bar;
}

double CompactToolBarViewController::anchorWidth() const { return Config::isSmallIPhone() ? 0 : 10; }

// With the default sizes, tool and settings alone take 10 + 2 * 42 = 94 points, and all four
// buttons take 178. It must agree with the placement in loadView, which leaves no gap for a hidden
// button.
double CompactToolBarViewController::naturalWidth() const {
    double width = anchorWidth() + buttonWidth();  // the tool button is always there
    for (unsigned bit : {kValidateOption, kCancelOption, kSettingsOption})
        if (options_ & bit) width += buttonWidth();
    return width;
}

void CompactToolBarViewController::loadView() {
    auto root = View::make<PassthroughFrameView>();
    root->setBackgroundColor(ViewColor::clear());
    anchorView_ = View::make();
    anchorView_->setBackgroundColor(ViewColor::clear());
    anchorView_->setUserInteractionEnabled(false);
    root->addSubview(anchorView_);
    std::weak_ptr<CompactToolBarViewController> weak = self<CompactToolBarViewController>();
    auto button = [&](const std::string& image, void (CompactToolBarViewController::*action)()) {
        auto made = ToolCaseButton::create(image);
        // The weak pointer keeps the bar and its own buttons from holding each other alive.
        // Calling through the member pointer still dispatches virtually, so validate and cancel
        // reach the subclass's versions.
        made->selectionHandler = [weak, action](ToolCaseButton&) {
            if (auto bar = weak.lock()) ((*bar).*action)();
        };
        return made;
    };
    toolButton_ = button(toolButtonImage(), &CompactToolBarViewController::tool);
    validateButton_ = button(validateButtonImage(), &CompactToolBarViewController::validate);
    cancelButton_ = button(cancelButtonImage(), &CompactToolBarViewController::cancel);
    settingsButton_ = button(settingsButtonImage(), &CompactToolBarViewController::settings);
    // In the row: tool, settings, cancel, validate.
    for (const auto& b : {toolButton_, settingsButton_, cancelButton_, validateButton_}) root->addSubview(b);
    root->placeSubviews = [weak](FrameLayoutView& view) {
        auto bar = weak.lock();
        if (!bar) return;
        const double height = view.bounds().size.height, width = bar->buttonWidth();
        bar->anchorView_->setFrame({{0, 0}, {bar->anchorWidth(), height}});
        double x = bar->anchorWidth();
        for (const auto& b : {bar->toolButton_, bar->settingsButton_, bar->cancelButton_, bar->validateButton_}) {
            // A hidden button takes no room. With settings hidden and a button width of 42, the
            // tool button stands at 10, cancel at 52 and validate at 94.
            if (b->isHidden()) continue;
            b->setFrame({{x, 0}, {width, height}});
            x += width;
        }
    };
    setView(root);
}

void CompactToolBarViewController::viewDidLoad() {
    // The starting set. A bar whose updateButtons sets its own options replaces it on the next
    // line; the pattern bar has no such override and keeps it.
    CompactToolBarViewController::setOptions(kSettingsOption);
    updateButtons();
    updateToolButtonHighlight();
}

void CompactToolBarViewController::setOptions(unsigned options) {
    const bool changed = options != options_;
    options_ = options;
    applyOptions();
    // Told last, because the host lays out again from naturalWidth(), which reads the new bits.
    // Setting the same bits again refreshes the buttons without a call.
    if (changed && optionsDidChange) optionsDidChange();
}

void CompactToolBarViewController::applyOptions() {
    if (!isViewLoaded()) return;
    validateButton_->setHidden(!(options_ & kValidateOption));
    cancelButton_->setHidden(!(options_ & kCancelOption));
    settingsButton_->setHidden(!(options_ & kSettingsOption));
    view()->setNeedsLayout();
}

void CompactToolBarViewController::validate() { raiseMethodNotImplemented(className(), "validate:"); }

void CompactToolBarViewController::cancel() { raiseMethodNotImplemented(className(), "cancel:"); }

bool CompactToolBarViewController::isCompactPanelShown() const {
    auto screen = canvasViewController();
    return screen && screen->presenters().isPresenting(CanvasPanelKinds::compactPanel);
}

void CompactToolBarViewController::tool() {
    // The settings go whether the tap opens or closes the tools. The compact slot is shared, so
    // when the panel of every case is up, the tap closes that and opens nothing.
    dismissToolSettings();
    if (dismissCompactPanel()) return;
    if (presentCompactPanel) presentCompactPanel(identifier_, toolButton_);
}

void CompactToolBarViewController::settings() {
    auto screen = canvasViewController();
    if (!screen) return;
    // The compact panel goes in either case, then settings already shown are closed and the tap
    // ends there. The colour bar is dismissed only on the way to opening them.
    dismissCompactPanel();
    if (dismissToolSettings()) return;
    screen->presenters().dismissKind(CanvasPanelKinds::colorBar, true);
    // The cases with settings of their own get the whole panel, the others two sliders.
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find(identifier_);
    const bool hasSettings = it != cases.end() && (it->second->options() & ToolCaseSettings);
    ToolSettingsCanvasPresenter::presentToolSettings(*screen, hasSettings ? "panel" : "sliderspopup", settingsButton_);
}

bool CompactToolBarViewController::dismissToolSettings() {
    auto screen = canvasViewController();
    if (!screen) return false;
    for (const char* style : {"sliderspopup", "panel"})
        if (screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, style)) {
            screen->presenters().dismiss(CanvasPanelKinds::toolSettings, style, true);
            return true;
        }
    return false;
}

bool CompactToolBarViewController::dismissCompactPanel() {
    auto screen = canvasViewController();
    if (!screen || !screen->presenters().isPresenting(CanvasPanelKinds::compactPanel)) return false;
    screen->presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
    return true;
}

bool CompactToolBarViewController::isToolButtonHighlighted() const {
    return toolButton_ && toolButton_->state() == ToolCaseButton::Selected;
}

void CompactToolBarViewController::updateToolButtonHighlight() {
    if (!toolButton_) return;
    // The compact slot holds a case's tools, or the panel of every case (which is the
    // case buttons' business, not this bar's).
    bool highlighted = false;
    // An empty slot leaves the button unlit, and so does the panel of every case; a tools panel in
    // the slot lights it.
    if (auto screen = canvasViewController())
        if (auto presenter = screen->presenters().presenter(CanvasPanelKinds::compactPanel))
            highlighted = !std::dynamic_pointer_cast<CompactCasePanelViewController>(presenter->childViewController());
    toolButton_->setState(highlighted ? ToolCaseButton::Selected : ToolCaseButton::Normal);
}

void CompactToolBarViewController::childViewControllerWasPresented(const std::shared_ptr<ViewController>&) {
    updateToolButtonHighlight();
}

void CompactToolBarViewController::childViewControllerWasDismissed(const std::shared_ptr<ViewController>&) {
    updateToolButtonHighlight();
}

}  // namespace lumigra
