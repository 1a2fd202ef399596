#pragma once

// Shows the text overlay over the whole canvas screen, fading. Closing it for a stroke or
// a tap on the canvas stamps the text where it is first; other closings say themselves
// what happens to the text (TextOverlays.h).

#include "canvas/presenters/CanvasChildPresenter.h"

namespace lumigra {

class TextOverlayPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "TextOverlayPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void addPresentedView() override;
    void closeForCanvasState(int32_t state) override;
    void reloadOverlay();

protected:
    TextOverlayPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
