#include "platform/view/animation/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace lumigra::platform {

TimingFunction TimingFunction::bezier(double x1, double y1, double x2, double y2) {
    TimingFunction f;
    f.x1_ = std::clamp(x1, 0.0, 1.0);
    f.y1_ = y1;
    f.x2_ = std::clamp(x2, 0.0, 1.0);
    f.y2_ = y2;
    return f;
}

TimingFunction TimingFunction::spring(double dampingRatio, double initialVelocity) {
    TimingFunction f;
    f.spring_ = true;
    f.damping_ = std::clamp(dampingRatio, 0.01, 10.0);
    f.velocity_ = initialVelocity;
    return f;
}

namespace {
double bezierComponent(double p1, double p2, double s) {
    // B(s) = 3(1-s)^2 s p1 + 3(1-s) s^2 p2 + s^3
    double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}
double bezierSlope(double p1, double p2, double s) {
    double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

// Unit spring from 0 to 1 over normalised time 0…1; the envelope has decayed to
// 1/1000 of the distance at t = 1, which is where the animation ends.
double springValue(double zeta, double v0, double t) {
    const double settle = std::log(1000.0);
    double w0 = settle / std::max(zeta, 0.05);
    if (zeta < 1) {
        double wd = w0 * std::sqrt(1 - zeta * zeta);
        double env = std::exp(-zeta * w0 * t);
        return 1 - env * (std::cos(wd * t) + (zeta * w0 - v0) / wd * std::sin(wd * t));
    }
    double env = std::exp(-w0 * t);
    return 1 - env * (1 + (w0 - v0) * t);
}
}  // namespace

double TimingFunction::evaluate(double t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (spring_) return springValue(damping_, velocity_, t);
    // Solve x(s) = t for s with Newton's method, falling back to bisection.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        double x = bezierComponent(x1_, x2_, s) - t;
        double d = bezierSlope(x1_, x2_, s);
        if (std::abs(x) < 1e-9) return bezierComponent(y1_, y2_, s);
        if (std::abs(d) < 1e-9) break;
        s -= x / d;
    }
    double lo = 0, hi = 1;
    s = t;
    for (int i = 0; i < 60; ++i) {
        double x = bezierComponent(x1_, x2_, s);
        if (std::abs(x - t) < 1e-10) break;
        (x < t ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return bezierComponent(y1_, y2_, s);
}

}  // namespace lumigra::platform
