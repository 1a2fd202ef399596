#pragma once

// Maps linear time progress (0…1) to value progress: cubic Bézier curves with fixed
// end points (0,0) and (1,1), and damped springs, which may overshoot 1.

#include <string>

namespace lumigra::platform {

class TimingFunction {
public:
    static TimingFunction linear() { return bezier(0, 0, 1, 1); }
    static TimingFunction easeIn() { return bezier(0.42, 0, 1, 1); }
    static TimingFunction easeOut() { return bezier(0, 0, 0.58, 1); }
    static TimingFunction easeInEaseOut() { return bezier(0.42, 0, 0.58, 1); }
    // The curve used when an animation names none.
    static TimingFunction defaultCurve() { return bezier(0.25, 0.1, 0.25, 1); }
    static TimingFunction bezier(double x1, double y1, double x2, double y2);
    // A spring that settles at the end of the animation's duration. dampingRatio 1 is
    // critical damping (no overshoot), lower values oscillate; initialVelocity is in
    // units of the whole distance per duration.
    static TimingFunction spring(double dampingRatio, double initialVelocity);

    double evaluate(double t) const;
    bool isSpring() const { return spring_; }

private:
    double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
    bool spring_ = false;
    double damping_ = 1, velocity_ = 0;
};

}  // namespace lumigra::platform
