/*
 * Draws a straight edge with a body on one side and turns touches into changes of the ruler's
 * transform. updatePaths rebuilds the edge, body, label and handle areas from that transform, in
 * ruler units first and then mapped to the view. One held handle turns the ruler about its origin
 * and shuts out new touches; otherwise one finger drags it and two go to moveWholeRuler.
 * projection_ links registration to movement: it holds the offset from finger to origin and must
 * be renewed whenever the leading finger changes.
 */
#include "rulers/overlays/GraduatedRulerOverlayView.h"

#include "platform/view/input/Touch.h"
#include "ui/graphics/PathUtils.h"
#include "ui/graphics/StringGlyphs.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace lumigra {

using platform::AffineTransform;
using platform::Point;

std::string GraduatedRulerOverlayView::angleLabel() const {
    const AffineTransform t = transformedRuler().calibratedTransform();
    // The sign is dropped, so turns of 30 and -30 degrees both read 30°.
    const double degrees = std::fabs(std::atan2(t.b, t.a)) * 180 / std::numbers::pi;
    return std::to_string(std::lround(degrees)) + "°";
}

const platform::BezierPath* GraduatedRulerOverlayView::handlePath() const {
    return transformedRuler().guide() == TransformedRuler::kGuideOnLine ? &interactivePath() : nullptr;
}

bool GraduatedRulerOverlayView::shouldDisplayLineDash() const {
    return transformedRuler().guide() != TransformedRuler::kGuideOnLine;
}

void GraduatedRulerOverlayView::willMoveToWindow(const std::shared_ptr<platform::Window>& window) {
    TransformedRulerOverlayView::willMoveToWindow(window);
    for (auto& handle : handles_) handle = window ? std::make_unique<RulerHandle>(this) : nullptr;
    if (window) updatePaths();
}

void GraduatedRulerOverlayView::updatePaths() {
    const TransformedRuler& ruler = transformedRuler();
    const AffineTransform toView = rulerToView();
    // Lengths meant for the screen are divided by this scale, as toView multiplies them again. A
    // scale that is not positive counts as 1.
    const double m = displayScaleOf(toView) > 0 ? displayScaleOf(toView) : 1;
    // At least the diagonal of the view, so a line this long covers it at any angle. For bounds of
    // 300 by 400 it is about 566.
    const double reach = std::sqrt(2.0) * std::max(bounds().width(), bounds().height());
    // The edge spans the screen wherever the ruler's origin is: reach counted from the
    // origin's distance to the view as well.
    const Point origin = toView.apply({0, 0});
    const double length = (reach + std::hypot(origin.x - bounds().midX(), origin.y - bounds().midY())) / m + reach;

    platform::BezierPath edge;
    edge.moveTo({-length, 0});
    edge.lineTo({length, 0});
    // Taken before ticks and the arc join the edge, so hitTest measures the distance to the
    // straight edge only.
    hitTestPath_ = edge;
    textPath_.reset();
    for (auto& handle : handles_)
        if (handle) handle->path.reset();
    if (ruler.guide() == TransformedRuler::kGuideOnLine) {
        // Ticks sit a third of the view's width apart on screen. With a width of 300 and a scale
        // of 2 they are at -50, 0 and 50 in ruler units; the outer two carry the handles and the
        // middle one marks the origin.
        const double spacing = bounds().width() / 3, g = kGraduationSize / m;
        for (int k : {-1, 0, 1}) {
            const double x = k * spacing / m;
            edge.moveTo({x, g / 2});
            edge.lineTo({x, -g / 2});
            if (k == 0) continue;
            platform::BezierPath circle = PathUtils::bezierPathWithCenter({x, 0}, g);
            circle.apply(toView);
            if (auto& handle = handles_[k < 0 ? left : right]) handle->path = std::move(circle);
        }
        const double r = kCircleRadius / m;
        edge.moveTo({-r, 0});
        PathUtils::addArcToPoint(edge, {r, 0}, false);
        platform::TextAttributes attributes;
        // The size is rounded to a whole number in ruler units and kept at 1 or more, since a
        // large scale would round it to zero: 16 / 40 gives 0, which becomes 1.
        attributes.font = platform::Font::systemFont(std::max(1.0, double(std::lround(kFontSize / m))));
        platform::BezierPath text = StringGlyphs::bezierPathWithAttributes(angleLabel(), attributes);
        // The shift comes before toView, so the label stays inside the half circle and turns with
        // the ruler.
        text.apply(AffineTransform::translation(0, r / 2).concat(toView));
        textPath_ = std::move(text);
    }
    edge.apply(toView);
    hitTestPath_.apply(toView);
    // The sign picks the body's side of the edge: negative y for the guide under the line,
    // positive y otherwise.
    const double h = (ruler.guide() == TransformedRuler::kGuideUnder ? -1 : 1) * kInteractiveGuideSize / m;
    platform::BezierPath body;
    body.moveTo({-length, 0});
    body.lineTo({length, 0});
    body.lineTo({length, h});
    body.lineTo({-length, h});
    body.close();
    body.apply(toView);
    setInteractivePath(std::move(body));
    setLinePath(std::move(edge));
}

