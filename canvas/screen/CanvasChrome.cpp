/*
 * Builds the buttons around the drawing, decides which of them show, and runs zen mode. The dock's
 * state is one bit mask: updateDockOptions works it out, setDockOptions filters and stores it, and
 * applyOptions hides or shows the buttons by it, while the canvas transform changes the
 * magnifier's bit directly. A change of zen mode is saved and announced first, then the dock and
 * the stacks are brought in line. installViews has to run before the buttons can show anything,
 * and several methods check for that. Views are touched on the main thread, so the transform and
 * undo callbacks hop there when needed.
 */
#include "app/stylus/StylusesManager.h"
#include "canvas/screen/CanvasChrome.h"

#include "app/preferences/Preferences.h"
#include "canvas/layerspanel/LayersViewController.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UndoManager.h"
#include "platform/view/core/MainThread.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/core/TraitCollection.h"
#include "platform/view/layout/LayoutConstraint.h"
#include "ui/screens/ViewControllerUtils.h"

namespace lumigra {

using platform::LayoutConstraint;

namespace {

constexpr double kButtonSize = 46;
constexpr double kChromeMargin = 12;

// The fallback counts only when no preference is registered under the identifier; a registered one
// answers with its own value.
bool preferenceIsOn(const std::string& identifier, bool fallback) {
    auto preference = Preference::preferenceWithIdentifier(identifier);
    return preference ? preference->value().boolValue() : fallback;
}

std::shared_ptr<platform::StackView> stack(platform::LayoutAxis axis) {
    auto view = platform::StackView::create(axis);
    view->setSpacing(8);
    view->setAlignment(platform::StackAlignment::Center);
    // The position comes from the constraints in installViews alone.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

}  // namespace

// False until the view is loaded and in a window, so early callers are treated as having a
// horizontal display.
bool CanvasChrome::isVerticalDisplay() const {
    return screen_.isViewLoaded() && screen_.view()->window() && platform::isVerticalDisplay(screen_.traitCollection());
}

void CanvasChrome::installViews() {
    auto root = screen_.view();
    // The actions hold the screen weakly, so a button does not keep it alive and a tap after it
    // has gone does nothing.
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    // Activated once the buttons are in the window's views: before, a stack would lay
    // them out against sizes they do not have yet and report the conflict.
    platform::ConstraintList sizes;
    // Each action receives the screen and the button as arguments, so the lambdas passed in need
    // no captures of their own. An empty action adds no tap handler at all.
    auto make = [&](const std::string& symbol, const std::string& title, std::function<void(CanvasViewController&, CanvasButton&)> action) {
        auto button = CanvasButton::create(symbol, title);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Required: a button keeps its size whatever was laid out over the canvas before
        // (a window too short for the dock clips its last buttons).
        sizes.push_back(button->widthAnchor().constraintEqualToConstant(kButtonSize));
        sizes.push_back(button->heightAnchor().constraintEqualToConstant(kButtonSize));
        if (action)
            button->addAction(
                [weak, action](platform::Control& sender) {
                    // The lock keeps the screen alive until the action returns, even if the action
                    // closes it. The cast holds because this handler is only ever added to the
                    // CanvasButton made above.
                    if (auto screen = weak.lock()) action(*screen, static_cast<CanvasButton&>(sender));
                },
                platform::ControlEventTouchUpInside);
        return button;
    };
    helpButton = make("?", "Help", [](CanvasViewController& s, CanvasButton&) {
        s.presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
        s.feedback().presentHelpGroup("canvas.menu");
    });
    // No action of its own; updateDockOptions calls attachMenu on the screen's menus after each
    // update of the dock.
    menuButton = make("⋯", "Menu", {});
    magnifierButton = make("⤢", "Fit", [](CanvasViewController& s, CanvasButton&) {
        s.canvasView()->setDefaultWindowSizeAnimated(true);
    });
    stylusButton = make("✎", "Stylus", [](CanvasViewController& s, CanvasButton& b) {
        s.menus().stylus(b.self<platform::View>());
    });
    browseButton = make("▤", "Drawings", [](CanvasViewController& s, CanvasButton& b) {
        if (s.canSenderInteract(&b) && s.closeRequested) s.closeRequested();
    });
    recordButton = make("●", "Stop recording", [](CanvasViewController& s, CanvasButton&) {
        if (s.stopRecording) s.stopRecording();
    });
    recordButton->setTitleColor(platform::ViewColor::rgb(220, 40, 40), platform::ControlStateNormal);
    zenModeButton = make("◎", "Zen mode", [](CanvasViewController& s, CanvasButton&) { s.chrome().zenMode(); });
    layersButton = make("☰", "Layers", [](CanvasViewController& s, CanvasButton& b) {
        LayersViewController::toggleOnCanvas(s.self<CanvasViewController>(), b.self<platform::View>());
    });
    undoButton = make("↶", "Undo", [](CanvasViewController& s, CanvasButton& b) { s.undoBridge().undo(&b); });
    redoButton = make("↷", "Redo", [](CanvasViewController& s, CanvasButton& b) { s.undoBridge().redo(&b); });
    dryButton = make("Dry", "Dry", [](CanvasViewController& s, CanvasButton& b) {
        // The sound plays only when something was really dried. The button is refreshed either
        // way, so it follows the canvas's actual state.
        if (s.canSenderInteract(&b) && s.editing().dryCanvasIfNeeded()) s.feedback().playSound("swipe 01 low");
        s.chrome().updateDryButton();
    });
    dryButton->titleLabel()->setFont(platform::systemFont(13, true));
    smoothingButton = make("≈", "Smoothing", [](CanvasViewController& s, CanvasButton& b) {
        s.menus().presentSmoothingPreferences(b.self<platform::View>());
    });

    dockStackView = stack(platform::LayoutAxis::Vertical);
    // The magnifier comes and goes with the zoom: at the end of the dock it moves no other
    // button, so a click meant for Layers never lands on the zen mode button.
    for (const auto& button : dockButtons())
        if (button != magnifierButton) dockStackView->addArrangedSubview(button);
    // Only the layout order differs: dockButtons() still lists the magnifier third, and
    // applyOptions depends on that list, not on the stack.
    dockStackView->addArrangedSubview(magnifierButton);
    undoRedoStackView = stack(platform::LayoutAxis::Vertical);
    undoRedoStackView->addArrangedSubview(undoButton);
    undoRedoStackView->addArrangedSubview(redoButton);
    leftStackView = stack(platform::LayoutAxis::Vertical);
    root->addSubview(leftStackView);
    bottomStackView = stack(platform::LayoutAxis::Horizontal);
    bottomStackView->addArrangedSubview(dryButton);
    bottomStackView->addArrangedSubview(smoothingButton);
    for (const auto& view : {dockStackView, undoRedoStackView, bottomStackView}) root->addSubview(view);
    // Kept as members so that a bar at the leading edge can shift the stacks later. The left stack
    // is tied to the undo stack's leading edge below, so it moves along with it.
    undoRedoLeadingConstraint = undoRedoStackView->leadingAnchor().constraintEqualTo(root->leadingAnchor(), kChromeMargin);
    bottomLeadingConstraint = bottomStackView->leadingAnchor().constraintEqualTo(root->leadingAnchor(), kChromeMargin);
    // The constants are added to the root's edge, so the trailing and bottom margins must be
    // negative to lie inside it.
    LayoutConstraint::activateConstraints({
        dockStackView->topAnchor().constraintEqualTo(root->topAnchor(), kChromeMargin),
        dockStackView->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -kChromeMargin),
        undoRedoLeadingConstraint,
        undoRedoStackView->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        leftStackView->leadingAnchor().constraintEqualTo(undoRedoStackView->leadingAnchor()),
        leftStackView->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
        bottomLeadingConstraint,
        bottomStackView->bottomAnchor().constraintEqualTo(root->bottomAnchor(), -kChromeMargin),
    });
    LayoutConstraint::activateConstraints(sizes);
    // Set directly, so restoring the saved mode posts no notification and plays no sound. A view
    // with no window yet counts as horizontal here; updateForDisplay turns the mode off later if
    // the display proves vertical.
    zenModeEnabled_ = !isVerticalDisplay() && preferenceIsOn("zen-mode", false);
}

// The order must match the bits in applyOptions, which pairs the two lists by index.
std::vector<std::shared_ptr<CanvasButton>> CanvasChrome::dockButtons() const {
    return {helpButton, menuButton, magnifierButton, stylusButton, browseButton, recordButton, zenModeButton, layersButton};
}

// ---- the dock

void CanvasChrome::setDockOptions(uint64_t options) {
    // The stylus button stands for the stylus the user prefers, while there is one.
    const bool stylus = hasPreferredStylus ? hasPreferredStylus()
                                           : StylusesManager::sharedManager().preferredStylusIdentifier().has_value();
    // Filtered here rather than in updateDockOptions, so options passed in directly by other
    // callers obey the same rule.
    if (isVerticalDisplay() || !stylus) options &= ~uint64_t(kDockStylus);
    dockOptions_ = options;
    applyOptions();
}

void CanvasChrome::updateDockOptions() {
    // The magnifier's bit belongs to canvasTransformDidChange and is carried over; the other bits
    // are worked out afresh.
    uint64_t options = dockOptions_ & kDockMagnifier;
    if (screen_.presentingViewController()) {
        // No dock button has this bit, so a presented screen shows at most the magnifier.
        options |= kDockPresentedActions;
    } else {
        const bool recording = isRecording && isRecording();
        // No dock shows the help button: the canvas's help is in the menu's Help, and the
        // dock keeps its room for the buttons that act on the drawing.
        options |= kDockMenu | kDockLayers;
        // Recording outside zen mode swaps the stylus and browse buttons for the record button. On
        // a horizontal display with the magnifier off, that gives 2 + 128 + 32 + 64 = 226; without
        // recording it is 2 + 128 + 8 + 16 + 64 = 218, or 210 once setDockOptions drops the
        // stylus.
        options |= !zenModeEnabled_ && recording ? uint64_t(kDockRecord) : uint64_t(kDockStylus | kDockBrowse);
        if (!isVerticalDisplay()) options |= kDockZenMode;
    }
    setDockOptions(options);
    screen_.menus().attachMenu();
}

void CanvasChrome::applyOptions() {
    // Before installViews the options are only stored. installViews does not apply them, so the
    // dock needs an update after it.
    if (!helpButton) return;
    // Entry i here stands for button i of dockButtons(). A new dock button needs an entry at the
    // same place in both, or the buttons after it follow the wrong bits.
    const uint64_t bits[] = {kDockHelp,   kDockMenu,   kDockMagnifier, kDockStylus,
                             kDockBrowse, kDockRecord, kDockZenMode,   kDockLayers};
    const auto buttons = dockButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setHidden(!(dockOptions_ & bits[i]));
    // The stack closes up over hidden buttons when it lays them out again.
    dockStackView->setSpacing(dockStackView->spacing());
}

void CanvasChrome::canvasTransformDidChange(const platform::AffineTransform&, const platform::AffineTransform& to) {
    const bool away = !(to == screen_.canvasView()->defaultCanvasTransform());
    // Takes the screen as an argument and copies its values, so a queued call never touches a
    // chrome that has gone. It sets the one bit and applies it, without recomputing the other
    // options or attaching the menu at every step of a zoom.
    auto show = [away, to](CanvasViewController& screen) {
        auto& chrome = screen.chrome();
        if (away) chrome.dockOptions_ |= kDockMagnifier;
        else chrome.dockOptions_ &= ~uint64_t(kDockMagnifier);
        chrome.applyOptions();
        screen.presenters().canvasTransformDidChange(to);
    };
    if (platform::isMainThread()) return show(screen_);
    // Views change on the main thread only.
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    // The screen may close before the main queue gets here; the change is then dropped.
    platform::DispatchQueue::main()->async([weak, show] {
        if (auto screen = weak.lock()) show(*screen);
    });
}

// ---- buttons kept current

void CanvasChrome::updateUndoButton() {
    if (!undoRedoStackView) return;
    // Hides undo and redo together. updateRedoButton hides redo alone, inside the stack, when
    // there is nothing to redo.
    undoRedoStackView->setHidden(zenModeEnabled_ || !preferenceIsOn("undo-redo", true));
}

void CanvasChrome::updateRedoButton() {
    if (!redoButton) return;
    auto document = screen_.document();
    redoButton->setHidden(!document || !document->undoManager().canRedo());
}

void CanvasChrome::updateDryButton() {
    // The canvas is checked first, so a view without one counts as dry.
    const bool wet = screen_.canvasView()->canvas() && screen_.canvasView()->isWet();
    // Only on the change: the bubble comes as the watercolour loads, before any paint.
    if (wet_ && !wet) ViewControllerUtils::dismissHelpBubbleWithIdentifier(screen_, "tools.watercolor-wet");
    // Stored after the comparison above and before the button check, so the change from wet to dry
    // is noticed even while there is no button.
    wet_ = wet;
    if (dryButton) dryButton->setHidden(!wet);
}

void CanvasChrome::updateSmoothingButton() {
    if (smoothingButton) smoothingButton->setSelected(preferenceIsOn("line-smoothing", false));
    // Runs even without the button, so the engine gets the preference in any case.
    screen_.enginePreferences().updateCanvasPreferences();
}

void CanvasChrome::updateAllButtons() {
    updateUndoButton();
    updateRedoButton();
    updateDryButton();
    updateSmoothingButton();
}

void CanvasChrome::observeUndoManager(bool on) {
    // Dropping the old observer first means a repeated call never leaves two. The observer is
    // bound to this document's undo manager, so call again when the screen's document changes.
    undoObservers_.clear();
    auto document = screen_.document();
    if (!on || !document) return;
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    undoObservers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        "", &document->undoManager(), [weak](const platform::Notification&) {
            // An engine command may be registered from a tool load's thread.
            auto update = [weak] {
                if (auto screen = weak.lock()) screen->chrome().updateRedoButton();
            };
            // The update holds only the weak pointer, so it can wait in the queue after the screen
            // has gone.
            if (platform::isMainThread()) update();
            else platform::DispatchQueue::main()->async(update);
        }));
}

