#pragma once

// The tool bars of the drawing screen, one child screen over the canvas. On a wide window
// it is the tool bar: a column at the leading edge with one button per tool case, the
// fill group and the rulers, and the settings button. A tap selects a case and loads its
// tool; a tap on the selected case opens (or closes) the panel of its tools. On a window
// narrower than 600 points (a vertical display) it is the compact bar at the bottom: the
// current drawing case and the eraser (the ruler button while a ruler is in use: a tap
// takes the ruler away), then the compact tool bar of the selected case (its tools,
// settings, and validate or cancel where they apply); a tap on the selected drawing case
// opens the panel of every case. The layout follows the window as it is resized.
//
// On either bar a long press on a case opens its two sliders and blending beside it (on
// the compact bar, above it), a double tap asks to erase the layer; on the tool bar the
// sliders button under the settings button shows size and opacity in a column along the
// right edge. Picking the cutter shows its help bubble the first time.
//
// The tool bar slides away (zen mode, or a flick towards the edge) and back (a drag from
// the strip it leaves at the edge); coming back it brings the selected drawing case's
// tools and the ruler bar of a ruler in use, and in zen mode it goes again once the
// selected case's panel closes.
//
// A new stylus or finger action loads the tool again, into the slots they now give it.
//
// The rulers and the fill group open panels of their own modules: they are the two hooks
// below, which the app points at those modules' entries at launch.

#include "canvas/presenters/CanvasChildViewController.h"
#include "canvas/tools/ToolCase.h"
#include "platform/foundation/Hook.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/input/GestureRecognizer.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

namespace platform {
class KeyCommand;
class View;
}  // namespace platform

class CompactToolBarViewController;
class PassthroughFrameView;
class ToolCaseButton;

class ToolBarViewController : public CanvasChildViewController {
public:
    static constexpr double kBarWidth = 60;
    static constexpr double kCompactBarHeight = 62;

    // Adds the bars to a canvas screen (once, as its view loads).
    static std::shared_ptr<ToolBarViewController> install(CanvasViewController& screen);
    // The bars of a screen, if installed.
    static std::shared_ptr<ToolBarViewController> toolBarOf(const CanvasViewController& screen);

    using PanelHook = platform::Hook<void(CanvasViewController& screen, const std::shared_ptr<platform::View>& sourceView)>;
    // The ruler button (nothing until the rulers install theirs).
    static PanelHook& presentRulerPanelHook();
    // A second tap on the fill group (nothing until the fills install theirs).
    static PanelHook& presentFillPanelHook();

    std::string className() const override { return "ToolBarViewController"; }

    // The selected case (or "fill"), and the last drawing case.
    const std::string& selectedIdentifier() const { return selected_; }
    const std::string& drawingIdentifier() const { return drawing_; }
    // Selects a case and loads its tool; panels of other cases close.
    void selectCase(const std::string& identifier);
    // A case chosen elsewhere (a fill chosen in the panel its key opened) and loaded by
    // the screen: the bar only shows it selected, with its compact tools.
    void showCaseChosenElsewhere(const std::string& identifier);
    // A tap on a case's button of the tool bar (a second tap opens its panel).
    void tapCase(const std::string& identifier);
    // The eraser, or back to the drawing case when the eraser is selected.
    void toggleEraser();
    // Opens or closes the panel of the selected case's tools (fill: the fill panel).
    void toggleToolPanel();
    void toggleToolSettings();
    // A long press on a case: selects it and opens (or closes) its two sliders and
    // blending beside the button.
    void longPressCase(const std::string& identifier);
    // A double tap on a case: asks to erase the layer; once erased, back to drawing.
    void eraseLayer();
    // Back to the last drawing case, unless it is selected.
    void useDrawingTool();

