/*
 * Adds the guide modes to the whole-ruler overlay. setInteractivePath prepares the outer side when
 * the guide is Over, draw shades that side or else the body, and hitTest gives touches near the
 * line back to the canvas.
 */
#include "rulers/overlays/TransformedRulerGuideOverlayView.h"

#include "ui/graphics/PathUtils.h"

#include <QPainter>
#include <QPen>

namespace lumigra {

void TransformedRulerGuideOverlayView::setInteractivePath(platform::BezierPath path) {
    // The guide is read when the path is set, so after a change of guide the paths must be set
    // again for the shading to follow. handlePath and shouldDisplayLineDash read it at each call.
    if (transformedRuler().guide() == TransformedRuler::kGuideOver) {
        outside_ = outsideOf(path).toQPainterPath();
        outside_->setFillRule(Qt::OddEvenFill);
    } else {
        outside_.reset();
    }
    TransformedRulerOverlayView::setInteractivePath(std::move(path));
}

const platform::BezierPath* TransformedRulerGuideOverlayView::handlePath() const {
    return transformedRuler().guide() == TransformedRuler::kGuideOnLine ? &interactivePath() : nullptr;
}

bool TransformedRulerGuideOverlayView::shouldDisplayLineDash() const {
    return transformedRuler().guide() != TransformedRuler::kGuideOnLine;
}

std::shared_ptr<platform::View> TransformedRulerGuideOverlayView::hitTest(platform::Point point) {
    auto hit = TransformedRulerOverlayView::hitTest(point);
    // Along the line the touch goes to the canvas: the user draws along the ruler.
    if (hit.get() == this && !hasWholeRulerTouches() && !linePath().isEmpty() &&
        PathUtils::distanceTo(linePath(), point) < kInteractiveLineSize)
        return nullptr;
    return hit;
}

void TransformedRulerGuideOverlayView::draw(QPainter& painter, const platform::Rect& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    if (outside_) fillBand(painter, interactiveOutline(), Qt::SquareCap, *outside_);  // along the outside of the outline
    else fillBody(painter, interactiveOutline());
    // Called after the shading, so what the base class draws lies on top of it.
    RulerOverlayView::draw(painter, rect);
}

}  // namespace lumigra
