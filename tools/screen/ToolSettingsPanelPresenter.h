#pragma once

// Shows the tool settings panel over a screen (the canvas): its preferred size, against
// the screen's right edge below the top bar, sliding in from the right. The canvas's
// presenter registry makes one for the "panel" style.

#include "ui/views/ChildPresenter.h"

namespace lumigra {

class ToolSettingsViewController;

class ToolSettingsPanelPresenter : public ChildPresenter {
public:
    static constexpr double kTopMargin = 60, kEdgeMargin = 12;

    static std::string className() { return "ToolSettingsPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void addPresentedView() override;
    void prepareAttributes() override;
    // The placement, shared with the panel shown over the canvas.
    static void placePanel(platform::View& parentView, ToolSettingsViewController& panel);
    static void fillAttributes(platform::View& parentView, platform::View& panelView, ChildPresenterAttributes& visible,
                               ChildPresenterAttributes& hidden);

protected:
    ToolSettingsPanelPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