// ---- zen mode

void CanvasChrome::setZenModeEnabled(bool enabled) {
    // Turned into a request for off, not refused: if the mode is still on when the display has
    // become vertical, asking for on switches it off.
    if (enabled && isVerticalDisplay()) enabled = false;
    // Without a change nothing below runs: no saving, no notification, no sound and no counted
    // event.
    if (enabled == zenModeEnabled_) return;
    zenModeEnabled_ = enabled;
    if (auto preference = Preference::preferenceWithIdentifier("zen-mode")) preference->setValue(platform::Value(enabled));
    // The new mode is already stored, so an observer that asks isZenModeEnabled() gets it. The
    // dock and the stacks still show the old mode until the end of this method.
    platform::NotificationCenter::defaultCenter().post("CanvasZenModeDidChangeNotification", &screen_,
                                                       {{"kIsZenModeEnabled", platform::Value(enabled)}});
    if (enabled) {
        ViewControllerUtils::dismissHelpBubbleWithIdentifier(screen_, "canvas.patterns.new");
        auto& presenters = screen_.presenters();
        presenters.dismiss(CanvasPanelKinds::toolSettings, "panel", false);
        presenters.dismiss(CanvasPanelKinds::toolSettings, "sliderspopup", false);
        presenters.dismissKind(CanvasPanelKinds::toolChooser, false);
        presenters.dismissKind(CanvasPanelKinds::rulerBar, false);
        screen_.feedback().playSound("wind 3s1");
        // A circle that grows as the veil over the drawing fades: the chrome went away.
        if (screen_.isViewLoaded() && screen_.view()->window()) {
            auto root = screen_.view();
            const platform::Rect bounds = root->bounds();
            auto veil = platform::View::make();
            veil->setFrame(bounds);
            // Touches pass through to the canvas during the second the veil takes to fade.
            veil->setUserInteractionEnabled(false);
            veil->setBackgroundColor(platform::ViewColor::gray(1, 0.35));
            auto circle = platform::View::make();
            // For bounds of 1200 by 800 the circle starts 200 wide at (500, 300) and grows to 1200
            // at (0, -200), centred throughout. The corner radius has to grow with it, from 100 to
            // 600, to keep it round.
            const double side = std::min(bounds.size.width, bounds.size.height) * 0.25;
            circle->setFrame({{bounds.size.width / 2 - side / 2, bounds.size.height / 2 - side / 2}, {side, side}});
            circle->setBackgroundColor(platform::ViewColor::gray(1, 0.8));
            circle->layer()->setCornerRadius(side / 2);
            veil->addSubview(circle);
            root->addSubview(veil);
            // The closures hold the veil and the circle until the animation ends. The veil is
            // removed whether or not the animation ran to its end.
            platform::ViewAnimation::animate(
                1.0, 0, {},
                [veil, circle, bounds] {
                    veil->setAlpha(0);
                    const double grown = std::max(bounds.size.width, bounds.size.height);
                    circle->setFrame({{bounds.size.width / 2 - grown / 2, bounds.size.height / 2 - grown / 2}, {grown, grown}});
                    circle->layer()->setCornerRadius(grown / 2);
                },
                [veil](bool) { veil->removeFromSuperview(); });
        }
    }
    // Runs for both directions, since the record, stylus and browse bits depend on the mode.
    updateDockOptions();
    updateZenModeDisplay();
}

