/*
 * Shows an arc as its full circle and lets three handles reshape it. updatePaths derives the touch
 * areas and the drawn strokes from the ruler, all in view coordinates, and draw only paints what
 * it prepared. A touch is offered to the handles first and to the base class if none takes it.
 * While a handle is dragged the raw middle is edited but the calibrated one is shown; on release
 * the calibrated value is written back.
 */
#include "rulers/overlays/ArcRulerOverlayView.h"

#include "platform/view/input/Touch.h"
#include "rulers/model/ArcRuler.h"
#include "ui/graphics/PathUtils.h"

#include <QPainter>
#include <QPen>

#include <cmath>

namespace lumigra {

using platform::AffineTransform;
using platform::Point;

namespace {
// The cast is unchecked: this view must only be given an ArcRuler.
ArcRuler& arcOf(RulerOverlayView& view) { return static_cast<ArcRuler&>(*view.ruler()); }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
}  // namespace

void ArcRulerOverlayView::willMoveToWindow(const std::shared_ptr<platform::Window>& window) {
    TransformedRulerGuideOverlayView::willMoveToWindow(window);
    // Handles exist only while the view is in a window. They are made before updatePaths runs,
    // since it fills in the paths of existing handles only.
    for (auto& handle : handles_) handle = window ? std::make_unique<RulerHandle>(this) : nullptr;
    if (window) updatePaths();
}

void ArcRulerOverlayView::updatePaths() {
    ArcRuler& arc = arcOf(*this);
    const AffineTransform toView = rulerToView();
    platform::BezierPath circle = arc.bezierPath();
    circle.apply(toView);
    setInteractivePath(circle);
    gradientPath_ = startPath_ = middlePath_ = endPath_ = {};
    // Away from the line guide the circle is a plain line path and the handles have no area. The
    // emptied gradientPath_ also makes draw stop after the base class.
    if (arc.guide() != TransformedRuler::kGuideOnLine) {
        for (auto& handle : handles_)
            if (handle) handle->path.reset();
        setLinePath(std::move(circle));
        return;
    }
    // Sizes are divided by the scale because toView multiplies them again: at a scale of 2 the
    // touch radius of 40 becomes 20 in ruler units and 40 in the view. A scale that is not
    // positive counts as 1 to avoid dividing by zero.
    const double g = displayScaleOf(toView) > 0 ? displayScaleOf(toView) : 1;
    const Point s = arc.start(), d = arc.calibratedMiddle(), e = arc.end(), c = arc.center();
    const Point points[3] = {s, d, e};
    for (int i = 0; i < 3; ++i)
        if (handles_[size_t(i)]) {
            platform::BezierPath touchCircle = PathUtils::bezierPathWithCenter(points[i], kHandleRadius / g);
            touchCircle.apply(toView);
            handles_[size_t(i)]->path = std::move(touchCircle);
        }
    // The circle is already in view coordinates, so it is left out of the loop below that
    // transforms the other three paths.
    gradientPath_ = circle;
    startPath_ = PathUtils::bezierPathWithCenter(s, kHandleRenderedRadius / g);
    endPath_ = PathUtils::bezierPathWithCenter(e, kHandleRenderedRadius / g);
    const Point radial = d - c;
    const double radialLength = radial.length();
    // The middle mark is a short line along the radius. If the middle falls on the centre there is
    // no radius to follow, and the y axis is used.
    const Point r = radialLength > 0 ? radial * (1 / radialLength) : Point{0, 1};
    middlePath_.moveTo(d - r * (kHandleLineLength / 2 / g));
    middlePath_.lineTo(d + r * (kHandleLineLength / 2 / g));
    for (platform::BezierPath* path : {&startPath_, &endPath_, &middlePath_}) path->apply(toView);
    gradientStroke_.setPath(gradientPath_.toQPainterPath());
    startStroke_.setPath(startPath_.toQPainterPath());
    middleStroke_.setPath(middlePath_.toQPainterPath());
    endStroke_.setPath(endPath_.toQPainterPath());
    chordMiddleInView_ = toView.apply((s + e) * 0.5);
    middleInView_ = toView.apply(d);
    // draw strokes the circle itself with the fade, so the base class gets no line to paint.
    setLinePath({});
}

std::shared_ptr<platform::View> ArcRulerOverlayView::hitTest(Point point) {
    if (pointInside(point))
        for (const auto& handle : handles_)
            if (handle && handle->containsPoint(point)) return self<platform::View>();
    return TransformedRulerGuideOverlayView::hitTest(point);
}

void ArcRulerOverlayView::registerTouches(const platform::TouchSet& touches) {
    bool taken = false;
    // Each touch goes to the first free handle that accepts it, so several handles can be held at
    // once. If one touch is taken, the whole batch is kept from the base class.
    for (const auto& touch : touches)
        for (auto& handle : handles_)
            if (handle && !handle->touch() && handle->canHandleTouch(*touch)) {
                handle->registerTouch(touch);
                taken = true;
                break;
            }
    if (!taken) TransformedRulerGuideOverlayView::registerTouches(touches);
}

void ArcRulerOverlayView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    ArcRuler& arc = arcOf(*this);
    auto moved = [&](HandleIndex index) { return handles_[index] && handles_[index]->isContainedInTouches(touches); };
    if (moved(start) || moved(middle) || moved(end)) {
        const AffineTransform fromView = rulerToView().inverted();
        // Movement is measured in ruler coordinates, with one inverse taken before the ruler
        // changes, so handles moved together use the same mapping.
        auto delta = [&](HandleIndex index) {
            const auto& touch = handles_[index]->touch();
            return fromView.apply(touch->locationInView(this)) - fromView.apply(touch->previousLocationInView(this));
        };
        const Point s = arc.start(), e = arc.end();
        const double chord = (e - s).length();
        if (chord > 0) {
            // The unit normal of the chord. For a start of (0, 0) and an end of (10, 0) it is (0,
            // -1).
            const Point u{(e.y - s.y) / chord, (s.x - e.x) / chord};
            const Point q = (s + e) * 0.5;
            Point m = arc.middle();
            // Only the part of the drag along the normal counts. With that chord and a middle of
            // (5, -3), a drag by (4, -2) gives (5, -5): the sideways 4 is dropped.
            if (moved(middle)) m = q + u * dot(m + delta(middle) - q, u);
            Point newStart = s, newEnd = e;
            if (moved(start)) newStart = s + delta(start);
            if (moved(end)) newEnd = e + delta(end);
            if (moved(start) || moved(end)) {
                // The signed height over the old chord is carried to the new one. Moving the end
                // from (10, 0) to (20, 0) with the middle at (5, -3) keeps the height 3 and puts
                // the middle at (10, -3).
                const double h = dot(m - q, u);
                const double newChord = (newEnd - newStart).length();
                if (newChord > 0) {
                    const Point u2{(newEnd.y - newStart.y) / newChord, (newStart.x - newEnd.x) / newChord};
                    m = (newStart + newEnd) * 0.5 + u2 * h;
                }
            }
            // Points that define no circle are refused: the arc keeps its last shape.
            arc.setPoints(newStart, m, newEnd);
        }
    }
    TransformedRulerOverlayView::touchesMoved(touches, event);
}

