#pragma once

// An ellipse around the local origin; an almost round one (axes within 10 of each
// other) is an exact circle of the minor radius.

#include "rulers/model/TransformedRuler.h"

namespace lumigra {

class EllipseRuler : public TransformedRuler {
public:
    static constexpr double kLengthThreshold = 10;

    double semiMajorAxisLength() const { return semiMajor_; }
    double semiMinorAxisLength() const { return semiMinor_; }
    void setSemiMajorAxisLength(double length);
    void setSemiMinorAxisLength(double length);
    double callibratedSemiMajorAxisLength() const;
    double callibratedSemiMinorAxisLength() const { return semiMinor_; }

    void setup() override;
    platform::BezierPath bezierPath() const override;
    double angleAnchor() const override { return 2 * std::numbers::pi; }
    double minimumScale() const override { return 0.1; }
    double maximumScale() const override { return 32; }

private:
    double semiMajor_ = 200, semiMinor_ = 200;
};

}  // namespace lumigra
