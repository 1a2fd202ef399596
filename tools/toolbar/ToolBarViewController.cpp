/*
 * Keeps the selected case and the last drawing case, and shows them as a column at the leading
 * edge or, in a vertical display, as a compact bar at the bottom. Taps, keys and pen events meet
 * in selectCase, which closes the old case's panels, posts the change and has the canvas load the
 * tool. Button states are then derived again from the selection, the ruler and the presenters.
 * Layout places everything from a few stored offsets, so sliding the column or swapping a compact
 * button means changing an offset and animating a layout pass.
 */
#include "tools/toolbar/ToolBarViewController.h"

#include "app/stylus/StylusesManager.h"
#include "canvas/presenters/CanvasBottomEdgePanels.h"
#include "canvas/screen/CanvasChrome.h"
#include "canvas/screen/CanvasToolHooks.h"
#include "canvas/screen/CanvasViewController.h"
#include "canvas/view/CanvasView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/core/PencilWatch.h"
#include "platform/view/core/TraitCollection.h"
#include "app/config/Config.h"
#include "app/help/HelpCounters.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/input/Touch.h"
#include "ui/screens/help/HelpServices.h"
#include "tools/fill/FillToolPanelViewController.h"
#include "tools/panel/ToolChooserPresenter.h"
#include "tools/panel/ToolPanelViewController.h"
#include "tools/patterns/PatternPreviewManager.h"
#include "tools/screen/ToolSettingsCanvasPresenter.h"
#include "tools/toolbar/CompactCasePanelViewController.h"
#include "tools/toolbar/CompactToolBarViewController.h"
#include "tools/toolbar/PassthroughFrameView.h"
#include "tools/toolbar/ToolCaseButton.h"
#include "tools/toolbar/ToolCaseLook.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/SmallExtensions.h"

#include <QPainter>
#include <algorithm>
#include <cctype>

namespace lumigra {

using namespace platform;

namespace {

constexpr double kButtonHeight = 50, kBarPadding = 8;
// The width of the edge strip that brings the slid-away tool bar back.
constexpr double kMinimumSafeWidth = 20;
// Tool sizes run from 0 to 1, so twenty key presses cross the whole range.
constexpr double kSizeStep = 0.05;

// The dark rounded strip behind the buttons of a bar.
class BarBackground : public View {
public:
    // False for the column, which stands against the window's edge; true for the compact bar,
    // whose four corners all show.
    bool roundLeading = false;
    void drawItself() { setDrawsContent(true); }
    void draw(QPainter& painter, const Rect&) override {
        const Rect b = bounds();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(38, 38, 44, 235));
        const double r = 14;
        // Flush with the window's leading edge: only the outer corners are round.
        QRectF box(b.origin.x - (roundLeading ? 0 : r), b.origin.y, b.size.width + (roundLeading ? 0 : r), b.size.height);
        painter.drawRoundedRect(box, r, r);
        painter.restore();
    }
};

// A plain button of the bars (the tools and settings buttons): a symbol over a caption.
std::shared_ptr<ToolCaseButton> barButton(const std::string& identifier) { return ToolCaseButton::create(identifier); }

// These four share the one "fill" button. A case name is folded to "fill" before it is matched
// with a button of the column or compared with the selection.
bool isFillIdentifier(const std::string& id) { return id == "fill" || id == "pattern" || id == "text" || id == "shape"; }

}  // namespace

// One hook for all bars, returned by reference so that it can be replaced. It starts as an action
// that does nothing, so the callers run it without a check.
ToolBarViewController::PanelHook& ToolBarViewController::presentRulerPanelHook() {
    static PanelHook hook{[](CanvasViewController&, const std::shared_ptr<View>&) {}};
    return hook;
}

// openToolPanel runs this for the whole fill group instead of making a panel itself.
ToolBarViewController::PanelHook& ToolBarViewController::presentFillPanelHook() {
    static PanelHook hook{[](CanvasViewController&, const std::shared_ptr<View>&) {}};
    return hook;
}

// Run by a tap on the pen when the preferred action is to show the colour palette.
ToolBarViewController::ScreenHook& ToolBarViewController::presentColorPaletteHook() {
    static ScreenHook hook{[](CanvasViewController&) {}};
    return hook;
}

std::shared_ptr<ToolBarViewController> ToolBarViewController::install(CanvasViewController& screen) {
    // A second call for the same screen returns the bar it has, so the observers and key commands
    // below are added once for each bar.
    if (auto existing = toolBarOf(screen)) return existing;
    auto bar = ViewController::make<ToolBarViewController>();
    auto shared = screen.self<CanvasViewController>();
    // Set before the view is asked for, as are the two case names below: loadView makes the first
    // compact button from `drawing_` and the floating one from `selected_`. The pointer is weak
    // because the screen holds the bar as its child.
    bar->screen_ = shared;
    // The last drawing case is the one the canvas loads first.
    bar->drawing_ = ToolCase::currentDrawingToolCaseIdentifier();
    bar->selected_ = bar->drawing_;
    ToolCase::setCurrentToolCaseIdentifier(bar->selected_);
    screen.addChildViewController(bar);
    auto root = bar->view();
    screen.view()->addSubview(root);
    root->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Pinned to all four edges, the root covers the whole canvas. That works because it lets
    // touches through wherever no button or safe frame claims them.
    LayoutConstraint::activateConstraints({root->leadingAnchor().constraintEqualTo(screen.view()->leadingAnchor()),
                                           root->trailingAnchor().constraintEqualTo(screen.view()->trailingAnchor()),
                                           root->topAnchor().constraintEqualTo(screen.view()->topAnchor()),
                                           root->bottomAnchor().constraintEqualTo(screen.view()->bottomAnchor())});
    bar->didMoveToParentViewController(shared);
    std::weak_ptr<ToolBarViewController> weak = bar;
    screen.keys().addKeyCommandProvider([weak] {
        auto b = weak.lock();
        return b ? b->keyCommands() : std::vector<std::shared_ptr<KeyCommand>>{};
    });
    // A colour chosen while erasing goes back to drawing through the bar, which then
    // shows the case that is loaded.
    canvasToolHooks().useDrawingTool = [](CanvasViewController& s) {
        // The hook is shared by all screens and set again at each install, so it finds the bar
        // from the screen it is given rather than capturing one. False tells the caller that no
        // bar took the request.
        auto b = toolBarOf(s);
        if (!b) return false;
        b->useDrawingTool();
        return true;
    };
    auto& center = NotificationCenter::defaultCenter();
    auto reload = [weak](const Notification& note) {
        auto b = weak.lock();
        auto s = b ? b->screen() : nullptr;
        if (!s) return;
        // Both notifications load the tool again, but only a change of stylus touches the dock
        // options.
        if (note.name == StylusesManager::kStylusDidChange) s->chrome().updateDockOptions();
        s->tools().updateTool();
    };
    for (const char* name : {StylusesManager::kStylusDidChange, StylusesManager::kFingerActionDidChange})
        bar->observers_.push_back(center.addObserver(name, nullptr, reload));
    // The pen's side button and its eraser end switch cases for the screen on show.
    bar->observers_.push_back(center.addObserver(PencilWatch::kDidTapNotification, nullptr, [weak](const Notification&) {
        if (auto b = weak.lock(); b && b->isDisplayedForPencil()) b->pencilDidTap();
    }));
    bar->observers_.push_back(
        center.addObserver(PencilWatch::kEndDidChangeNotification, nullptr, [weak](const Notification& note) {
            // A notification without the flag counts as the drawing end.
            const platform::Value* eraser = note.info<platform::Value>("kIsEraser");
            if (auto b = weak.lock(); b && b->isDisplayedForPencil()) b->pencilEndDidChange(eraser && eraser->boolValue());
        }));
    // Zen mode slides the tool bar away behind the floating case button; leaving it
    // brings the bar back.
    bar->observers_.push_back(center.addObserver("CanvasZenModeDidChangeNotification", &screen, [weak](const Notification& note) {
        // This observer names the screen as sender, unlike the ones above, so zen mode on another
        // canvas leaves this bar alone.
        const platform::Value* enabled = note.info<platform::Value>("kIsZenModeEnabled");
        if (auto b = weak.lock()) b->setBarHiddenForZenMode(enabled && enabled->boolValue());
    }));
    // Zen mode may have been on before the observer existed, so its state is read once here. The
    // slide that follows is neither animated nor announced; it only puts the column in its place.
    bar->hiddenForZenMode_ = screen.chrome().isZenModeEnabled();
    bar->updateForDisplay();
    if (screen.chrome().isZenModeEnabled()) bar->slide(true, false, false, false);
    return bar;
}