void ArcRulerOverlayView::unregisterTouches(const platform::TouchSet& touches) {
    bool released = false;
    for (auto& handle : handles_)
        if (handle && handle->isContainedInTouches(touches)) {
            handle->unregister();
            released = true;
        }
    // The drag worked on the raw middle; storing the calibrated one makes the next drag start from
    // the shape on screen.
    if (released) {
        ArcRuler& arc = arcOf(*this);
        arc.setMiddle(arc.calibratedMiddle());
    }
    TransformedRulerGuideOverlayView::unregisterTouches(touches);
}

void ArcRulerOverlayView::draw(QPainter& painter, const platform::Rect& rect) {
    TransformedRulerGuideOverlayView::draw(painter, rect);
    if (arcOf(*this).guide() != TransformedRuler::kGuideOnLine || gradientPath_.isEmpty()) return;
    const QColor stroke = overlayPathStrokeColor();
    // Full colour on the arc's side of the chord, fading out within 100 points beyond.
    Point direction = chordMiddleInView_ - middleInView_;
    const double length = direction.length();
    // Points from the arc's middle through the chord's, away from the arc. With these at (50, 50)
    // and (50, 80) the fade runs from (50, 80) to (50, 180). When the two coincide there is no
    // direction, and the y axis is used.
    direction = length > 0 ? direction * (kGradientLength / length) : Point{0, kGradientLength};
    gradientStroke_.strokeFading(painter, stroke, 1, Qt::SquareCap, QPointF(chordMiddleInView_.x, chordMiddleInView_.y),
                                 QPointF(chordMiddleInView_.x + direction.x, chordMiddleInView_.y + direction.y),
                                 visibleRect());
    for (const OverlayLineStroke* line : {&startStroke_, &middleStroke_, &endStroke_})
        line->stroke(painter, stroke, 1, Qt::SquareCap, nullptr, visibleRect());
}

}  // namespace lumigra
