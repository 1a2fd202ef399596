/*
 * Derives a circle's centre, radius and path from three stored points. Both use the calibrated
 * middle while the raw one stays stored, so a near half-circle snaps without losing the point that
 * was set. setPoints tests the whole triple before storing it, which keeps the divisions in the
 * centre and radius away from zero.
 */
#include "rulers/model/ArcRuler.h"

#include "ui/graphics/PathUtils.h"

#include <cmath>

namespace lumigra {

using platform::Point;

namespace {

double squared(Point p) { return p.x * p.x + p.y * p.y; }

// The calibrated middle of three points (see calibratedMiddle).
Point calibrate(Point s, Point m, Point e) {
    const double c = (e - s).length();
    const Point q = (s + e) * 0.5;
    const double d = (m - q).length();
    // Slides the middle along its ray from the chord's midpoint: with ends at x = ±200 and a
    // middle of (0, -195), d is 195, within 10 of 200, so it becomes (0, -200). At d = 0 there is
    // no ray to follow.
    if (d > 0 && std::fabs(c / 2 - d) < ArcRuler::kLengthThreshold) return q + (m - q) * (c / (2 * d));
    return m;
}

}  // namespace

bool ArcRuler::definesCircle(Point s, Point m, Point e) {
    // Twice the triangle's area against its longest side: points closer than a
    // thousandth of a unit to one line give no usable circle.
    const Point calibrated = calibrate(s, m, e);
    const double cross = (calibrated.x - s.x) * (e.y - s.y) - (calibrated.y - s.y) * (e.x - s.x);
    const double longest = std::max({(e - s).length(), (calibrated - s).length(), (e - calibrated).length()});
    return std::isfinite(cross) && longest > 1e-6 && std::fabs(cross) / longest > 1e-3;
}

bool ArcRuler::setPoints(Point start, Point middle, Point end) {
    if (!definesCircle(start, middle, end)) return false;
    start_ = start, middle_ = middle, end_ = end;
    updateBezierPath();
    return true;
}

Point ArcRuler::calibratedMiddle() const { return calibrate(start_, middle_, end_); }

Point ArcRuler::center() const {
    const Point s = start_, m = calibratedMiddle(), e = end_;
    const double g = squared(m - s), h = squared(e - m), l = squared(s - e);
    // Barycentric weights of the circumcentre; for the default points wm is 0 and the others are
    // equal, giving the origin.
    const double we = g * (h + l - g), ws = h * (g + l - h), wm = l * (g + h - l);
    const double sum = we + ws + wm;
    return {(we * e.x + ws * s.x + wm * m.x) / sum, (we * e.y + ws * s.y + wm * m.y) / sum};
}

double ArcRuler::radius() const {
    const Point s = start_, m = calibratedMiddle(), e = end_;
    const double alpha = std::atan2(m.y - s.y, m.x - s.x), beta = std::atan2(e.y - m.y, e.x - m.x);
    // Law of sines on the turn at the middle: the defaults turn by 90°, so 400 / 2 = 200.
    return std::fabs((s - e).length() / (2 * std::sin(alpha - beta)));
}

void ArcRuler::setup() {
    start_ = {-200, 0}, middle_ = {0, -200}, end_ = {200, 0};
    TransformedRuler::setup();
}

platform::BezierPath ArcRuler::bezierPath() const { return PathUtils::bezierPathWithCenter(center(), radius()); }

}  // namespace lumigra
