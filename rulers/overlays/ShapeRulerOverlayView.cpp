#include "rulers/overlays/ShapeRulerOverlayView.h"

#include "rulers/model/ShapeRuler.h"

namespace lumigra {

void ShapeRulerOverlayView::updatePaths() {
    auto& shape = static_cast<ShapeRuler&>(*ruler());
    // Without a shape the previous paths stay (none at first).
    if (!shape.svgPath()) return;
    platform::BezierPath path = shape.bezierPath();
    path.apply(rulerToView());
    setInteractivePath(path);
    setLinePath(std::move(path));
}

}  // namespace lumigra