std::shared_ptr<ToolBarViewController> ToolBarViewController::toolBarOf(const CanvasViewController& screen) {
    for (const auto& child : screen.childViewControllers())
        if (auto bar = std::dynamic_pointer_cast<ToolBarViewController>(child)) return bar;
    return nullptr;
}

std::shared_ptr<CanvasViewController> ToolBarViewController::screen() const { return screen_.lock(); }

// ---- views

void ToolBarViewController::loadView() {
    auto root = View::make<PassthroughFrameView>();
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    auto regular = View::make<BarBackground>();
    regular->drawItself();
    for (const auto& look : toolBarCaseLooks()) {
        auto button = ToolCaseButton::create(look.identifier);
        button->selectionHandler = [weak](ToolCaseButton& b) {
            if (auto bar = weak.lock()) bar->tapCase(b.identifier());
        };
        // The long press and the double tap act on a case's tool or on the layer, and the ruler
        // button is never a selected case.
        if (look.identifier != "rulers") bindCaseGestures(*button);
        regular->addSubview(button);
        caseButtons_.push_back(button);
    }
    auto settings = barButton("settings");
    settings->selectionHandler = [weak](ToolCaseButton&) {
        if (auto bar = weak.lock()) bar->toggleToolSettings();
    };
    regular->addSubview(settings);
    settingsButton_ = settings;
    auto sliders = barButton("sliders");
    sliders->selectionHandler = [weak](ToolCaseButton&) {
        if (auto bar = weak.lock()) bar->toggleSettingsBar();
    };
    regular->addSubview(sliders);
    slidersButton_ = sliders;
    regularBar_ = regular;
    root->addSubview(regular);
    auto pan = PanGestureRecognizer::create([weak](GestureRecognizer& recognizer) {
        auto bar = weak.lock();
        auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
        if (!bar) return;
        const auto* root = bar->view().get();
        const double left = bar->pan(pan.state(), pan.translationInView(root).x, pan.velocityInView(root).x);
        // The distance pan() applied is taken out of the recognizer, so the next callback reports
        // further movement plus only what the limits refused. Without this the same distance would
        // be added to the offset again at every callback.
        pan.setTranslation({left, 0}, root);
    });
    // The pan belongs to the bar and the strip at the edge that brings it back (the root's
    // safe frame); on a narrow window there is no bar to pan.
    pan->shouldReceiveTouch = [weak](GestureRecognizer&, const Touch& touch) {
        auto bar = weak.lock();
        if (!bar || bar->compact_) return false;
        auto* root = static_cast<PassthroughFrameView*>(bar->view().get());
        return root->isInSafeFrame(touch.locationInView(root));
    };
    root->addGestureRecognizer(pan);

    auto compact = View::make<BarBackground>();
    compact->roundLeading = true;
    compact->drawItself();
    compactCase0_ = ToolCaseButton::create(drawing_);
    compactCase0_->selectionHandler = [weak](ToolCaseButton&) {
        if (auto bar = weak.lock()) bar->tapCompactDrawingCase();
    };
    compactCase1_ = ToolCaseButton::create("eraser");
    // This button changes between the eraser and the rulers, so its action is chosen from the
    // identifier it has when tapped, not from the one it was made with.
    compactCase1_->selectionHandler = [weak](ToolCaseButton& button) {
        auto bar = weak.lock();
        if (!bar) return;
        if (button.identifier() == "rulers") bar->removeRuler();
        else bar->selectCase("eraser");
    };
    bindCaseGestures(*compactCase0_);
    bindCaseGestures(*compactCase1_);
    for (const auto& b : {compactCase0_, compactCase1_}) compact->addSubview(b);
    compactBar_ = compact;
    root->addSubview(compact);

    floatingCaseButton_ = ToolCaseButton::create(selected_);
    floatingCaseButton_->selectionHandler = [weak](ToolCaseButton&) {
        if (auto bar = weak.lock()) bar->showBarFromFloatingButton();
    };
    floatingCaseButton_->setHidden(true);
    root->addSubview(floatingCaseButton_);

    root->placeSubviews = [weak](FrameLayoutView& view) {
        if (auto bar = weak.lock()) bar->placeViews(static_cast<PassthroughFrameView&>(view));
    };
    setView(root);
    // Comes after setView, because updating the states may reach for view().
    updateButtonStates();
}

void ToolBarViewController::bindCaseGestures(ToolCaseButton& button) {
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    // The identifier is read at the moment of the press, since a compact button changes its case
    // over time. The double tap ignores it: on any bound button it offers to erase the layer.
    button.setLongPressHandler([weak](ToolCaseButton& b) {
        if (auto bar = weak.lock()) bar->longPressCase(b.identifier());
    });
    button.setDoubleTapHandler([weak](ToolCaseButton&) {
        if (auto bar = weak.lock()) bar->eraseLayer();
    });
}

