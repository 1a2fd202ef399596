#pragma once

// The ruler screens placed over a canvas screen through its presenter registry:
// - the overlay over the whole canvas (touches that miss its handles go through to the
//   canvas), hidden while a stroke is drawn and shown again at rest, following the
//   canvas transform;
// - the ruler bar beside its source button (or, without one, at the leading edge beside
//   the undo column), sliding out from the leading edge; at the centre on vertical
//   displays. When drawing starts a reducible bar shrinks to its icon column and the
//   list closes;
// - the guide bar centred on the bottom edge, reduced the same way;
// - an option card below the top edge, closed when drawing starts if it says so.

#include "canvas/presenters/CanvasChildPresenter.h"
#include "canvas/presenters/CanvasChildViewController.h"
#include "rulers/overlays/RulerOverlayViewController.h"

#include <memory>

namespace lumigra {

// The overlay's controller as a panel of the canvas: it tells the overlay where the
// canvas moved.
class RulerOverlayPanel : public CanvasChildViewController {
public:
    static std::shared_ptr<RulerOverlayPanel> panelWithOverlay(std::shared_ptr<RulerOverlayViewController> overlay);
    std::string className() const override { return "RulerOverlayPanel"; }
    const std::shared_ptr<RulerOverlayViewController>& overlay() const { return overlay_; }

    void loadView() override;
    void canvasTransformDidChange(EngineCanvas* canvas, const platform::AffineTransform& transform) override;

private:
    RulerOverlayPanel() = default;
    friend class platform::ViewController;
    std::shared_ptr<RulerOverlayViewController> overlay_;
};

class RulerOverlayPanelPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "RulerOverlayPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void closeForCanvasState(int32_t state) override;
    void canvasDidBecomeIdle() override;

protected:
    RulerOverlayPanelPresenter() = default;
    friend class ChildPresenter;
};

// The ruler bar and the guide bar.
class RulerBarPanelPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "RulerBarPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void addPresentedView() override;
    void prepareAttributes() override;
    // Follows the bar's size (a detail bar gains buttons once its ruler has a shape).
    void subscribe() override;
    void closeForCanvasState(int32_t state) override;

protected:
    RulerBarPanelPresenter() = default;
    friend class ChildPresenter;

private:
    std::shared_ptr<platform::LayoutConstraint> width_, height_;
};

class RulerOptionsPanelPresenter : public CanvasChildPresenter {
public:
    static std::string className() { return "RulerOptionsPanelPresenter"; }
    std::string presenterClassName() const override { return className(); }
    static ViewControllerKind childViewControllerClass();

    void addPresentedView() override;
    void prepareAttributes() override;
    void closeForCanvasState(int32_t state) override;

protected:
    RulerOptionsPanelPresenter() = default;
    friend class ChildPresenter;
};

}  // namespace lumigra
