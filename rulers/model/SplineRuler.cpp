/*
 * Guides strokes along a cubic curve and the two rays that continue it. The setters pass through
 * setPoints(), which rebuilds the cached outline from the snapped handles; projection then
 * compares that outline with both rays and keeps the closest point. Masks take a separate path:
 * the curve is closed against the paper's border, and either that region or its complement is
 * filled.
 */
#include "rulers/model/SplineRuler.h"

#include "platform/graphics/GraphicsContext.h"
#include "ui/graphics/PathUtils.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::Point;

namespace {

double squaredDistance(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Handles shorter than this give no direction to follow.
constexpr double kMinimumHandleLength = 1e-6;

}  // namespace

bool SplineRuler::setPoints(Point from, Point control0, Point control1, Point to) {
    // Both handles are checked before anything is stored, so a refused change leaves the points
    // and the cached outline as they were.
    if ((control0 - from).length() < kMinimumHandleLength || (control1 - to).length() < kMinimumHandleLength)
        return false;
    from_ = from, control0_ = control0, control1_ = control1, to_ = to;
    updateBezierPath();
    return true;
}

Point SplineRuler::calibrated(Point control, Point end) const {
    const Point v = control - end;
    double theta = std::fmod(std::atan2(v.y, v.x), 2 * std::numbers::pi);
    if (theta < 0) theta += 2 * std::numbers::pi;
    // The remainder is the signed angle to the nearest multiple of the anchor. With a 45° anchor,
    // a handle at 46° gives 1° and is turned back to 45° at the same length; one at 50° gives 5°
    // and stays.
    const double g = std::remainder(theta, angleAnchor());
    if (!withinThreshold(g, anchorThreshold())) return control;
    return end + Point{std::cos(g) * v.x + std::sin(g) * v.y, -std::sin(g) * v.x + std::cos(g) * v.y};
}

Point SplineRuler::nearestPointTo(Point p, Point a, Point k) const {
    const Point v = k - a;
    const double lengthSquared = v.x * v.x + v.y * v.y;
    if (lengthSquared <= 0) return a;
    const Point w = p - a;
    const double t = (w.x * v.x + w.y * v.y) / lengthSquared;
    // Negative t lies behind the end point, away from the handle. For a = (0, 0), k = (0, -10) and
    // p = (3, 5), t is -50 / 100 = -0.5 and the result is (0, 5). Otherwise the ray's start is
    // nearest.
    return t < 0 ? a + v * t : a;
}

Point SplineRuler::nearestPointTo(Point p) const {
    Point best = TransformedRuler::nearestPointTo(p);
    for (Point candidate : {nearestPointTo(p, from_, calibratedControlPoint0()),
                            nearestPointTo(p, to_, calibratedControlPoint1())})
        if (squaredDistance(candidate, p) < squaredDistance(best, p)) best = candidate;
    return best;
}

Point SplineRuler::transformPoint(Point point, bool initialization) {
    const Point result = TransformedRuler::transformPoint(point, initialization);
    // Only rule 1 survives here: a stroke that starts away from the curve and its rays is left
    // alone instead of being kept out of an area.
    if (rule_ != 1) rule_ = 0;
    return result;
}

void SplineRuler::setup() {
    // The points come first because the base setup builds the cached outline from them.
    from_ = {-100, 100}, control0_ = {-100, -100}, control1_ = {100, 100}, to_ = {100, -100};
    TransformedRuler::setup();
}

platform::BezierPath SplineRuler::bezierPath() const {
    platform::BezierPath path;
    path.moveTo(from_);
    path.cubicCurveTo(to_, calibratedControlPoint0(), calibratedControlPoint1());
    return path;
}

platform::BezierPath SplineRuler::regionBeside(const platform::Rect& rect, Point f, Point k0, Point k1, Point t) {
    const double x = rect.minX(), y = rect.minY(), w = rect.width(), h = rect.height();
    const Point e0 = rectBorderIntersectionWithLine(x, y, w, h, f - Point{x, y}, k0 - Point{x, y});
    const Point e1 = rectBorderIntersectionWithLine(x, y, w, h, t - Point{x, y}, k1 - Point{x, y});
    const Point centre{x + w / 2, y + h / 2};
    std::vector<Point> points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, e0, e1};
    auto angle = [&](Point p) { return std::atan2(p.y - centre.y, p.x - centre.x); };
    std::stable_sort(points.begin(), points.end(), [&](Point a, Point b) { return angle(a) < angle(b); });
    // The walk starts at e1 and follows ascending angle, wrapping past the end of the list, until
    // it meets e0. In a 400 by 400 rectangle with e1 = (300, 0) and e0 = (100, 400), their angles
    // are about -63° and 117°, so the corners (400, 0) and (400, 400) are taken.
    const size_t startIndex = size_t(std::find(points.begin(), points.end(), e1) - points.begin());

    platform::BezierPath region;
    region.moveTo(e1);
    for (size_t step = 1; step < points.size(); ++step) {
        const Point next = points[(startIndex + step) % points.size()];
        if (next == e0 || next == e1) break;
        region.lineTo(next);
    }
    region.lineTo(e0);
    region.lineTo(f);
    region.cubicCurveTo(t, k0, k1);
    region.lineTo(t);
    region.lineTo(e1);
    region.close();
    return region;
}

void SplineRuler::drawMaskInRect(platform::GraphicsContext& context, const platform::Rect& rect) {
    // The stored points, not the calibrated ones, and not the transform: the spline is
    // edited by its points alone.
    const Point shift{rect.width() / 2, rect.height() / 2};
    platform::BezierPath region = regionBeside({0, 0, rect.width(), rect.height()}, from_ + shift, control0_ + shift,
                                               control1_ + shift, to_ + shift);
    if (guide() == kGuideOver) {
        context.fillPath(region);
        return;
    }
    // The paper without the region (a frame a little larger than the paper keeps the
    // rasterizer's work to the paper's size).
    platform::BezierPath outside = platform::BezierPath::rect(rect.insetBy(-1, -1));
    outside.append(region);
    // A point in the region is enclosed by both outlines, an even count, and stays empty. A
    // winding fill would make the result depend on the outlines' directions.
    outside.fillRule = platform::FillRule::evenOdd;
    context.fillPath(outside);
}

}  // namespace lumigra
