#pragma once

// The tool settings screen over the canvas, through the canvas's presenter registry (one
// per style, in the "tool-settings" slot): it lists the settings bound to the loaded tool
// and lists them again whenever another tool loads. The style decides where it sits:
// the panel at the right edge, the short styles as ToolSettingsShortPlacement says.
//
// The bar stays while the user paints (it is not for one stroke); dragging one of its
// sliders shows the pop-up with the same two settings unless the panel or the sliders
// pop-up is on screen. The pop-up leaves a tenth of a second after it is dismissed, so
// letting go of one slider and grabbing the other keeps the same pop-up.

#include "canvas/presenters/CanvasChildPresenter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumigra {

class ToolSettingsCanvasPresenter : public CanvasChildPresenter {
public:
    static constexpr double kPopUpDismissalDelay = 0.1;

    static std::string className() { return "ToolSettingsCanvasPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    // Shows the current tool's settings in the style; false when they are not editable or
    // the slot is taken. A pop-up asked for again while it waits to leave stays.
    static bool presentToolSettings(CanvasViewController& screen, const std::string& style,
                                    const std::shared_ptr<platform::View>& sourceView);
    // Closes the style if shown, else shows it (the long press on a case, the sliders button).
    static void toggleToolSettings(CanvasViewController& screen, const std::string& style,
                                   const std::shared_ptr<platform::View>& sourceView);
    // Rebuilds the list from the screen's current settings.
    void prepareToolSettings();

    const std::string& style() const { return slot().key; }
    double dismissalDelay() const { return style() == "popup" ? kPopUpDismissalDelay : 0; }
    bool isDismissing() const { return dismissing_; }
    void invalidateDismissal();
    void dismissAnimated(bool animated) override;

    void addPresentedView() override;
    void prepareAttributes() override;
    void subscribe() override;
    void closeForCanvasState(int32_t state) override;

protected:
    ToolSettingsCanvasPresenter() = default;
    friend class ChildPresenter;

private:
    bool compact() const;
    bool dismissing_ = false;
    std::uint64_t dismissalGeneration_ = 0;
};

}  // namespace lumigra