void ToolBarViewController::placeViews(PassthroughFrameView& root) {
    const Rect b = root.bounds();
    // The tool bar: a column at the leading edge, centred; its buttons shrink in a short
    // window rather than leave it.
    const double count = double(caseButtons_.size() + 2);
    // The 2 added above stands for the settings and sliders buttons. With 12 buttons, a height of
    // 800 would allow 64 points each and is held to 50; a height of 400 gives 368 / 12, about
    // 30.7. Below the minimum of 30 the column is taller than the window, and the frame's top is
    // then held at 0.
    const double buttonHeight = std::clamp((b.size.height - 2 * kBarPadding - 16) / count, 30.0, kButtonHeight);
    const double barHeight = buttonHeight * count + 2 * kBarPadding;
    // The slide enters the layout here alone: `leadingOffset_` is 0 with the column out and
    // negative as it moves away. Moving the column means changing that value and running a layout
    // pass.
    regularBar_->setFrame({{leadingOffset_, std::max(0.0, (b.size.height - barHeight) / 2)}, {kBarWidth, barHeight}});
    double y = kBarPadding;
    for (const auto& button : caseButtons_) {
        button->setFrame({{4, y}, {kBarWidth - 8, buttonHeight}});
        y += buttonHeight;
    }
    // Touches beside the buttons stay with the bar, and while it is away a strip at the
    // edge, as high as the bar, still takes the pan that brings it back.
    const Rect barFrame = regularBar_->frame();
    // The compact layout has no column to pull out, so touches that hit no button go on to the
    // canvas. Otherwise the strip starts at the window's edge and ends where the column does, but
    // is at least 20 points wide.
    if (compact_) root.safeFrame.reset();
    else
        root.safeFrame = Rect{{0, barFrame.origin.y},
                              {std::max(kMinimumSafeWidth, barFrame.origin.x + barFrame.size.width), barFrame.size.height}};
    settingsButton_->setFrame({{4, y}, {kBarWidth - 8, buttonHeight}});
    slidersButton_->setFrame({{4, y + buttonHeight}, {kBarWidth - 8, buttonHeight}});
    // The floating case button of zen mode: the bottom leading corner.
    floatingCaseButton_->setFrame({{12, b.size.height - ToolCaseButton::kSize - 12}, {ToolCaseButton::kSize, ToolCaseButton::kSize}});
    // The compact bar: the two case buttons and the case's tool bar at the bottom centre,
    // but ending before the panels that stand in the bottom trailing corner (the colour
    // mixer) rather than under them.
    updateRulerCaseButton();
    const double toolsWidth = compactToolBar_ ? compactToolBar_->naturalWidth() : 0;
    const double width = 2 * ToolCaseButton::kSize + toolsWidth + 2 * kBarPadding;
    // Centred first, then moved right past the bottom row if it still fits, then left of the
    // trailing panels, and last held at 0; a later rule wins. Take a bar of 300 in a window of
    // 800: centred at 250, a row ending at 290 moves it to 298, and panels starting at 560 bring
    // it back to 252.
    double compactX = (b.size.width - width) / 2;
    if (auto screen = this->screen()) {
        // Clear of the dry and smoothing buttons at the bottom leading corner where the
        // window leaves room for both.
        const auto& row = screen->chrome().bottomStackView;
        if (row && !row->isHidden() && row->superview()) {
            // The row lives in another view, so its frame is converted to the root's coordinates
            // before the two are compared. A row of no width is ignored.
            const Rect frame = row->convertRectTo(row->bounds(), &root);
            const double clear = frame.origin.x + frame.size.width + kBarPadding;
            if (frame.size.width > 0 && clear + width <= b.size.width) compactX = std::max(compactX, clear);
        }
    }
    if (auto screen = this->screen())
        if (auto panels = CanvasBottomEdgePanels::leading(screen->presenters(), root))
            compactX = std::min(compactX, *panels - kBarPadding - width);
    compactBar_->setFrame({{std::max(0.0, compactX), b.size.height - kCompactBarHeight}, {width, kCompactBarHeight}});
    double x = kBarPadding;
    for (int index : {0, 1}) {
        // A button drops below the bar while it changes case.
        compactButton(index)->setFrame({{x, 5 + compactDrop_[index]}, {ToolCaseButton::kSize, kCompactBarHeight - 8}});
        x += ToolCaseButton::kSize;
    }
    // The tools take exactly the width counted into the bar above, so the row ends one padding
    // short of the bar's edge.
    if (compactToolBar_) compactToolBar_->view()->setFrame({{x, 5}, {toolsWidth, kCompactBarHeight - 8}});
}

void ToolBarViewController::updateForDisplay() {
    if (!isViewLoaded()) loadViewIfNeeded();
    auto screen = this->screen();
    // Without a screen in a window the traits are not asked, and the column layout is used until a
    // later call finds one.
    const bool compact = screen && screen->view()->window() && isVerticalDisplay(screen->traitCollection());
    const bool changed = compact != compact_;
    compact_ = compact;
    // In zen mode the bar is slid away rather than hidden, so a pan can still bring it out.
    regularBar_->setHidden(compact);
    compactBar_->setHidden(!compact);
    if (screen) {
        // The undo buttons and the bottom row stand beside the tool bar.
        const double leading = compact ? 12 : kBarWidth + 12;
        if (auto c = screen->chrome().undoRedoLeadingConstraint) c->setConstant(leading);
        if (auto c = screen->chrome().bottomLeadingConstraint) c->setConstant(leading);
        // This runs for trait and zen changes as well, so panels are closed only when the layout
        // really flips. They were placed beside a bar that is now hidden.
        if (changed) {
            screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, false);
            screen->presenters().dismiss(CanvasPanelKinds::compactPanel, {}, false);
        }
    }
    updateButtonStates();
    view()->setNeedsLayout();
}

void ToolBarViewController::setBarHiddenForZenMode(bool hidden) {
    if (!isViewLoaded()) loadViewIfNeeded();
    // Set before updateForDisplay, which shows or hides the floating button by this flag. The
    // slide itself is left to setHidden at the end, which does nothing if the column is already
    // where it should be.
    hiddenForZenMode_ = hidden;
    if (hidden) {
        // What was open beside the bar goes with it.
        if (auto screen = this->screen()) screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, false);
    }
    updateForDisplay();
    setHidden(hidden, true, false);
}

void ToolBarViewController::showBarFromFloatingButton() {
    if (!hiddenForZenMode_) return;
    // Zen mode itself stays on; only the column comes back. When the selected case's panel is
    // closed again, childViewControllerWasDismissed sets this flag once more and slides the column
    // away.
    hiddenForZenMode_ = false;
    updateForDisplay();
    // The case's tools open once the bar is back: the user came for a tool.
    setHidden(false, true, true);
}

void ToolBarViewController::traitCollectionDidChange(const TraitCollection& previous) {
    CanvasChildViewController::traitCollectionDidChange(previous);
    updateForDisplay();
}

std::shared_ptr<ToolCaseButton> ToolBarViewController::buttonFor(const std::string& identifier) const {
    // A case such as "pattern" has no button of its own in the column and is found under "fill". A
    // name with no button gives null.
    const std::string id = isFillIdentifier(identifier) ? "fill" : identifier;
    for (const auto& button : caseButtons_)
        if (button->identifier() == id) return button;
    return nullptr;
}

