#include "rulers/overlays/TransformedRulerGuideOverlayView.h"

#include "ui/graphics/PathUtils.h"

#include <QPainter>
#include <QPen>

namespace lumigra {

void TransformedRulerGuideOverlayView::setInteractivePath(platform::BezierPath path) {
    if (transformedRuler().guide() == TransformedRuler::kGuideOver)
        clipPath_ = outsideOf(path);
    else
        clipPath_.reset();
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
    if (clipPath_) {
        // A band along the outside of the outline.
        painter.save();
        QPainterPath clip = clipPath_->toQPainterPath();
        clip.setFillRule(Qt::OddEvenFill);
        painter.setClipPath(clip, Qt::IntersectClip);
        painter.strokePath(interactivePath().toQPainterPath(), QPen(overlayPathFillColor(), 2 * kInteractiveGuideSize));
        painter.restore();
    } else {
        fillBody(painter, visibleInteractivePath());
    }
    RulerOverlayView::draw(painter, rect);
}

}  // namespace lumigra
