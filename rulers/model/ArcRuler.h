#pragma once

// A circle through three local points: start, middle and end. A middle point close to
// the half-circle position is moved onto it. Three points on one line (or two that
// coincide) define no circle: such a change is refused and the arc keeps its shape.

#include "rulers/model/TransformedRuler.h"

namespace lumigra {

class ArcRuler : public TransformedRuler {
public:
    static constexpr double kLengthThreshold = 10;

    platform::Point start() const { return start_; }
    platform::Point middle() const { return middle_; }
    platform::Point end() const { return end_; }
    // False, and nothing changes, when the points would define no circle.
    bool setStart(platform::Point point) { return setPoints(point, middle_, end_); }
    bool setMiddle(platform::Point point) { return setPoints(start_, point, end_); }
    bool setEnd(platform::Point point) { return setPoints(start_, middle_, point); }
    bool setPoints(platform::Point start, platform::Point middle, platform::Point end);
    static bool definesCircle(platform::Point start, platform::Point middle, platform::Point end);

    platform::Point calibratedMiddle() const;
    platform::Point center() const;
    double radius() const;

    void setup() override;
    platform::BezierPath bezierPath() const override;
    double angleAnchor() const override { return 2 * std::numbers::pi; }
    double minimumScale() const override { return 0.1; }
    double maximumScale() const override { return 32; }

private:
    platform::Point start_{-200, 0}, middle_{0, -200}, end_{200, 0};
};

}  // namespace lumigra
