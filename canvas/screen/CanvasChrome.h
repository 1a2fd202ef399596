#pragma once

// The buttons around the drawing and zen mode. A dock of round buttons (help, menu,
// magnifier, stylus, library, record, zen, layers) at the top right, shown by the bits of
// the dock options; undo and redo at the left; dry, smoothing and the tool settings'
// cog at the bottom. Zen mode reduces the chrome to the dock and the canvas.

#include "canvas/screen/CanvasButton.h"
#include "canvas/view/CanvasEventHandlers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/layout/StackView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumigra {

class CanvasViewController;

// Dock option bits: each shows one dock element.
enum CanvasDockOption : uint64_t {
    kDockHelp = 1,
    kDockMenu = 2,
    kDockMagnifier = 4,  // while the paper is away from its default fit
    kDockStylus = 8,
    kDockBrowse = 16,
    kDockRecord = 32,
    kDockZenMode = 64,
    kDockLayers = 128,
    kDockPresentedActions = 256,
};

class CanvasChrome : public CanvasTransformHandler {
public:
    explicit CanvasChrome(CanvasViewController& screen) : screen_(screen) {}

    // Builds the buttons into the screen's view (once, when it loads).
    void installViews();

    // The dock.
    uint64_t dockOptions() const { return dockOptions_; }
    // Stores the options (never the stylus button on a vertical display or without a
    // preferred stylus) and shows the dock by them.
    void setDockOptions(uint64_t options);
    // Recomputes the options from the screen's situation: presented, zen mode, recording.
    void updateDockOptions();
    void applyOptions();

    void updateUndoButton();
    void updateRedoButton();
    // The dry button shows while the paint is wet; as the paint dries, the bubble that
    // says how to dry it ("tools.watercolor-wet") has nothing left to point out and goes.
    void updateDryButton();
    void updateSmoothingButton();
    void updateAllButtons();

    // Zen mode: on a vertical display always off.
    bool isZenModeEnabled() const { return zenModeEnabled_; }
    void setZenModeEnabled(bool enabled);
    // The zen button's tap: toggles the mode.
    void zenMode();
    // Shows the mode in the chrome and counts it ("ce_zen_mode_tapped"): at every change
    // and when the screen comes on.
    void updateZenModeDisplay();
    // The size class changed (a window turned vertical, or back).
    void updateForDisplay();

    // Whether the screen is being recorded (the recorder sets it).
    std::function<bool()> isRecording;
    // Whether a preferred stylus is set; unset, the stylus preference answers.
    std::function<bool()> hasPreferredStylus;

    // CanvasTransformHandler: the magnifier follows the paper; the panels are told.
    void canvasTransformDidChange(const platform::AffineTransform& from, const platform::AffineTransform& to) override;

    // Follows the document's undo manager for the redo button while the screen is shown.
    void observeUndoManager(bool on);

    // The buttons (for the app's layout, tests and the menus).
    std::shared_ptr<CanvasButton> helpButton, menuButton, magnifierButton, stylusButton, browseButton, recordButton,
        zenModeButton, layersButton, undoButton, redoButton, dryButton, smoothingButton, cogButton;
    std::shared_ptr<platform::StackView> dockStackView, undoRedoStackView, bottomStackView;
    // At the leading edge in zen mode: the buttons the user keeps on the left there
    // ("zen-buttons-on-right" off), such as the colour button.
    std::shared_ptr<platform::StackView> leftStackView;
    // Whether zen mode's buttons stay on the right.
    static bool zenButtonsOnRight();
    // The leading offsets of the undo and bottom stacks: a bar at the leading edge (the
    // tool bar) moves them aside.
    std::shared_ptr<platform::LayoutConstraint> undoRedoLeadingConstraint, bottomLeadingConstraint;
    // Every button of the dock, in dock order.
    std::vector<std::shared_ptr<CanvasButton>> dockButtons() const;

private:
    bool isVerticalDisplay() const;
    // The chrome as the mode has it, without counting.
    void showZenMode();
    CanvasViewController& screen_;
    uint64_t dockOptions_ = 0;
    bool zenModeEnabled_ = false;
    bool wet_ = false;
    std::vector<platform::NotificationObserver> undoObservers_;
};

}  // namespace lumigra
