#pragma once

// Places a panel of the tool bars over the canvas. Beside the tool bar (regular), a tool
// panel slides out from behind the bar, hung from the case's button by its anchor; on a
// narrow window (compact) a panel rises from the bottom edge above the compact bar, the
// whole width of the canvas, never taller than the space it has. While shown it carries
// the panel's tool changes to the canvas screen, which loads the tool.

#include "canvas/presenters/CanvasChildPresenter.h"

namespace lumigra {

class ToolChooserPresenter : public CanvasChildPresenter {
public:
    static constexpr double kTopMargin = 12;
    static std::string className() { return "ToolChooserPresenter"; }
    std::string presenterClassName() const override { return className(); }

    bool compact = false;
    // The leading edge panels slide out from (the tool bar's trailing edge).
    double barWidth = 0;
    // The compact bar's height, above which compact panels stand.
    double bottomMargin = 0;

    void addPresentedView() override;
    void prepareAttributes() override;
    // The panel's tool changes load the tool.
    void subscribe() override;
    // Will-show, did-show, will-hide and did-hide, the panel as object.
    void willAddChildViewController() override;
    void didAddChildViewController() override;
    void willRemoveChildViewController() override;
    void didRemoveChildViewController() override;

protected:
    ToolChooserPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
