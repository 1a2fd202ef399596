/*
 * Draws an ellipse centred on the local origin from two stored half-lengths, and refreshes the
 * path after a setter changes either.
 */
#include "rulers/model/EllipseRuler.h"

#include <cmath>

namespace lumigra {

void EllipseRuler::setSemiMajorAxisLength(double length) {
    semiMajor_ = length;
    updateBezierPath();
}

void EllipseRuler::setSemiMinorAxisLength(double length) {
    semiMinor_ = length;
    updateBezierPath();
}

double EllipseRuler::callibratedSemiMajorAxisLength() const {
    // With a minor of 200, a major of 205 reads as 200 while 210 stays 210; the stored value is
    // untouched.
    return std::fabs(semiMajor_ - semiMinor_) < kLengthThreshold ? semiMinor_ : semiMajor_;
}

void EllipseRuler::setup() {
    semiMajor_ = semiMinor_ = 200;
    TransformedRuler::setup();
}

platform::BezierPath EllipseRuler::bezierPath() const {
    const double a = callibratedSemiMajorAxisLength(), b = callibratedSemiMinorAxisLength();
    return platform::BezierPath::oval({-a, -b, 2 * a, 2 * b});
}

}  // namespace lumigra
