// The ruler hooks of the drawing screen: the current ruler applied to the engine, and the
// touch and point transforms through which a ruler moves strokes onto its outline.

#include "canvas/screen/CanvasViewController.h"

#include "canvas/view/RulerConstraints.h"

namespace lumigra {

void CanvasViewController::updateRuler() {
    EngineCanvas* canvas = canvasView_->canvas();
    if (canvas) {
        CanvasView::classSynchronizeBlock([&] {
            if (ruler) {
                ruler->applyToCanvas(canvas);
                return;
            }
            // Lifts what an earlier ruler may have set, so that removing a ruler also frees the
            // engine.
            liftRulerConstraints(canvas);
        });
    }
    // The view keeps the blocks set below, so they hold the screen weakly; a strong hold would
    // keep the screen alive through its own view. Once the screen is gone, points come back
    // unchanged.
    std::weak_ptr<CanvasViewController> weak = self<CanvasViewController>();
    if (ruler && ruler->transformsTouches())
        canvasView_->setTransformTouchBlock([weak](EngineCanvas*, platform::Point point, bool initialization) {
            auto screen = weak.lock();
            return screen ? screen->applyRulerToTouchAtLocation(point, initialization) : point;
        });
    else
        canvasView_->setTransformTouchBlock(nullptr);
    // Chosen apart from touches: a ruler may move one, both or neither, and a null block takes
    // away one that an earlier ruler left.
    if (ruler && ruler->transformsPoints())
        canvasView_->setTransformPointBlock([weak](EngineCanvas*, platform::Point point) {
            auto screen = weak.lock();
            return screen ? screen->applyRulerToPoint(point) : point;
        });
    else
        canvasView_->setTransformPointBlock(nullptr);
}

void CanvasViewController::disableRuler() {
    // Resetting the pointer alone would leave the engine and the view's blocks as the ruler set
    // them.
    ruler.reset();
    updateRuler();
}

platform::Point CanvasViewController::applyTransform(const std::function<platform::Point(platform::Point)>& block,
                                                     platform::Point point) {
    const double scale = canvasView_->contentScaleFactor();
    const platform::AffineTransform transform =
        canvasView_->canvas() ? canvasView_->canvasTransform() : platform::AffineTransform::identity();
    // The scale comes off before the inverse transform and goes back on last. At scale 2, with a
    // transform that shifts by (10, 0), pixel (220, 100) becomes (110, 50), then (100, 50) in
    // ruler space.
    const platform::Point inRuler = transform.inverted().apply({point.x / scale, point.y / scale});
    const platform::Point moved = transform.apply(block(inRuler));
    return {moved.x * scale, moved.y * scale};
}

platform::Point CanvasViewController::applyRulerToPoint(platform::Point point) {
    if (!ruler || !ruler->transformsPoints()) return point;
    auto current = ruler;
    return applyTransform([&](platform::Point p) { return current->transformPoint(p, false); }, point);
}

platform::Point CanvasViewController::applyRulerToTouchAtLocation(platform::Point point, bool initialization) {
    if (!ruler || !ruler->transformsTouches()) return point;
    auto current = ruler;
    return applyTransform([&](platform::Point p) { return current->transformPoint(p, initialization); }, point);
}

}  // namespace lumigra
