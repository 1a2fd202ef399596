/*
 * Applies the current ruler to the engine canvas and moves incoming touches and stroke points
 * through it. updateRuler must run after each change of ruler, since it sets both the engine's
 * constraints and the two flags that tell the view what to transform. Points arrive in engine
 * pixels, go through applyTransform into ruler space and come back in pixels.
 */
#include "canvas/screen/CanvasRulerBridge.h"

#include "canvas/screen/CanvasViewController.h"
#include "canvas/view/RulerConstraints.h"

namespace lumigra {

void CanvasRulerBridge::updateRuler() {
    auto& view = *screen_.canvasView();
    if (EngineCanvas* canvas = view.canvas()) {
        CanvasView::classSynchronizeBlock([&] {
            if (ruler) {
                ruler->applyToCanvas(canvas);
                return;
            }
            liftRulerConstraints(canvas);
        });
    }
    // Set even without a canvas, so the flags follow the ruler alone; with no ruler both are
    // false.
    view.setTransformsTouches(ruler && ruler->transformsTouches());
    view.setTransformsPoints(ruler && ruler->transformsPoints());
}

void CanvasRulerBridge::disableRuler() {
    ruler.reset();
    updateRuler();
}

platform::Point CanvasRulerBridge::applyTransform(const std::function<platform::Point(platform::Point)>& block,
                                                  platform::Point point) {
    auto& view = *screen_.canvasView();
    const double scale = view.contentScaleFactor();
    const platform::AffineTransform transform =
        view.canvas() ? view.canvasTransform() : platform::AffineTransform::identity();
    // At scale 2 with an identity transform, pixel (200, 100) reaches the block as (100, 50).
    const platform::Point inRuler = transform.inverted().apply({point.x / scale, point.y / scale});
    const platform::Point moved = transform.apply(block(inRuler));
    return {moved.x * scale, moved.y * scale};
}

platform::Point CanvasRulerBridge::applyRulerToPoint(platform::Point point) {
    if (!ruler || !ruler->transformsPoints()) return point;
    auto current = ruler;
    return applyTransform([&](platform::Point p) { return current->transformPoint(p, false); }, point);
}

platform::Point CanvasRulerBridge::applyRulerToTouchAtLocation(platform::Point point, bool initialization) {
    if (!ruler || !ruler->transformsTouches()) return point;
    auto current = ruler;
    return applyTransform([&](platform::Point p) { return current->transformPoint(p, initialization); }, point);
}

}  // namespace lumigra