void CanvasChrome::zenMode() { setZenModeEnabled(!zenModeEnabled_); }

bool CanvasChrome::zenButtonsOnRight() { return preferenceIsOn("zen-buttons-on-right", true); }

void CanvasChrome::updateZenModeDisplay() {
    // The usage records count the mode each time it is shown: at every change, whatever
    // made it (the zen button, the tool bar's slide), and as the screen comes on.
    screen_.feedback().sendEvent("ce_zen_mode_tapped", {{"cp_switch", platform::Value(zenModeEnabled_)}});
    showZenMode();
}

void CanvasChrome::showZenMode() {
    // installViews creates the zen button and the bottom stack together, so this one check covers
    // both.
    if (!zenModeButton) return;
    zenModeButton->setSelected(zenModeEnabled_);
    bottomStackView->setHidden(zenModeEnabled_);
    updateUndoButton();
}

void CanvasChrome::updateForDisplay() {
    // If the mode was on, this saves it as off and counts the change. If it was already off it
    // returns at once, so the dock still needs the update below to add or drop its zen and stylus
    // buttons.
    if (isVerticalDisplay()) setZenModeEnabled(false);
    updateDockOptions();
    // A new layout only: the mode is not shown anew, so not counted again.
    showZenMode();
}

}  // namespace lumigra
