#pragma once

// Owns a ruler's overlay and keeps it in step with the canvas screen it is shown over:
// the canvas transform (pan, zoom, rotation), the paper's size and grain, light and
// dark. A final update from the overlay (a gesture is over) hands the ruler to the
// engine through the screen; continuous ones only redraw. It does not place itself:
// whoever presents it puts its view over the canvas view, pinned to the screen's edges,
// and forwards canvasTransformDidChange.

#include "canvas/screen/CanvasViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controllers/ViewController.h"
#include "rulers/overlays/RulerOverlayView.h"

#include <memory>

namespace lumigra {

class RulerOverlayViewController : public platform::ViewController {
public:
    // None when no ruler has the identifier.
    static std::shared_ptr<RulerOverlayViewController> rulerOverlayViewControllerWithIdentifier(const std::string& identifier);
    static std::shared_ptr<RulerOverlayViewController> rulerOverlayViewControllerWithRuler(std::shared_ptr<Ruler> ruler);
    std::string className() const override { return "RulerOverlayViewController"; }

    const std::shared_ptr<Ruler>& ruler() const { return ruler_; }
    std::shared_ptr<RulerOverlayView> rulerOverlayView();

    // The screen whose canvas the overlay follows and whose engine gets the ruler.
    void setCanvasScreen(const std::shared_ptr<CanvasViewController>& screen);
    void canvasTransformDidChange(const platform::AffineTransform& transform);
    // Rebuilds the overlay's paths from the ruler (after an option or guide change).
    void reloadOverlay();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

protected:
    RulerOverlayViewController() = default;

private:
    void rulerDidUpdate(bool continuous);
    void observeDocument();

    std::shared_ptr<Ruler> ruler_;
    std::weak_ptr<CanvasViewController> screen_;
    platform::NotificationObserver updates_, grain_;
};

}  // namespace lumigra
