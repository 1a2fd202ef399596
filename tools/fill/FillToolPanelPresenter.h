#pragma once

// Places the fill panel over the canvas: on a wide window a floating panel 511 points
// wide, 20 points from the right and as tall as the screen less 40, fading in; on a
// narrow one a bottom panel as wide as the screen and 636 points high (at most the
// screen's height), sliding up. While shown it carries the panel's tool changes to the
// canvas screen, which loads the tool into the engine.

#include "canvas/presenters/CanvasChildPresenter.h"

namespace lumigra {

class FillToolPanelPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "FillToolPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void addPresentedView() override;
    void prepareAttributes() override;
    void subscribe() override;

protected:
    FillToolPanelPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