std::shared_ptr<ToolCaseButton> ToolBarViewController::shownButtonFor(const std::string& identifier) const {
    // Finds the button a pop-up should point at. In the compact layout only two cases are on show,
    // so any other case falls back to the drawing button.
    if (!compact_) return buttonFor(identifier);
    for (const auto& button : {compactCase0_, compactCase1_})
        if (button && button->identifier() == identifier) return button;
    return compactCase0_;
}

std::shared_ptr<ToolCaseButton> ToolBarViewController::compactButton(int index) const {
    return index == 0 ? compactCase0_ : compactCase1_;
}

void ToolBarViewController::updateButtonStates() {
    auto screen = this->screen();
    // Everything here is derived afresh from the selection, the ruler and the presenters, so it
    // can be called after any change and as often as needed. The selected case reads Open rather
    // than Selected while the tool chooser slot under its own name is in use.
    for (const auto& button : caseButtons_) {
        if (button->identifier() == "rulers") {
            // Never a selected case: selected while a ruler is set or its bar is open.
            button->setState(isRulerInUse() ? ToolCaseButton::Selected : ToolCaseButton::Normal);
            continue;
        }
        const bool open = screen && screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, button->identifier());
        button->setState(button->identifier() == selected_ ? (open ? ToolCaseButton::Open : ToolCaseButton::Selected)
                                                           : ToolCaseButton::Normal);
    }
    if (floatingCaseButton_) {
        // Shown only while zen mode has put the bar away (a button's state also shows or hides it).
        floatingCaseButton_->setIdentifier(selected_);
        floatingCaseButton_->setState(!compact_ && hiddenForZenMode_ ? ToolCaseButton::Selected : ToolCaseButton::Hidden);
    }
    if (compactCase0_) {
        for (int index : {0, 1}) applyCompactButtonState(index);
    }
    // The compact tool bar depends on the selected case as well, so it is exchanged here; if it
    // already serves the right case, nothing happens.
    updateCompactToolBar();
}

std::string ToolBarViewController::wantedCompactIdentifier(int index) const {
    if (index == 0) return drawing_;
    return isRulerInUse() ? "rulers" : "eraser";
}

void ToolBarViewController::applyCompactButtonState(int index) {
    auto button = compactButton(index);
    // A button in the middle of a swap is left alone. The end of the swap asks for the wanted case
    // again and calls updateButtonStates, so a change that arrives meanwhile is not lost.
    if (!button || swappingCompact_[index]) return;
    const std::string wanted = wantedCompactIdentifier(index);
    // The slide is used only where it can be seen, in the compact layout and in a window;
    // swapCompactButton then sets the state when it ends.
    if (button->identifier() != wanted && compact_ && view()->window()) {
        swapCompactButton(index);
        return;
    }
    // Off screen the case changes at once.
    button->setIdentifier(wanted);
    // The first button is lit while the drawing case is the selected one. The second is lit
    // whenever it shows the rulers, since it shows them only while a ruler is in use, and
    // otherwise when the eraser is selected.
    const bool selected = index == 0 ? selected_ == drawing_ : wanted == "rulers" || selected_ == "eraser";
    button->setState(selected ? ToolCaseButton::Selected : ToolCaseButton::Normal);
}

void ToolBarViewController::swapCompactButton(int index) {
    // Another case on a button: it slides out below the bar with the case it had, takes
    // the new one, and slides back in.
    swappingCompact_[index] = true;
    // placeViews adds this drop to the button's top, so the movement is a plain layout pass run
    // inside the animation block, down here and up again from the completion.
    compactDrop_[index] = kCompactBarHeight;
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    auto layout = [weak] {
        if (auto bar = weak.lock()) bar->view()->layoutIfNeeded();
    };
    view()->setNeedsLayout();
    View::animate(Config::defaultAnimationDuration(), layout, [weak, layout, index](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        // The order counts. With the flag still set, updateButtonStates would skip this button;
        // and with the old identifier still on it, it would find a difference and start another
        // swap.
        bar->swappingCompact_[index] = false;
        bar->compactDrop_[index] = 0;
        // The case wanted by now, which may be later than the one that started the swap.
        bar->compactButton(index)->setIdentifier(bar->wantedCompactIdentifier(index));
        bar->updateButtonStates();
        bar->view()->setNeedsLayout();
        View::animate(Config::defaultAnimationDuration(), layout, nullptr);
    });
}

void ToolBarViewController::updateRulerCaseButton() {
    if (!compactCase1_ || swappingCompact_[1]) return;
    // With the right case on the button no slide can start, so its state is brought up to date
    // within the pass.
    if (compactCase1_->identifier() == wantedCompactIdentifier(1)) {
        applyCompactButtonState(1);
        return;
    }
    // Runs on every layout pass too (the ruler bar opening changes it): the slide starts
    // after the pass rather than inside it.
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    platform::DispatchQueue::main()->async([weak] {
        if (auto bar = weak.lock()) bar->applyCompactButtonState(1);
    });
}

void ToolBarViewController::removeRuler() { setRuler(std::nullopt); }

void ToolBarViewController::setRuler(const std::optional<std::string>& ruler) {
    const auto& current = ToolCase::currentToolCases();
    auto found = current.find("rulers");
    auto currentRulers = found == current.end() ? nullptr : std::dynamic_pointer_cast<RulerCase>(found->second);
    UserInfo info;
    // Read before the loop below overwrites it. Either key is left out when there is no such
    // ruler, so a notification without "kNewRuler" means that the ruler was taken away.
    if (currentRulers && currentRulers->currentRuler) info["kOldRuler"] = *currentRulers->currentRuler;
    if (ruler) info["kNewRuler"] = *ruler;
    // Both display layouts' sets hold the ruler case, so the ruler changes in both.
    for (const auto* cases : {&ToolCase::iPadToolCases(), &ToolCase::iPhoneToolCases()})
        if (auto it = cases->find("rulers"); it != cases->end())
            if (auto rulers = std::dynamic_pointer_cast<RulerCase>(it->second)) rulers->currentRuler = ruler;
    // Posted after both sets hold the new value, so a listener that reads the ruler case finds the
    // change already made.
    NotificationCenter::defaultCenter().post(kRulerDidChangeNotification, this, std::move(info));
    auto screen = this->screen();
    // Setting a ruler only records and announces it. Taking it away also disables it on the canvas
    // and closes the four panels that belong to it.
    if (!ruler && screen) {
        screen->rulers().disableRuler();
        for (const auto& kind : {CanvasPanelKinds::rulerBar, CanvasPanelKinds::rulerOverlay, CanvasPanelKinds::rulerGuide,
                                 CanvasPanelKinds::rulerOptions})
            screen->presenters().dismiss(kind, {}, true);
    }
    updateButtonStates();
}

std::string ToolBarViewController::compactToolBarIdentifier() const {
    // The fill group is narrowed to the fill case in use: with "fill" selected and a pattern as
    // its case, this gives "pattern" and so the pattern tool bar. If there is no such case the
    // selection is used as it is.
    if (selected_ != "fill") return selected_;
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find("fill");
    return it == cases.end() || !it->second ? selected_ : it->second->identifier();
}

