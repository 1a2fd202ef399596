#pragma once

// Places the sticker bar on the canvas screen: centred at the bottom of the canvas view
// at the bar's preferred size, sliding down out of sight when hidden.

#include "canvas/presenters/CanvasChildPresenter.h"

namespace lumigra {

class StickerBarPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "StickerBarPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void addPresentedView() override;
    void prepareAttributes() override;

protected:
    StickerBarPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
