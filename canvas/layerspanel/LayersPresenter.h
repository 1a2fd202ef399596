#pragma once

// Shows the layers panel over the canvas screen (the panel places its column at the
// right of the canvas, beside the dock, and fades in and out) and has it follow the
// document while it is shown.

#include "canvas/presenters/CanvasChildPresenter.h"

namespace lumigra {

class LayersPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "LayersPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void subscribe() override;
    void unsubscribe() override;

protected:
    LayersPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
