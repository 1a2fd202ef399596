#pragma once

// The tool settings screen over the canvas, through the canvas's presenter registry (one
// per style, in the "tool-settings" slot): it lists the settings bound to the loaded tool
// and lists them again whenever another tool loads.

#include "canvas/presenters/CanvasChildPresenter.h"

#include <memory>
#include <string>

namespace lumigra {

class ToolSettingsCanvasPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "ToolSettingsCanvasPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    // Shows the current tool's settings in the style; false when they are not editable or
    // the slot is taken.
    static bool presentToolSettings(CanvasViewController& screen, const std::string& style,
                                    const std::shared_ptr<platform::View>& sourceView);
    // Rebuilds the list from the screen's current settings.
    void prepareToolSettings();

    void addPresentedView() override;
    void prepareAttributes() override;
    void subscribe() override;

protected:
    ToolSettingsCanvasPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