    // Every change of the selected case is announced, the bar as object, with
    // {"kNewToolCase": the new case, "kOldToolCase": the one before, when there was one}
    // (shared_ptr<ToolCase> values).
    static constexpr const char* kToolCaseDidChangeNotification = "ToolCaseChooserToolCaseDidChangeNotification";
    // The fill case the fill group stands for now (the fill panel's case buttons): also
    // announced, with only {"kNewToolCase": the fill case}.
    void setFillCase(const std::shared_ptr<ToolCase>& fillCase);
    // The pencil's double tap. The eraser, or from the eraser back to the stored drawing
    // case; answers true (the case changed).
    bool selectEraser();
    // Back to the case chosen before the current one; false when that is the current one
    // (or there was none), and nothing changes.
    bool selectPreviousToolCase();
    // The pen's own gestures. A tap on it (its side button) does what the preferred tap
    // action says: the eraser (selectEraser), the previous case (selectPreviousToolCase) or
    // the colour picker; a case switch is named in a toast. Turning the pen to its eraser
    // end selects the eraser, and turning it back to the tip returns to the case it left,
    // unless the user chose another case meanwhile.
    void pencilDidTap();
    void pencilEndDidChange(bool eraser);
    using ScreenHook = platform::Hook<void(CanvasViewController& screen)>;
    // The pen's tap that shows the colour picker (nothing until the colours install theirs).
    static ScreenHook& presentColorPaletteHook();
    // While the pencil switches cases no panel opens.
    void beginPencilInteraction() { pencilInteraction_ = true; }
    void endPencilInteraction() { pencilInteraction_ = false; }
    bool isInPencilInteraction() const { return pencilInteraction_; }
    // The sliders button: the column of size and opacity along the right edge.
    void toggleSettingsBar();
    const std::shared_ptr<platform::View>& slidersButton() const { return slidersButton_; }
    // The compact bar's first button: selects the drawing case, or when it is selected
    // opens the panel of every case.
    void tapCompactDrawingCase();
    void toggleCompactCasePanel();

    bool isCompact() const { return compact_; }
    // Zen mode puts the tool bar away: a floating button of the selected case stands in
    // its place, and a tap on it brings the bar back with the case's tools open.
    void setBarHiddenForZenMode(bool hidden);
    bool isBarHiddenForZenMode() const { return hiddenForZenMode_; }
    const std::shared_ptr<ToolCaseButton>& floatingCaseButton() const { return floatingCaseButton_; }
    void showBarFromFloatingButton();
    // Follows the window: the compact bar below 600 points, the tool bar above.
    void updateForDisplay();
    std::shared_ptr<ToolCaseButton> buttonFor(const std::string& identifier) const;
    std::shared_ptr<ToolCaseButton> compactButton(int index) const;
    // The button of a case on the bar now shown (the compact bar's drawing-case button
    // for a case it does not hold).
    std::shared_ptr<ToolCaseButton> shownButtonFor(const std::string& identifier) const;
    // The compact tool bar of the selected case (none on a wide window).
    const std::shared_ptr<CompactToolBarViewController>& compactToolBar() const { return compactToolBar_; }
    // The compact bar's ruler button: the ruler goes, the eraser comes back.
    void removeRuler();
    // Makes a ruler (by identifier) the rulers' current one, or none: announced with the
    // bar as object, {"kOldRuler": the one before, when there was one; "kNewRuler": the new
    // one, when there is one} (strings). With none the ruler's panels close.
    static constexpr const char* kRulerDidChangeNotification = "ToolCaseChooserRulerDidChangeNotification";
    void setRuler(const std::optional<std::string>& ruler);
    const std::shared_ptr<platform::View>& settingsButton() const { return settingsButton_; }
    const std::shared_ptr<platform::View>& regularBar() const { return regularBar_; }
    const std::shared_ptr<platform::View>& compactBar() const { return compactBar_; }
    // ---- the slide of the tool bar (wide windows): visible at offset 0, hidden at minus
    // its width, anywhere between while a finger pans it.
    static constexpr const char* kWillShowNotification = "ToolCaseChooserWillShowNotification";
    static constexpr const char* kWillHideNotification = "ToolCaseChooserWillHideNotification";
    static constexpr const char* kDidShowNotification = "ToolCaseChooserDidShowNotification";
    static constexpr const char* kDidHideNotification = "ToolCaseChooserDidHideNotification";
    double leadingOffset() const { return leadingOffset_; }
    static double hiddenLeadingOffset() { return -kBarWidth; }
    bool isHidden() const { return leadingOffset_ < 0; }
    void hide(bool animated = true) { setHidden(true, animated, false); }
    void show(bool animated = true) { setHidden(false, animated, false); }
    // Nothing when the bar already is so; otherwise slides, announced.
    void setHidden(bool hidden, bool animated, bool forceOpenPanel);
    // The slide itself: the will and did notifications (with `notify`) around it; once
    // shown, the selected case's panel opens when asked to (`forceOpenPanel`).
    void slide(bool hidden, bool animated, bool notify, bool forceOpenPanel);
    // A pan of the bar, its horizontal translation since the last call and its velocity
    // (points per second): the bar follows the finger, and at the end slides to the side
    // that offset plus velocity points to, zen mode following. Answers the part of the
    // translation not applied (beyond either end), left for the next call.
    double pan(platform::GestureState state, double translation, double velocity);

