#pragma once

// The ruler hooks of the drawing screen: the current ruler applied to the engine, and
// the touch and point transforms through which a ruler moves strokes onto its outline.

#include "canvas/view/CanvasEventHandlers.h"
#include "platform/graphics/Geometry.h"

#include <functional>
#include <memory>

namespace lumigra {

class CanvasViewController;

// The current ruler as the canvas screen drives it: what it sets in the engine
// (symmetry, straight line, grid, mask) and whether it moves stroke points or touches.
// Points are in ruler space: canvas points, the paper's transform taken out.
class CanvasRuler {
public:
    virtual ~CanvasRuler() = default;
    virtual void applyToCanvas(EngineCanvas* canvas) { (void)canvas; }
    virtual bool transformsPoints() const { return false; }
    virtual bool transformsTouches() const { return false; }
    virtual platform::Point transformPoint(platform::Point point, bool initialization) {
        (void)initialization;
        return point;
    }
};

class CanvasRulerBridge : public CanvasPointTransformHandler {
public:
    explicit CanvasRulerBridge(CanvasViewController& screen) : screen_(screen) {}

    // The current ruler (none: no ruler). `updateRuler` applies it to the engine under
    // the lock and tells the view whether it moves touches and points.
    std::shared_ptr<CanvasRuler> ruler;
    void updateRuler();
    void disableRuler();
    // Runs the block on the point taken from engine pixels into ruler space and brings
    // its answer back.
    platform::Point applyTransform(const std::function<platform::Point(platform::Point)>& block, platform::Point point);
    platform::Point applyRulerToPoint(platform::Point point);
    platform::Point applyRulerToTouchAtLocation(platform::Point point, bool initialization);

    // CanvasPointTransformHandler.
    platform::Point transformTouch(platform::Point point, bool initialization) override {
        return applyRulerToTouchAtLocation(point, initialization);
    }
    platform::Point transformPoint(platform::Point point) override { return applyRulerToPoint(point); }

private:
    CanvasViewController& screen_;
};

}  // namespace lumigra
