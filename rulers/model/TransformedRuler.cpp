/*
 * Pulls points onto an outline kept in local coordinates and paints the masks of the other guide
 * modes. A point passes through the inverse of the calibrated transform, is projected against the
 * cached path and returns through the same transform. The first point of a stroke latches the rule
 * that the following points obey, so it must arrive first and with initialization set. The mutex
 * guards the transform, and readers work on a copy.
 */
#include "rulers/model/TransformedRuler.h"

#include "platform/graphics/GraphicsContext.h"
#include "ui/graphics/PathUtils.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::AffineTransform;
using platform::Point;

bool withinThreshold(double angle, double threshold) {
    // A turn exactly at the threshold snaps, whatever the rounding of the matrix it came
    // from.
    return std::fabs(angle) <= threshold + 1e-12;
}

double rotationOf(const AffineTransform& t) {
    double theta = std::fmod(std::atan2(t.b, t.a), 2 * std::numbers::pi);
    if (theta < 0) theta += 2 * std::numbers::pi;
    return theta;
}

AffineTransform TransformedRuler::transform() const {
    std::lock_guard lock(transformMutex_);
    return transform_;
}

void TransformedRuler::setTransform(const AffineTransform& transform) {
    std::lock_guard lock(transformMutex_);
    transform_ = transform;
}

AffineTransform TransformedRuler::calibratedTransform() const {
    const AffineTransform t = transform();
    double theta = rotationOf(t);
    // The signed distance to the nearest anchor: with a 45° anchor, 358.5° gives -1.5°, and
    // subtracting it turns theta to a full 360°.
    const double g = std::remainder(theta, angleAnchor());
    if (withinThreshold(g, anchorThreshold())) theta -= g;
    auto clamp = [&](double s) { return std::min(std::max(s, minimumScale()), maximumScale()); };
    const double sx = clamp(std::hypot(t.a, t.b)), sy = clamp(std::hypot(t.c, t.d));
    // Scaling precedes rotation, since unequal scales applied after a turn would shear the
    // outline.
    return AffineTransform::scale(sx, sy)
        .concat(AffineTransform::rotation(theta))
        .concat(AffineTransform::translation(t.tx, t.ty));
}

void TransformedRuler::updateBezierPath() { cachedPath_ = bezierPath(); }

Point TransformedRuler::nearestPointTo(Point local) const {
    return PathUtils::nearestPointTo(cachedPath_, local);
}

void TransformedRuler::setup() {
    guide_ = kGuideOnLine;
    setTransform(AffineTransform::identity());
    // This calls the subclass's bezierPath(), so its geometry must be set before this setup runs
    // or be rebuilt afterwards.
    updateBezierPath();
}

Point TransformedRuler::projectLocal(Point local, bool initialization) {
    if (initialization) {
        const Point nearest = nearestPointTo(local);
        // The distance is in local units. A threshold of 15 at scale 4 reaches 60 units in ruler
        // space: starting nearer than that, or inside, selects the outline.
        rule_ = cachedPath_.contains(local) || (local - nearest).length() < evenThreshold() ? 1 : 2;
    }
    switch (rule_) {
        case 1: return nearestPointTo(local);
        // Points outside move freely; those that enter the outline are pushed to its edge.
        case 2: return cachedPath_.contains(local) ? nearestPointTo(local) : local;
        default: return local;
    }
}

Point TransformedRuler::transformPoint(Point point, bool initialization) {
    const AffineTransform calibrated = calibratedTransform();
    return calibrated.apply(projectLocal(calibrated.inverted().apply(point), initialization));
}

void TransformedRuler::drawMaskInRect(platform::GraphicsContext& context, const platform::Rect& rect) {
    platform::BezierPath path = bezierPath();
    path.apply(transform().concat(AffineTransform::translation(rect.width() / 2, rect.height() / 2)));
    if (guide_ == kGuideOver) {
        context.fillPath(path);
        return;
    }
    // The outline cut out by its own coverage: what clearing through a clip to it leaves,
    // without first rasterizing a clip the size of the paper.
    context.fillRect(rect);
    // Saving the state keeps the erasing blend mode from affecting whatever is drawn next in this
    // context.
    context.saveGState();
    context.setBlendMode(platform::BlendMode::destinationOut);
    context.fillPath(path);
    context.restoreGState();
}

}  // namespace lumigra
