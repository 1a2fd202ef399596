#pragma once

// Places the text bar centred at the bottom of the canvas view at its preferred size,
// sliding down out of sight when hidden.

#include "canvas/presenters/CanvasChildPresenter.h"

namespace lumigra {

class TextBarPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "TextBarPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();
    void addPresentedView() override;
    void prepareAttributes() override;

protected:
    TextBarPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