    // The keys: one per case, "[" and "]" for the size.
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands();
    // The size of the loaded tool, one step smaller or larger.
    void stepToolSize(int direction);

    void loadView() override;
    // Coming on screen, the bar announces its case ({"kNewToolCase"} only).
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // The pattern previews wait while the canvas is busy.
    void canvasStateDidChange(EngineCanvas* canvas, int32_t state) override;
    void canvasWasDestroyed(EngineCanvas* canvas) override;
    void childViewControllerWasDismissed(const std::shared_ptr<platform::ViewController>& child) override;
    void childViewControllerWasPresented(const std::shared_ptr<platform::ViewController>& child) override;

private:
    ToolBarViewController() = default;
    friend class platform::ViewController;
    std::shared_ptr<CanvasViewController> screen() const;
    void updateButtonStates();
    // The pen acts on the screen the user sees, not on one in the background.
    bool isDisplayedForPencil() const;
    // The toast that names the case a pen gesture switched to.
    void announcePencilSwitch();
    // The compact bar's second button: the ruler button while a ruler is in use, else the eraser.
    void updateRulerCaseButton();
    // What a compact button should show: the drawing case on the first, the ruler (while
    // one is in use or its bar is open) or the eraser on the second.
    std::string wantedCompactIdentifier(int index) const;
    void applyCompactButtonState(int index);
    void swapCompactButton(int index);
    // A ruler is set, or the ruler bar is open.
    bool isRulerInUse() const;
    void placeViews(PassthroughFrameView& root);
    // A case button's long press (its sliders) and double tap (erase the layer), alike
    // on both bars.
    void bindCaseGestures(ToolCaseButton& button);
    void openToolPanel(const std::string& identifier, const std::shared_ptr<platform::View>& sourceView, bool compact);
    // The case the compact tool bar is for: the selected one, the fill group as the fill
    // case it now stands for.
    std::string compactToolBarIdentifier() const;
    // Puts the compact tool bar of that case in the compact bar (or takes it away on a
    // wide window).
    void updateCompactToolBar();

    std::string selected_, drawing_;
    bool compact_ = false;
    bool hiddenForZenMode_ = false;
    std::shared_ptr<ToolCaseButton> floatingCaseButton_;
    double leadingOffset_ = 0;
    bool hiddenAtPanStart_ = false;
    bool panning_ = false;
    bool pencilInteraction_ = false;
    // The eraser was selected by turning the pen to its eraser end.
    bool erasingWithPenEnd_ = false;
    std::weak_ptr<CanvasViewController> screen_;
    std::shared_ptr<platform::View> regularBar_, compactBar_, settingsButton_, slidersButton_;
    std::shared_ptr<CompactToolBarViewController> compactToolBar_;
    std::vector<std::shared_ptr<ToolCaseButton>> caseButtons_;
    std::shared_ptr<ToolCaseButton> compactCase0_, compactCase1_;
    // Per compact button: sliding out and back while it changes case, and how far it is down.
    std::array<bool, 2> swappingCompact_{};
    std::array<double, 2> compactDrop_{};
    const void* pausedCanvas_ = nullptr;
    std::vector<platform::NotificationObserver> observers_;
};

}  // namespace lumigra
