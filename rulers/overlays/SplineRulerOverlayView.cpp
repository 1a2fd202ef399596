/*
 * Draws the spline ruler and turns touches on its four handles into moves of the spline's points.
 * updatePaths maps the spline to view points and prepares either handles and pins or the band
 * beside the curve, depending on the guide; draw paints whichever was prepared. A touch is claimed
 * in hitTest, bound to a handle in registerTouches, applied in touchesMoved and released in
 * unregisterTouches. Handles exist only while the view is in a window, so they are checked for
 * null before use.
 */
#include "rulers/overlays/SplineRulerOverlayView.h"

#include "platform/view/input/Touch.h"
#include "ui/graphics/PathUtils.h"

#include <QPainter>
#include <QPen>

namespace lumigra {

using platform::Point;

Point SplineRulerOverlayView::intersectionWithLineFrom(Point start, Point away) const {
    const platform::Rect b = bounds();
    return rectBorderIntersectionWithLine(b.minX(), b.minY(), b.width(), b.height(), start - Point{b.minX(), b.minY()},
                                          away - Point{b.minX(), b.minY()});
}

bool SplineRulerOverlayView::isTracking() const {
    for (const auto& handle : handles_)
        if (handle && handle->touch()) return true;
    return false;
}

void SplineRulerOverlayView::willMoveToWindow(const std::shared_ptr<platform::Window>& window) {
    RulerOverlayView::willMoveToWindow(window);
    // Leaving the window destroys the handles, and with them their hold on any touch. Entering one
    // makes new handles, which is why updatePaths has to run next: it gives them their paths.
    for (auto& handle : handles_) handle = window ? std::make_unique<RulerHandle>(this) : nullptr;
    if (window) updatePaths();
}

void SplineRulerOverlayView::updatePaths() {
    const SplineRuler& spline = splineRuler();
    const platform::AffineTransform toView = canvasTransform();
    // The calibrated control points are drawn, while touchesMoved changes the raw ones. The two
    // come together again in unregisterTouches.
    const Point f = toView.apply(spline.from()), a = toView.apply(spline.calibratedControlPoint0()),
                b = toView.apply(spline.calibratedControlPoint1()), t = toView.apply(spline.to());
    const Point e1 = intersectionWithLineFrom(f, a), e2 = intersectionWithLineFrom(t, b);
    if (spline.guide() == TransformedRuler::kGuideOnLine) {
        const Point points[4] = {f, a, b, t};
        // The touch areas have a radius of 40, wider than the circles the pins draw (20 and 10),
        // so a finger may land beside a circle and still take it.
        for (size_t i = 0; i < handles_.size(); ++i)
            if (handles_[i]) handles_[i]->path = PathUtils::bezierPathWithCenter(points[i], kHandleRadius);
        fromPin_ = SplineRulerPin::pinFrom(f, a, e1);
        toPin_ = SplineRulerPin::pinFrom(t, b, e2);
        // draw chooses by this value: with it empty the pins are stroked, with it set only the
        // band is added. Leaving it set here would hide the pins.
        bandSide_.reset();
        platform::BezierPath line;
        line.moveTo(f);
        line.cubicCurveTo(t, a, b);
        setLinePath(std::move(line));
        return;
    }
    for (auto& handle : handles_)
        if (handle) handle->path.reset();
    fromPin_.reset();
    toPin_.reset();
    platform::BezierPath region = SplineRuler::regionBeside(bounds(), f, a, b, t);
    // Over shades what outsideOf() makes of the region; the other mask guide shades the region
    // itself.
    const platform::BezierPath side = spline.guide() == TransformedRuler::kGuideOver ? outsideOf(region) : region;
    bandSide_ = side.toQPainterPath();
    // The fill rule is set explicitly so that the painter's path covers the same area as `side`,
    // whichever rule that one carries.
    bandSide_->setFillRule(side.fillRule == platform::FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    platform::BezierPath line;
    // One unbroken path from border to border: e1, the curve from f to t, then e2. The dashes
    // therefore run on through both ends of the curve.
    line.moveTo(e1);
    line.lineTo(f);
    line.cubicCurveTo(t, a, b);
    line.lineTo(e2);
    setLinePath(std::move(line));
}

void SplineRulerOverlayView::draw(QPainter& painter, const platform::Rect& rect) {
    RulerOverlayView::draw(painter, rect);
    if (bandSide_) {
        fillBand(painter, lineOutline(), Qt::FlatCap, *bandSide_);
        return;
    }
    const QColor stroke = overlayPathStrokeColor();
    for (const auto* pin : {&fromPin_, &toPin_})
        if (*pin) (*pin)->strokeWithLineWidth(painter, 1, stroke, kGradientLength, visibleRect());
}

std::shared_ptr<platform::View> SplineRulerOverlayView::hitTest(Point point) {
    if (pointInside(point) && !isHidden())
        for (const auto& handle : handles_)
            if (handle && handle->containsPoint(point)) return self<platform::View>();
    return RulerOverlayView::hitTest(point);
}

void SplineRulerOverlayView::registerTouches(const platform::TouchSet& touches) {
    // Each touch takes the first free handle that accepts it, in the order from, control0,
    // control1, to. The break keeps one finger from taking two handles where their areas overlap;
    // a second finger there passes over the taken handle and can get the next one.
    for (const auto& touch : touches)
        for (auto& handle : handles_)
            if (handle && !handle->touch() && handle->canHandleTouch(*touch)) {
                handle->registerTouch(touch);
                break;
            }
}

void SplineRulerOverlayView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    SplineRuler& spline = splineRuler();
    const platform::AffineTransform fromView = canvasTransform().inverted();
    auto moved = [&](HandleIndex index) { return handles_[index] && handles_[index]->isContainedInTouches(touches); };
    // Both positions are mapped back to the canvas before they are subtracted, so the pan cancels
    // out and only zoom and rotation count. At a zoom of 2, a finger that moves 10 view points
    // moves the spline's point by 5.
    auto delta = [&](HandleIndex index) {
        const auto& touch = handles_[index]->touch();
        return fromView.apply(touch->locationInView(this)) - fromView.apply(touch->previousLocationInView(this));
    };
    Point f = spline.from(), k0 = spline.controlPoint0(), k1 = spline.controlPoint1(), t = spline.to();
    // A control point under its own finger does not follow its end. If that finger rests while
    // another drags the end, the control point stays under it.
    const bool held0 = handles_[control0] && handles_[control0]->touch();
    const bool held1 = handles_[control1] && handles_[control1]->touch();
    if (moved(from)) {
        const Point d = delta(from);
        f = f + d;
        if (!held0) k0 = k0 + d;  // the tangent handle follows its end
    }
    if (moved(control0)) k0 = spline.controlPoint0() + delta(control0);
    if (moved(control1)) k1 = spline.controlPoint1() + delta(control1);
    if (moved(to)) {
        const Point d = delta(to);
        t = t + d;
        if (!held1) k1 = k1 + d;
    }
    // A control point dragged onto its end point is refused: the spline stays as it was.
    spline.setPoints(f, k0, k1, t);
    RulerOverlayView::touchesMoved(touches, event);
}

void SplineRulerOverlayView::unregisterTouches(const platform::TouchSet& touches) {
    SplineRuler& spline = splineRuler();
    for (size_t i = 0; i < handles_.size(); ++i) {
        if (!handles_[i] || !handles_[i]->isContainedInTouches(touches)) continue;
        handles_[i]->unregister();
        // On release the calibrated control point becomes the stored one, so the next drag starts
        // from what was on screen. The end points have no such step.
        if (i == control0) spline.setControlPoint0(spline.calibratedControlPoint0());
        if (i == control1) spline.setControlPoint1(spline.calibratedControlPoint1());
    }
}

}  // namespace lumigra