void ToolBarViewController::updateCompactToolBar() {
    // The empty name stands for no tool bar, as in the column layout. The bar is rebuilt only when
    // the name differs, which matters because updateButtonStates comes through here each time.
    const std::string identifier = compact_ ? compactToolBarIdentifier() : std::string();
    if (compactToolBar_ && compactToolBar_->identifier() == identifier) return;
    if (compactToolBar_) {
        // The removal goes in this order: the child is told it is leaving, its view comes out, and
        // only then is it detached from its parent.
        compactToolBar_->willMoveToParentViewController(nullptr);
        compactToolBar_->view()->removeFromSuperview();
        compactToolBar_->removeFromParentViewController();
        compactToolBar_.reset();
    }
    if (identifier.empty() || !compactBar_) return;
    auto tools = std::dynamic_pointer_cast<CompactToolBarViewController>(
        ToolChooserViewController::toolChooserViewControllerWithIdentifier(identifier, false));
    // A case with no compact tool bar leaves the pointer empty, and placeViews then counts no
    // width for the tools.
    if (!tools) return;
    tools->setPreferredSizeClass("compact");
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    tools->presentCompactPanel = [weak](const std::string&, const std::shared_ptr<View>& sourceView) {
        if (auto bar = weak.lock()) bar->openToolPanel(bar->selected_, sourceView, true);
    };
    tools->optionsDidChange = [weak] {
        // Validate, cancel or settings coming or going changes the tool bar's natural width, and
        // with it the width and place of the whole compact bar.
        if (auto bar = weak.lock(); bar && bar->isViewLoaded()) bar->view()->setNeedsLayout();
    };
    addChildViewController(tools);
    compactBar_->addSubview(tools->view());
    tools->didMoveToParentViewController(self<ToolBarViewController>());
    compactToolBar_ = tools;
    // Asked for once the pointer is stored, because placeViews gives the tool bar a frame only if
    // it finds it there.
    view()->setNeedsLayout();
}

bool ToolBarViewController::isRulerInUse() const {
    auto screen = this->screen();
    // An open ruler bar counts as a ruler in use even before any ruler has been chosen.
    if (screen && screen->presenters().isPresenting(CanvasPanelKinds::rulerBar)) return true;
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find("rulers");
    auto rulers = it == cases.end() ? nullptr : std::dynamic_pointer_cast<RulerCase>(it->second);
    return rulers && rulers->currentRuler.has_value();
}

// ---- selection

void ToolBarViewController::showCaseChosenElsewhere(const std::string& identifier) {
    // Marks a choice made elsewhere. Unlike selectCase it posts nothing and loads no tool. The
    // rulers are never a selection, and a fill of any kind is shown on the fill button.
    const std::string id = isFillIdentifier(identifier) ? "fill" : identifier;
    if (id == selected_ || id == "rulers" || !isViewLoaded()) return;
    selected_ = id;
    updateButtonStates();
    view()->setNeedsLayout();
}

void ToolBarViewController::selectCase(const std::string& identifier) {
    if (identifier == "rulers") return;
    const std::string old = selected_;
    // Changed before the panels are closed below. In zen mode childViewControllerWasDismissed
    // compares the closing panel's case with this one; with the old case still here, switching
    // cases would slide the column away.
    selected_ = identifier;
    const auto& cases = ToolCase::currentToolCases();
    // Only a drawing case moves `drawing_`. Going from "pen" to "eraser" leaves "pen" here, and
    // that is where useDrawingTool returns and what the first compact button goes on showing.
    if (auto it = cases.find(identifier); it != cases.end() && it->second->isDrawingToolCase()) drawing_ = identifier;
    auto screen = this->screen();
    if (screen && old != identifier) {
        // On the compact bar the ruler bar stands where the case's tools go.
        if (compact_ && screen->presenters().isPresenting(CanvasPanelKinds::rulerBar))
            screen->presenters().dismiss(CanvasPanelKinds::rulerBar, {}, true);
        screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, true);
        screen->presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
        // The settings of the case left behind go with it.
        screen->presenters().dismiss(CanvasPanelKinds::toolSettings, "panel", true);
        screen->presenters().dismiss(CanvasPanelKinds::toolSettings, "sliderspopup", true);
    }
    updateButtonStates();
    if (old != identifier) {
        UserInfo info;
        // The cases themselves are sent, not their names. A name that is not in the current set,
        // or an empty old one, leaves its key out.
        if (auto it = cases.find(identifier); it != cases.end()) info["kNewToolCase"] = it->second;
        if (auto it = cases.find(old); !old.empty() && it != cases.end()) info["kOldToolCase"] = it->second;
        NotificationCenter::defaultCenter().post(kToolCaseDidChangeNotification, this, std::move(info));
    }
    if (!screen) {
        // With no screen there is no tool to load, so the choice is recorded directly and a canvas
        // can pick it up later.
        ToolCase::setCurrentToolCaseIdentifier(identifier);
        return;
    }
    // Selecting the same case again loads nothing, unless the recorded case has come to differ
    // from the one the bar shows.
    if (old != identifier || ToolCase::currentToolCaseIdentifier() != identifier) screen->tools().selectToolCase(identifier);
    // The cutter is not drawn with like the others: its bubble says how, once.
    if (identifier == "cutter" && old != identifier)
        ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "canvas.cutter", nullptr);
}

void ToolBarViewController::setFillCase(const std::shared_ptr<ToolCase>& fillCase) {
    // Changes which fill the group holds, not which case is selected. The notification carries no
    // old case, and the update at the end exchanges the compact tool bar if the fill group is
    // selected.
    ToolCase::setFillCase(fillCase);
    UserInfo info;
    if (fillCase) info["kNewToolCase"] = fillCase;
    NotificationCenter::defaultCenter().post(kToolCaseDidChangeNotification, this, std::move(info));
    updateButtonStates();
}

void ToolBarViewController::viewDidAppear(bool animated) {
    CanvasChildViewController::viewDidAppear(animated);
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find(selected_);
    if (selected_.empty() || it == cases.end()) return;
    // Announces the selected case again each time the view appears, with no old case and without
    // loading a tool. An empty or unknown selection is not announced.
    NotificationCenter::defaultCenter().post(kToolCaseDidChangeNotification, this, {{"kNewToolCase", it->second}});
}

void ToolBarViewController::longPressCase(const std::string& identifier) {
    auto screen = this->screen();
    if (!screen || identifier == "rulers") return;
    // Selecting must come first: a change of case closes the sliders pop-up, so one opened before
    // it would vanish at once. A long press on the case already selected changes nothing there and
    // simply toggles the pop-up.
    selectCase(identifier);
    ToolSettingsCanvasPresenter::toggleToolSettings(*screen, "sliderspopup", shownButtonFor(identifier));
}

