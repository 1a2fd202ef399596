#pragma once

// One cubic curve from `from` to `to`, continued at both ends by straight rays along its
// end tangents. Handle directions within 2° of a multiple of 45° snap onto it. A control
// point on its own end point gives no tangent: such a change is refused.

#include "rulers/model/TransformedRuler.h"

namespace lumigra {

class SplineRuler : public TransformedRuler {
public:
    platform::Point from() const { return from_; }
    platform::Point controlPoint0() const { return control0_; }
    platform::Point controlPoint1() const { return control1_; }
    platform::Point to() const { return to_; }
    // False, and nothing changes, when a control point would sit on its end point.
    bool setFrom(platform::Point point) { return setPoints(point, control0_, control1_, to_); }
    bool setControlPoint0(platform::Point point) { return setPoints(from_, point, control1_, to_); }
    bool setControlPoint1(platform::Point point) { return setPoints(from_, control0_, point, to_); }
    bool setTo(platform::Point point) { return setPoints(from_, control0_, control1_, point); }
    bool setPoints(platform::Point from, platform::Point control0, platform::Point control1, platform::Point to);

    platform::Point calibratedControlPoint0() const { return calibrated(control0_, from_); }
    platform::Point calibratedControlPoint1() const { return calibrated(control1_, to_); }
    // The nearest point of the ray that leaves `start` away from `direction`.
    platform::Point nearestPointTo(platform::Point point, platform::Point start, platform::Point direction) const;

    // The part of the rectangle between the curve, extended along its end tangents to the
    // rectangle's border, and the border swept from the `to` side to the `from` side in
    // ascending angle about the rectangle's centre. Points in the rectangle's coordinates.
    static platform::BezierPath regionBeside(const platform::Rect& rect, platform::Point from, platform::Point control0,
                                             platform::Point control1, platform::Point to);

    void setup() override;
    platform::BezierPath bezierPath() const override;
    double angleAnchor() const override { return std::numbers::pi / 4; }
    double minimumScale() const override { return 1; }
    double maximumScale() const override { return 1; }
    platform::Point nearestPointTo(platform::Point local) const override;
    platform::Point transformPoint(platform::Point point, bool initialization) override;
    void drawMaskInRect(platform::GraphicsContext& context, const platform::Rect& rect) override;

private:
    platform::Point calibrated(platform::Point control, platform::Point end) const;

    platform::Point from_{-100, 100}, control0_{-100, -100}, control1_{100, 100}, to_{100, -100};
};

}  // namespace lumigra
