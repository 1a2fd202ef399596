#pragma once

// The rulers the user places, turns and resizes on the paper (graduated, ellipse, arc,
// spline, shape): a geometry in local coordinates placed in ruler space by an affine
// transform. Their rotation snaps to preferred angles and their scale stays within
// limits (the calibrated transform); strokes are pulled onto the outline point by point
// (guide 0) or confined to one side of it by a mask (guides 1 and 2).

#include "platform/graphics/BezierPath.h"
#include "rulers/model/Ruler.h"

#include <cstdint>
#include <mutex>
#include <numbers>

namespace lumigra {

class TransformedRuler : public Ruler {
public:
    // Guide modes: 0 on line (point transforms); 1 and 2 the two mask modes ("Over" and
    // "Under" for the straight edge and the spline, "Inside" and "Outside" for closed
    // shapes).
    static constexpr int64_t kGuideOnLine = 0, kGuideOver = 1, kGuideUnder = 2;
    static constexpr double kDefaultAnchorThreshold = 2 * std::numbers::pi / 180;

    platform::AffineTransform transform() const;
    void setTransform(const platform::AffineTransform& transform);
    // The transform strokes and overlays use: rotation snapped to a multiple of
    // angleAnchor when within anchorThreshold, scales clamped, shear dropped.
    platform::AffineTransform calibratedTransform() const;

    int64_t guide() const { return guide_; }
    void setGuide(int64_t guide) { guide_ = guide; }

    // A fresh outline in local coordinates (empty: none).
    virtual platform::BezierPath bezierPath() const { return {}; }
    // Rebuilds the cached outline; every setter of the geometry calls it.
    void updateBezierPath();
    const platform::BezierPath& cachedBezierPath() const { return cachedPath_; }

    virtual double angleAnchor() const = 0;
    virtual double anchorThreshold() const { return kDefaultAnchorThreshold; }
    virtual double minimumScale() const = 0;
    virtual double maximumScale() const = 0;
    virtual double evenThreshold() const { return 60; }
    virtual platform::Point nearestPointTo(platform::Point local) const;

    // The projection rule latched at the first point of the last stroke: 0 leave points
    // alone, 1 onto the outline, 2 kept out of the outline (the graduated ruler adds 3).
    int64_t rule() const { return rule_; }

    void setup() override;
    bool transformsTouches() const override { return guide_ == kGuideOnLine; }
    bool transformsPoints() const override { return transformsTouches(); }
    bool needsMask() const override { return guide_ != kGuideOnLine; }
    platform::Point transformPoint(platform::Point point, bool initialization) override;
    void drawMaskInRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

protected:
    // The shared projection in local coordinates, latching the rule on a first point.
    platform::Point projectLocal(platform::Point local, bool initialization);
    int64_t rule_ = 0;

private:
    mutable std::mutex transformMutex_;
    platform::AffineTransform transform_;
    int64_t guide_ = kGuideOnLine;
    platform::BezierPath cachedPath_;
};

// Whether an angle's distance to an anchor is within the snapping threshold.
bool withinThreshold(double angle, double threshold);
// Rotation of a transform in [0, 2π).
double rotationOf(const platform::AffineTransform& transform);

}  // namespace lumigra