void ToolBarViewController::eraseLayer() {
    auto screen = this->screen();
    if (!screen) return;
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    screen->editing().presentLayerErasureWithCompletionHandler([weak](bool erased) {
        // A layer that was really erased brings the drawing case back; if the user backs out, the
        // case stays as it is.
        if (auto bar = weak.lock(); bar && erased) bar->useDrawingTool();
    });
}

void ToolBarViewController::useDrawingTool() {
    if (selected_ != drawing_) selectCase(drawing_);
}

void ToolBarViewController::toggleSettingsBar() {
    if (auto screen = this->screen()) ToolSettingsCanvasPresenter::toggleToolSettings(*screen, "bar", slidersButton_);
}

void ToolBarViewController::tapCase(const std::string& identifier) {
    // A tap on another case selects it, and a tap on the selected one toggles its panel. The
    // rulers stand apart, because their button never becomes the selection.
    auto screen = this->screen();
    if (identifier == "rulers") {
        // The ruler button closes the ruler bar and takes the ruler away, or opens the bar.
        if (screen && screen->presenters().isPresenting(CanvasPanelKinds::rulerBar)) setRuler(std::nullopt);
        else if (screen) presentRulerPanelHook()(*screen, buttonFor("rulers"));
        return;
    }
    if (identifier != selected_) {
        selectCase(identifier);
        return;
    }
    if (!pencilInteraction_) toggleToolPanel();
}

void ToolBarViewController::toggleEraser() {
    // Leaving the eraser goes to the drawing case that ToolCase has recorded.
    selectCase(selected_ == "eraser" ? ToolCase::currentDrawingToolCaseIdentifier() : std::string("eraser"));
}

bool ToolBarViewController::selectEraser() {
    // The calls around the change mark it as the pen's doing, which keeps a tools panel from
    // opening in its wake. As this toggles, the same call both takes up the eraser and puts it
    // down; pencilEndDidChange relies on that.
    beginPencilInteraction();
    toggleEraser();
    endPencilInteraction();
    return true;
}

bool ToolBarViewController::selectPreviousToolCase() {
    const std::string previous = ToolCase::previousToolCaseIdentifier();
    // A fill case comes back as the fill group, the case the bar shows.
    const std::string target = isFillIdentifier(previous) ? "fill" : previous;
    const std::string current = isFillIdentifier(selected_) ? "fill" : selected_;
    // Both sides are folded to the fill group before they are compared. With "fill" selected and
    // "text" as the previous case there is nowhere to go, and false is returned; from "pen" with
    // "pattern" before it, the fill group is selected.
    if (target.empty() || target == current || !ToolCase::currentToolCases().count(target)) return false;
    beginPencilInteraction();
    selectCase(target);
    endPencilInteraction();
    return true;
}

bool ToolBarViewController::isDisplayedForPencil() const {
    auto screen = this->screen();
    return screen && screen->view()->window();
}

void ToolBarViewController::pencilDidTap() {
    auto screen = this->screen();
    const std::string& action = PencilWatch::shared().preferredTapAction();
    // Stays false for showing the palette and for any action not named below, so that the message
    // appears only after a real change of case.
    bool switched = false;
    if (action == PencilWatch::kPreferredTapActionSwitchEraser) switched = selectEraser();
    else if (action == PencilWatch::kPreferredTapActionSwitchPrevious) switched = selectPreviousToolCase();
    else if (action == PencilWatch::kPreferredTapActionShowColorPalette && screen) presentColorPaletteHook()(*screen);
    if (switched) announcePencilSwitch();
}

void ToolBarViewController::pencilEndDidChange(bool eraser) {
    if (eraser) {
        // An eraser chosen by hand is already in place, so the flag stays off and turning the pen
        // back later leaves the eraser selected.
        if (selected_ == "eraser") return;
        selectEraser();
        erasingWithPenEnd_ = true;
    } else {
        // Goes back only if the pen's end brought the eraser and it is still selected. If another
        // case was picked meanwhile, that choice stands, and the flag is cleared all the same.
        const bool back = erasingWithPenEnd_ && selected_ == "eraser";
        erasingWithPenEnd_ = false;
        if (!back) return;
        selectEraser();
    }
    announcePencilSwitch();
}

void ToolBarViewController::announcePencilSwitch() {
    auto screen = this->screen();
    if (!screen) return;
    // The case of the tool now loaded, as its name reads: "pen" shows Pen.
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find(selected_);
    // For the fill group this gives the fill in use, so the message names a pattern or a text
    // rather than the group.
    const std::string identifier = it != cases.end() && it->second ? it->second->identifier() : selected_;
    std::string title = identifier;
    bool wordStart = true;
    for (char& c : title) {
        // The cast is needed because toupper and tolower are undefined for negative values, which
        // a plain char can hold. Only a space begins a new word: "two words" becomes "Two Words".
        c = wordStart ? char(std::toupper(static_cast<unsigned char>(c))) : char(std::tolower(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
    }
    const std::string image = it != cases.end() && it->second ? it->second->normalImageNameForVerticalDisplay(true) : "";
    if (screen->feedback().presentToast) screen->feedback().presentToast(title, image);
}

void ToolBarViewController::tapCompactDrawingCase() {
    // The first tap returns to the drawing case from the eraser or a fill; only a tap while it is
    // already selected opens the panel of cases.
    if (selected_ != drawing_) selectCase(drawing_);
    else toggleCompactCasePanel();
}

void ToolBarViewController::openToolPanel(const std::string& identifier, const std::shared_ptr<View>& sourceView,
                                          bool compact) {
    auto screen = this->screen();
    if (!screen) return;
    // Does not close what is already open; the callers do that first. The fills leave here for
    // their own hook, and a case without a panel of its own ends the call quietly.
    if (isFillIdentifier(identifier)) {
        presentFillPanelHook()(*screen, sourceView);
        return;
    }
    const auto& cases = ToolCase::currentToolCases();
    auto it = cases.find(identifier);
    if (it == cases.end()) return;
    auto panel = std::dynamic_pointer_cast<ToolPanelViewController>(
        ToolChooserViewController::toolChooserViewControllerWithIdentifier(identifier, true));
    if (!panel) return;
    // Its size class follows this window rather than the display's default.
    panel->setPreferredSizeClass(compact ? "compact" : "regular");
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    // The compact slot has no key, so it is the same one whatever the case. The regular slot is
    // keyed by the case, which lets updateButtonStates ask whether that very panel is open.
    const CanvasPanelSlot slot = compact ? CanvasPanelSlot{CanvasPanelKinds::compactPanel, {}}
                                         : CanvasPanelSlot{CanvasPanelKinds::toolChooser, identifier};
    panel->dismissRequested = [weak, slot] {
        if (auto bar = weak.lock(); bar && bar->screen()) bar->screen()->presenters().dismiss(slot.kind, slot.key, true);
    };
    auto presenter = CanvasChildPresenter::presenter<ToolChooserPresenter>(screen, panel, slot, sourceView);
    // The presenter's sizes are set before present() is called, so that they are there when the
    // panel is put on screen.
    presenter->compact = compact;
    presenter->barWidth = kBarWidth;
    presenter->bottomMargin = kCompactBarHeight;
    screen->presenters().present(presenter, true);
    updateButtonStates();
}

void ToolBarViewController::toggleToolPanel() {
    auto screen = this->screen();
    if (!screen) return;
    if (compact_) {
        // This comes back here by way of `presentCompactPanel`, which calls openToolPanel with the
        // tool button as its source. The compact bar's own toggling of panels is reused that way.
        if (compactToolBar_) compactToolBar_->tool();
        return;
    }
    if (screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, selected_)) {
        screen->presenters().dismiss(CanvasPanelKinds::toolChooser, selected_, true);
        updateButtonStates();
        return;
    }
    // What remains in this slot is another case's panel. It goes without animation, since the new
    // one takes its place at once.
    screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, false);
    screen->presenters().dismiss(CanvasPanelKinds::toolSettings, "panel", true);
    openToolPanel(selected_, buttonFor(selected_), false);
}

