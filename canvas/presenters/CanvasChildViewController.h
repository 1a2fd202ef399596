#pragma once

// The base screen of a panel shown over the canvas. The canvas screen tells every one
// it finds below itself (its children and what it presents, recursively) when the
// engine canvas is created or destroyed, when its interaction state or view transform
// changes, and when another panel is presented or dismissed. All of these do nothing
// here; a panel overrides the ones it follows.

#include "engine/canvas/EngineCanvas.h"
#include "platform/graphics/Geometry.h"
#include "platform/view/controllers/ViewController.h"

#include <memory>

namespace lumigra {

class CanvasViewController;

class CanvasChildViewController : public platform::ViewController {
public:
    std::string className() const override { return "CanvasChildViewController"; }

    // The canvas screen this panel belongs to: its parent or presenter, or theirs, or the
    // canvas screen on top of the navigation stack that presents it; none when alone.
    std::shared_ptr<CanvasViewController> canvasViewController() const;

    virtual void canvasWasInitialized(EngineCanvas* canvas) { (void)canvas; }
    virtual void canvasWasDestroyed(EngineCanvas* canvas) { (void)canvas; }
    virtual void canvasStateDidChange(EngineCanvas* canvas, int32_t state) {
        (void)canvas;
        (void)state;
    }
    virtual void canvasTransformDidChange(EngineCanvas* canvas, const platform::AffineTransform& transform) {
        (void)canvas;
        (void)transform;
    }
    // Another panel (its child screen) was presented over the canvas, or dismissed.
    virtual void childViewControllerWasPresented(const std::shared_ptr<platform::ViewController>& child) {
        (void)child;
    }
    virtual void childViewControllerWasDismissed(const std::shared_ptr<platform::ViewController>& child) {
        (void)child;
    }

protected:
    CanvasChildViewController() = default;
    friend class platform::ViewController;
};

}  // namespace lumigra