void GraduatedRulerOverlayView::draw(QPainter& painter, const platform::Rect& rect) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The body is filled first so that the label and the lines appear on top of it.
    fillBody(painter, interactiveOutline());
    if (textPath_) painter.fillPath(textPath_->toQPainterPath(), overlayPathStrokeColor());
    RulerOverlayView::draw(painter, rect);
}

std::shared_ptr<platform::View> GraduatedRulerOverlayView::hitTest(Point point) {
    if (pointInside(point) && !isHidden())
        for (const auto& handle : handles_)
            if (handle && handle->containsPoint(point)) return self<platform::View>();
    auto hit = TransformedRulerOverlayView::hitTest(point);
    // Within 20 points of the edge, on either side, the touch is let through. Once fingers hold
    // the ruler the strip is closed, so a second finger may land there too.
    if (hit.get() == this && !hasWholeRulerTouches() && PathUtils::distanceTo(hitTestPath_, point) < kInteractiveLineSize)
        return nullptr;
    return hit;
}

void GraduatedRulerOverlayView::updateProjectionWithTouch(const platform::Touch& touch) {
    const AffineTransform t = transformedRuler().transform();
    // Origin minus finger: with the origin at (100, 50) and the finger at (130, 70) it is (-30,
    // -20). When the finger reaches (140, 75), touchesMoved puts the origin at (110, 55), so the
    // ruler does not jump to the finger.
    projection_ = Point{t.tx, t.ty} - rulerPoint(touch.locationInView(this));
}

void GraduatedRulerOverlayView::registerTouches(const platform::TouchSet& touches) {
    for (const auto& handle : handles_)
        if (handle && handle->touch()) return;  // a held handle ignores new touches
    for (const auto& touch : touches)
        for (auto& handle : handles_)
            if (handle && handle->canHandleTouch(*touch)) {
                handle->registerTouch(touch);
                return;
            }
    TransformedRulerOverlayView::registerTouches(touches);
    const auto& current = currentTouches();
    // The offset is taken only when the leading finger is in this batch. A second finger joining
    // later leaves it as it was.
    if (!current.empty() && std::find(touches.begin(), touches.end(), current.front()) != touches.end())
        updateProjectionWithTouch(*current.front());
}

void GraduatedRulerOverlayView::turnTowards(const platform::Touch& touch, double extraTurn) {
    const AffineTransform t = transformedRuler().transform();
    const Point p = rulerPoint(touch.locationInView(this));
    const double a = std::atan2(p.y - t.ty, p.x - t.tx);
    // The transform is rebuilt from its scale, the new angle and the old origin, so the old angle
    // is replaced instead of added to, and the origin stays in place.
    transformedRuler().setTransform(AffineTransform::scale(std::hypot(t.a, t.b), std::hypot(t.c, t.d))
                                        .concat(AffineTransform::rotation(a + extraTurn))
                                        .concat(AffineTransform::translation(t.tx, t.ty)));
}

void GraduatedRulerOverlayView::touchesMoved(const platform::TouchSet& touches, const platform::Event& event) {
    const auto& current = currentTouches();
    if (handles_[left] && handles_[left]->isContainedInTouches(touches)) {
        // The left handle lies on the negative x axis, hence the half turn: a finger straight left
        // of the origin is at pi, and pi more makes a full turn, which leaves the ruler level.
        turnTowards(*handles_[left]->touch(), std::numbers::pi);
        moveWholeRuler();
    } else if (handles_[right] && handles_[right]->isContainedInTouches(touches)) {
        turnTowards(*handles_[right]->touch(), 0);
        moveWholeRuler();
    } else if (current.size() == 2) {
        moveWholeRuler();
    } else if (current.size() == 1) {
        // The ruler keeps, to the finger, the offset it had when the finger took it.
        AffineTransform t = transformedRuler().transform();
        const Point position = rulerPoint(current.front()->locationInView(this)) + projection_;
        t.tx = position.x, t.ty = position.y;
        transformedRuler().setTransform(t);
    }
    // Calls RulerOverlayView directly, because the ruler has already been moved above and the
    // direct base class must not handle the same move again.
    RulerOverlayView::touchesMoved(touches, event);
}

void GraduatedRulerOverlayView::unregisterTouches(const platform::TouchSet& touches) {
    for (auto& handle : handles_)
        if (handle && handle->isContainedInTouches(touches)) {
            handle->unregister();
            // Makes the calibrated angle and position the real ones once the handle is let go.
            transformedRuler().setTransform(transformedRuler().calibratedTransform());
        }
    const size_t before = currentTouches().size();
    TransformedRulerOverlayView::unregisterTouches(touches);
    // When a second finger lifts, the remaining one needs a new offset: the ruler has moved under
    // both, and the old value would make it jump.
    if (before > 1 && currentTouches().size() == 1) updateProjectionWithTouch(*currentTouches().front());
}

}  // namespace lumigra