void ToolBarViewController::toggleCompactCasePanel() {
    auto screen = this->screen();
    if (!screen) return;
    // The slot may hold the tools of a case instead of this panel; a tap closes either, and a
    // second tap is needed to open the cases.
    if (screen->presenters().isPresenting(CanvasPanelKinds::compactPanel)) {
        screen->presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
        return;
    }
    auto panel = CompactCasePanelViewController::make(selected_);
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    panel->casePicked = [weak](const std::string& identifier, const std::shared_ptr<View>& button) {
        auto bar = weak.lock();
        if (!bar || !bar->screen()) return;
        // Closed before anything else is done, because the tools panel that may open at the end
        // uses this same slot.
        bar->screen()->presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
        if (identifier == "rulers") {
            // The ruler button takes a ruler in use away, else opens the ruler bar.
            if (bar->isRulerInUse()) bar->removeRuler();
            else presentRulerPanelHook()(*bar->screen(), button);
            bar->updateButtonStates();
            return;
        }
        // Read before selectCase changes it. Tapping the case that was already selected therefore
        // just closes the panel.
        const std::string old = bar->selected_;
        bar->selectCase(identifier);
        // A case picked here is picked for its tools: they come up at once, unless the
        // eraser is on either side of the change (it has no tools to pick) or the pen
        // switched the case.
        if (bar->compact_ && bar->selected_ != old && !bar->pencilInteraction_ && bar->selected_ != "eraser" &&
            old != "eraser")
            bar->openToolPanel(bar->selected_, bar->compactToolBar_ ? bar->compactToolBar_->toolButton() : nullptr, true);
    };
    auto presenter = CanvasChildPresenter::presenter<ToolChooserPresenter>(
        screen, panel, {CanvasPanelKinds::compactPanel, {}}, compactCase0_);
    presenter->compact = true;
    presenter->bottomMargin = kCompactBarHeight;
    screen->presenters().present(presenter, true);
}

void ToolBarViewController::toggleToolSettings() {
    auto screen = this->screen();
    if (!screen) return;
    if (compact_) {
        if (compactToolBar_) compactToolBar_->settings();
        return;
    }
    if (screen->presenters().isPresenting(CanvasPanelKinds::toolSettings, "panel")) {
        screen->presenters().dismiss(CanvasPanelKinds::toolSettings, "panel", true);
        return;
    }
    screen->presenters().dismiss(CanvasPanelKinds::compactPanel, {}, true);
    // Tools and settings take turns: this closes the tools before opening the settings, and
    // toggleToolPanel closes the settings before opening the tools.
    screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, true);
    ToolSettingsCanvasPresenter::presentToolSettings(*screen, "panel", settingsButton_);
}

void ToolBarViewController::childViewControllerWasPresented(const std::shared_ptr<ViewController>&) {
    updateButtonStates();
}

void ToolBarViewController::childViewControllerWasDismissed(const std::shared_ptr<ViewController>& child) {
    updateButtonStates();
    // In zen mode the bar came out for the selected case's tools, and goes with them.
    auto screen = this->screen();
    // Not while a finger holds the bar: the pan decides where it goes.
    if (!screen || compact_ || isHidden() || panning_ || !screen->chrome().isZenModeEnabled()) return;
    std::string identifier;
    // The child's type tells whose panel it was. Any other child leaves the name empty, and the
    // column stays where it is.
    if (auto panel = std::dynamic_pointer_cast<ToolPanelViewController>(child); panel && panel->toolCase())
        identifier = panel->toolCase()->identifier();
    else if (std::dynamic_pointer_cast<FillToolPanelViewController>(child))
        identifier = "fill";
    const std::string selected = isFillIdentifier(selected_) ? "fill" : selected_;
    // A panel that closed because another case was chosen no longer matches the selection, so the
    // column stays out for the new case.
    if (identifier.empty() || identifier != selected) return;
    // Set before the states are updated, so that the floating button appears as the column leaves.
    hiddenForZenMode_ = true;
    updateButtonStates();
    setHidden(true, true, false);
}

// ---- keys

std::vector<std::shared_ptr<KeyCommand>> ToolBarViewController::keyCommands() {
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    auto command = [&](const std::string& input, const std::string& title, std::function<void(ToolBarViewController&)> action) {
        return ResponderUtils::keyCommandWithInput(input, 0, title, [weak, action](KeyCommand&) {
            if (auto bar = weak.lock()) action(*bar);
        });
    };
    std::vector<std::shared_ptr<KeyCommand>> commands;
    for (const auto& look : toolBarCaseLooks()) {
        // Copied, because the actions below outlive this loop. The key of the selected case
        // toggles its panel and any other key selects its case, while the eraser's key switches
        // between erasing and drawing.
        const std::string id = look.identifier;
        if (id == "eraser") {
            commands.push_back(command(look.key, "Eraser", [](ToolBarViewController& b) { b.toggleEraser(); }));
        } else if (id == "rulers") {
            commands.push_back(command(look.key, look.title, [](ToolBarViewController& b) { b.tapCase("rulers"); }));
        } else {
            commands.push_back(command(look.key, look.title, [id](ToolBarViewController& b) {
                if (b.selected_ == id) b.toggleToolPanel();
                else b.selectCase(id);
            }));
        }
    }
    commands.push_back(command("[", "Smaller tool", [](ToolBarViewController& b) { b.stepToolSize(-1); }));
    commands.push_back(command("]", "Larger tool", [](ToolBarViewController& b) { b.stepToolSize(1); }));
    return commands;
}

void ToolBarViewController::stepToolSize(int direction) {
    auto screen = this->screen();
    if (!screen) return;
    // The setting of the loaded tool comes first and the size kept by the canvas tools second;
    // with neither, the key does nothing. A step up from 0.98 would give 1.03 and is held at 1.
    std::optional<double> size;
    if (screen->tools().toolSettings) size = screen->tools().toolSettings->value("size");
    if (!size) size = screen->tools().toolSize();
    if (!size) return;
    screen->tools().setToolSize(std::clamp(*size + direction * kSizeStep, 0.0, 1.0));
}

