/*
 * Shows an ellipse that can be moved as a whole or resized by one handle along the left half of
 * its major axis. updatePaths builds the drawn line, the body that takes whole-ruler touches and
 * the handle's area from the ruler. A touch the handle accepts changes the raw axis length as it
 * moves, while the paths use the calibrated length; release stores the calibrated length as the
 * raw one.
 */
#include "rulers/overlays/EllipseRulerOverlayView.h"

#include "platform/view/input/Touch.h"
#include "rulers/model/EllipseRuler.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::Point;

namespace {
EllipseRuler& ellipseOf(RulerOverlayView& view) { return static_cast<EllipseRuler&>(*view.ruler()); }
}  // namespace

void EllipseRulerOverlayView::willMoveToWindow(const std::shared_ptr<platform::Window>& window) {
    TransformedRulerGuideOverlayView::willMoveToWindow(window);
    if (window) {
        // The handle must exist before updatePaths, which gives it its touch area.
        handle_ = std::make_unique<RulerHandle>(this);
        updatePaths();
    } else {
        handle_.reset();
    }
}

void EllipseRulerOverlayView::updatePaths() {
    EllipseRuler& ellipse = ellipseOf(*this);
    platform::BezierPath line = ellipse.bezierPath();
    // Copied before the axis line is added, so the interactive area is the ellipse alone.
    platform::BezierPath body = line;
    const platform::AffineTransform toView = rulerToView();
    if (ellipse.guide() == TransformedRuler::kGuideOnLine) {
        const double a = ellipse.callibratedSemiMajorAxisLength();
        line.moveTo({0, 0});
        line.lineTo({-a, 0});
        if (handle_) {
            // The capsule reaches 20 beyond both ends of the half axis. For a length of 100 it
            // spans x from -120 to 20 and y from -20 to 20. These are ruler units, so it grows and
            // shrinks with the ruler on screen.
            const double left = -(std::max(a, 0.0) + kHandleRadius);
            platform::BezierPath capsule =
                platform::BezierPath::roundedRect({left, -kHandleRadius, std::fabs(a) + 2 * kHandleRadius, 2 * kHandleRadius},
                                                  kHandleRadius);
            capsule.apply(toView);
            handle_->path = std::move(capsule);
        }
    } else if (handle_) {
        // An empty path leaves the handle no area when the guide is not on the line.
        handle_->path.reset();
    }
    line.apply(toView);
    body.apply(toView);
    setInteractivePath(std::move(body));
    setLinePath(std::move(line));
}

std::shared_ptr<platform::View> EllipseRulerOverlayView::hitTest(Point point) {
    if (handle_ && handle_->containsPoint(point) && pointInside(point)) return self<platform::View>();
    return TransformedRulerGuideOverlayView::hitTest(point);
}

void EllipseRulerOverlayView::registerTouches(const platform::TouchSet& touches) {
    // One touch at most holds the handle. While it is held, further touches go to the base class.
    if (handle_ && !handle_->touch())
        for (const auto& touch : touches)
            if (handle_->canHandleTouch(*touch)) {
                handle_->registerTouch(touch);
                return;  // the rest of the batch is ignored
            }
    TransformedRulerGuideOverlayView::registerTouches(touches);
}

void EllipseRulerOverlayView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    if (handle_ && handle_->isContainedInTouches(touches)) {
        const platform::AffineTransform fromView = rulerToView().inverted();
        const auto& touch = handle_->touch();
        // Both positions are mapped to ruler coordinates before subtracting, so x runs along the
        // major axis even when the ruler is turned; movement across it is ignored.
        const double dx = fromView.apply(touch->locationInView(this)).x - fromView.apply(touch->previousLocationInView(this)).x;
        EllipseRuler& ellipse = ellipseOf(*this);
        // The handle lies on the negative side, hence the minus: a drag by -5 takes a length of
        // 100 to 105. Adding to the raw length keeps small moves from being lost to calibration.
        ellipse.setSemiMajorAxisLength(ellipse.semiMajorAxisLength() - dx);
    }
    TransformedRulerOverlayView::touchesMoved(touches, event);
}

void EllipseRulerOverlayView::unregisterTouches(const platform::TouchSet& touches) {
    if (handle_ && handle_->isContainedInTouches(touches)) {
        handle_->unregister();
        EllipseRuler& ellipse = ellipseOf(*this);
        // Stores the length that was being shown, so the next drag starts from it.
        ellipse.setSemiMajorAxisLength(ellipse.callibratedSemiMajorAxisLength());
    }
    TransformedRulerGuideOverlayView::unregisterTouches(touches);
}

}  // namespace lumigra
