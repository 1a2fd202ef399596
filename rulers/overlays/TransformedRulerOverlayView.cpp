/*
 * Turns one or two fingers into changes of the ruler's transform. hitTest decides which touches
 * join, registerTouches records the state when the second finger lands, moveWholeRuler works out
 * the transform from that record, and unregisterTouches stores the calibrated result. Finger
 * positions go through rulerPoint() first, so that they can be combined with the transform's
 * translation.
 */
#include "rulers/overlays/TransformedRulerOverlayView.h"

#include "platform/view/input/Touch.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::AffineTransform;
using platform::Point;

void TransformedRulerOverlayView::setInteractivePath(platform::BezierPath path) {
    interactivePath_ = std::move(path);
    interactiveOutline_ = interactivePath_.toQPainterPath();
}

std::shared_ptr<platform::View> TransformedRulerOverlayView::hitTest(Point point) {
    if (!pointInside(point) || isHidden()) return nullptr;
    // The second finger of a turn or pinch may land anywhere.
    if (touches_.size() == 1) return self<platform::View>();
    if (touches_.empty()) {
        const platform::BezierPath* handle = handlePath();
        if (handle && handle->contains(point)) return self<platform::View>();
    }
    return RulerOverlayView::hitTest(point);
}

void TransformedRulerOverlayView::registerTouches(const platform::TouchSet& touches) {
    tracking_ = true;
    for (const auto& touch : touches) {
        touches_.push_back(touch);
        // One finger needs no record, since it moves the ruler step by step.
        if (touches_.size() != 2) continue;
        const AffineTransform t = transformedRuler().transform();
        const Point p0 = rulerPoint(touches_[0]->locationInView(this)), p1 = rulerPoint(touches_[1]->locationInView(this));
        // The offset leads from the midpoint of the fingers to the ruler's origin. from0_ and
        // from1_ below are the spots under the fingers in the ruler's own coordinates, which the
        // gesture keeps under them.
        offset_ = Point{t.tx, t.ty} - (p0 + p1) * 0.5;
        length_ = (p1 - p0).length();
        angle_ = std::atan2(p1.y - p0.y, p1.x - p0.x);
        from0_ = t.inverted().apply(p0);
        from1_ = t.inverted().apply(p1);
    }
}

void TransformedRulerOverlayView::moveWholeRuler() {
    TransformedRuler& ruler = transformedRuler();
    const AffineTransform t = ruler.transform();
    if (touches_.size() == 2) {
        const double k = from0_.x * from1_.y - from0_.y * from1_.x;
        // k is the determinant of the two spots. It is zero when they lie in line with the ruler's
        // origin, and then the equations below have no single solution, so the move is skipped.
        // Fingers that started on one point give no scale to compare with.
        if (k == 0 || length_ == 0) return;
        const Point q0 = rulerPoint(touches_[0]->locationInView(this)), q1 = rulerPoint(touches_[1]->locationInView(this));
        const double s = (q1 - q0).length() / length_;
        const double delta = std::atan2(q1.y - q0.y, q1.x - q0.x) - angle_;
        const Point mid = (q0 + q1) * 0.5;
        // The new origin is the midpoint plus the offset, turned by delta and scaled by s. An
        // offset of (10, 0) with the fingers twice as far apart and a quarter turn becomes (0,
        // 20).
        const Point tr{mid.x + s * (offset_.x * std::cos(delta) - offset_.y * std::sin(delta)),
                       mid.y + s * (offset_.x * std::sin(delta) + offset_.y * std::cos(delta))};
        AffineTransform next;
        // With the origin fixed, Cramer's rule gives the four values that send from0_ to q0 and
        // from1_ to q1. For spots at (1, 0) and (0, 1), k is 1 and (a, b) is simply q0 - tr, (c,
        // d) is q1 - tr.
        next.a = (from1_.y * (q0.x - tr.x) - from0_.y * (q1.x - tr.x)) / k;
        next.b = (from1_.y * (q0.y - tr.y) - from0_.y * (q1.y - tr.y)) / k;
        next.c = (from0_.x * (q1.x - tr.x) - from1_.x * (q0.x - tr.x)) / k;
        next.d = (from0_.x * (q1.y - tr.y) - from1_.x * (q0.y - tr.y)) / k;
        next.tx = tr.x, next.ty = tr.y;
        ruler.setTransform(next);
    } else if (touches_.size() == 1) {
        const auto& touch = touches_[0];
        const Point d = rulerPoint(touch->locationInView(this)) - rulerPoint(touch->previousLocationInView(this));
        // The translation is applied after the ruler's own transform, so its turn and scale do not
        // bend the finger's step.
        ruler.setTransform(t.concat(AffineTransform::translation(d.x, d.y)));
    }
}

void TransformedRulerOverlayView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    moveWholeRuler();
    RulerOverlayView::touchesMoved(touches, event);
}

void TransformedRulerOverlayView::unregisterTouches(const platform::TouchSet& touches) {
    if (touches_.empty()) return;
    std::erase_if(touches_, [&](const auto& touch) { return std::find(touches.begin(), touches.end(), touch) != touches.end(); });
    // Stored already when two fingers become one, so the finger that stays drags the ruler on from
    // where it was drawn and not from the raw transform. The check for no touches above keeps an
    // unrelated release from changing the ruler.
    if (touches_.size() < 2) transformedRuler().setTransform(transformedRuler().calibratedTransform());
    if (touches_.empty()) tracking_ = false;
}

}  // namespace lumigra