// ---- the canvas

void ToolBarViewController::canvasStateDidChange(EngineCanvas* canvas, int32_t state) {
    // Pattern previews compete for the engine lock: they wait while the canvas works.
    const bool idle = CanvasView::isIdle(state);
    // At rest the dry button may have come or gone beside the compact bar.
    if (idle && compact_ && isViewLoaded()) view()->setNeedsLayout();
    // The stored canvas doubles as the mark that the previews are paused. A row of busy states
    // pauses them once, and the first idle state resumes them once, with the same pointer that
    // paused them.
    if (!idle && !pausedCanvas_) {
        pausedCanvas_ = canvas;
        PatternPreviewManager::sharedManager().pause(canvas);
    } else if (idle && pausedCanvas_) {
        PatternPreviewManager::sharedManager().resume(pausedCanvas_);
        pausedCanvas_ = nullptr;
    }
}

void ToolBarViewController::canvasWasDestroyed(EngineCanvas*) {
    // A canvas destroyed while busy reports no idle state afterwards, so the pause is lifted here;
    // otherwise the previews would stay paused and the pointer would outlive its canvas.
    if (!pausedCanvas_) return;
    PatternPreviewManager::sharedManager().resume(pausedCanvas_);
    pausedCanvas_ = nullptr;
}

// ---- the slide

void ToolBarViewController::setHidden(bool hidden, bool animated, bool forceOpenPanel) {
    // Skipped only if the column is in the wanted state and at rest at one end. A column left
    // between the ends, as by a pan, is still sent the rest of the way.
    if (hidden == isHidden() && (leadingOffset_ == 0 || leadingOffset_ == hiddenLeadingOffset())) return;
    slide(hidden, animated, true, forceOpenPanel);
}

void ToolBarViewController::slide(bool hidden, bool animated, bool notify, bool forceOpenPanel) {
    auto& center = NotificationCenter::defaultCenter();
    if (notify) center.post(hidden ? kWillHideNotification : kWillShowNotification, this);
    // The offset takes its final value at once, and the animation only lets the layout catch up. A
    // layout pass from elsewhere during the slide therefore places the column at its end position,
    // not at the old one.
    leadingOffset_ = hidden ? hiddenLeadingOffset() : 0;
    std::weak_ptr<ToolBarViewController> weak = self<ToolBarViewController>();
    auto completion = [weak, hidden, notify, forceOpenPanel, animated](bool) {
        auto bar = weak.lock();
        if (!bar) return;
        auto screen = bar->screen();
        // Back on screen: the selected case's panel opens when asked to, or when its kind
        // of panel comes back with the bar (a drawing case's tools do, the fills do not).
        const std::string identifier = isFillIdentifier(bar->selected_) ? "fill" : bar->selected_;
        if (!hidden && screen && !identifier.empty() &&
            (forceOpenPanel || ToolChooserViewController::identifierShouldBePresentedOnToolCaseChooserAppearing(identifier)) &&
            !screen->presenters().isPresenting(CanvasPanelKinds::toolChooser, identifier)) {
            // The settings panel and the sliders pop-up make way first, so the case's tools do not
            // open on top of them.
            screen->presenters().dismiss(CanvasPanelKinds::toolSettings, "panel", animated);
            screen->presenters().dismiss(CanvasPanelKinds::toolSettings, "sliderspopup", animated);
            bar->openToolPanel(bar->selected_, bar->buttonFor(bar->selected_), false);
        }
        // A ruler in use brings its bar back too.
        if (!hidden && screen && bar->isRulerInUse() && !screen->presenters().isPresenting(CanvasPanelKinds::rulerBar))
            presentRulerPanelHook()(*screen, bar->buttonFor("rulers"));
        bar->updateButtonStates();
        if (notify)
            NotificationCenter::defaultCenter().post(hidden ? kDidHideNotification : kDidShowNotification, bar.get());
    };
    // With no view there is nothing to move, but the completion still runs, so a listener told of
    // the start is also told of the end.
    if (!isViewLoaded()) return completion(true);
    view()->setNeedsLayout();
    if (!animated) {
        view()->layoutIfNeeded();
        return completion(true);
    }
    View::animate(Config::defaultAnimationDuration(), [weak] {
        if (auto bar = weak.lock()) bar->view()->layoutIfNeeded();
    }, completion);
}

double ToolBarViewController::pan(GestureState state, double translation, double velocity) {
    auto screen = this->screen();
    if (state == GestureState::Began) {
        hiddenAtPanStart_ = isHidden();
        // Set before the panels below are dismissed: in zen mode the selected case's panel closing
        // would otherwise slide the column away while a finger holds it.
        panning_ = true;
        if (screen) {
            screen->presenters().dismiss(CanvasPanelKinds::toolSettings, "panel", true);
            screen->presenters().dismiss(CanvasPanelKinds::toolSettings, "sliderspopup", true);
            screen->presenters().dismissKind(CanvasPanelKinds::toolChooser, true);
        }
    }
    if (state == GestureState::Began || state == GestureState::Changed) {
        // The translation is what the finger has moved since the last call, so it is added to the
        // present offset. From -20 a translation of -10 gives -30 and returns 0, provided the
        // hidden offset lies further out than that.
        const double wanted = leadingOffset_ + translation;
        const double applied = std::clamp(wanted, hiddenLeadingOffset(), 0.0);
        leadingOffset_ = applied;
        if (isViewLoaded()) {
            view()->setNeedsLayout();
            view()->layoutIfNeeded();
        }
        // Beyond either end the finger keeps the rest, so turning back moves the bar at once.
        return wanted - applied;
    }
    if (state != GestureState::Ended && state != GestureState::Cancelled) return 0;
    panning_ = false;
    // The velocity counts as one more second of travel. Suppose the hidden offset were -60: let go
    // at -20 with a velocity of -100, the column would reach -120 and hides; at rest it stays at
    // -20 and comes back.
    const bool hide = leadingOffset_ + velocity < hiddenLeadingOffset();
    // The slide runs even when the column returns to where the pan began, since it may stand part
    // of the way. It is announced only if the outcome differs from the state at the start.
    slide(hide, true, hide != hiddenAtPanStart_, false);
    if (screen) {
        // Comes after the slide has set the final offset, so a zen mode notification that follows
        // finds the column already on its way and need not start a second slide.
        screen->chrome().setZenModeEnabled(hide);
        // The user found the slide: its bubbles are done with.
        const char* bubble = hide ? "canvas.hide-tools" : "canvas.show-tools";
        if (auto& info = HelpServices::shared().helpBubbleInfo)
            if (auto counter = std::dynamic_pointer_cast<StoredHelpBubbleCounter>(info(bubble))) counter->info()->disable();
        ViewControllerUtils::dismissHelpBubbleWithIdentifier(*screen, bubble);
    }
    return 0;
}

}  // namespace lumigra
