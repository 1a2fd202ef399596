/*
 * Builds and queries paths held as a flat list of elements, each with up to three points. The line
 * and curve calls put a move to the origin in front when the path is empty, and close does nothing
 * there, so a path that is not empty starts with a move. Each change to the elements goes through
 * changed(), which drops the derived values. Tight bounds and hit tests are answered by converting
 * the list to a Qt path on each call.
 */
#include "platform/graphics/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumigra::platform {

// Tells how many of the three slots an element uses. The end point is in the last used slot, which
// currentPoint relies on; a close has none.
int PathElement::pointCount() const {
    switch (type) {
        case PathElementType::move:
        case PathElementType::line: return 1;
        case PathElementType::quadCurve: return 2;
        case PathElementType::cubicCurve: return 3;
        case PathElementType::close: return 0;
    }
    return 0;
}

BezierPath BezierPath::rect(const Rect& r) {
    BezierPath p;
    p.moveTo({r.origin.x, r.origin.y});
    p.lineTo({r.origin.x + r.size.width, r.origin.y});
    p.lineTo({r.origin.x + r.size.width, r.origin.y + r.size.height});
    p.lineTo({r.origin.x, r.origin.y + r.size.height});
    p.close();
    return p;
}

BezierPath BezierPath::oval(const Rect& box) {
    Rect r = box.standardized();
    BezierPath p;
    // k is the length of a control handle as a fraction of the radius: with rx = 10 the handles
    // along x are about 5.52 long. Four cubics run from the right-hand point through the largest
    // y, the left and the smallest y back to the start.
    double rx = r.width() / 2, ry = r.height() / 2, k = 0.5522847498307936;
    Point c = r.center();
    p.moveTo({c.x + rx, c.y});
    p.cubicCurveTo({c.x, c.y + ry}, {c.x + rx, c.y + ry * k}, {c.x + rx * k, c.y + ry});
    p.cubicCurveTo({c.x - rx, c.y}, {c.x - rx * k, c.y + ry}, {c.x - rx, c.y + ry * k});
    p.cubicCurveTo({c.x, c.y - ry}, {c.x - rx, c.y - ry * k}, {c.x - rx * k, c.y - ry});
    p.cubicCurveTo({c.x + rx, c.y}, {c.x + rx * k, c.y - ry}, {c.x + rx, c.y - ry * k});
    p.close();
    return p;
}

BezierPath BezierPath::roundedRect(const Rect& box, double radius) {
    Rect r = box.standardized();
    // The radius is held to half the shorter side so that opposite corners cannot overlap: a 100
    // by 40 box with radius 30 gets 20. A zero or negative radius ends as a plain rectangle.
    double k = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (k == 0) return rect(r);
    BezierPath p;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    constexpr double pi = std::numbers::pi;
    p.moveTo({x0 + k, y0});
    // addArc first draws a line from the current point to the start of its arc, and those lines
    // form the straight sides, so none are added here.
    p.addArc({x1 - k, y0 + k}, k, -pi / 2, 0, true);
    p.addArc({x1 - k, y1 - k}, k, 0, pi / 2, true);
    p.addArc({x0 + k, y1 - k}, k, pi / 2, pi, true);
    p.addArc({x0 + k, y0 + k}, k, pi, 3 * pi / 2, true);
    p.close();
    return p;
}

BezierPath BezierPath::fromQPainterPath(const QPainterPath& qp) {
    BezierPath p;
    for (int i = 0; i < qp.elementCount(); ++i) {
        QPainterPath::Element e = qp.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement: p.moveTo({e.x, e.y}); break;
            case QPainterPath::LineToElement: p.lineTo({e.x, e.y}); break;
            case QPainterPath::CurveToElement: {
                // Qt stores a cubic as three elements in a row: the first control point, then two
                // data elements with the second control point and the end. All three are consumed
                // here, hence the extra step of 2. The result holds no close elements, since Qt
                // records a closed subpath by its points alone.
                QPainterPath::Element c2 = qp.elementAt(i + 1), end = qp.elementAt(i + 2);
                p.cubicCurveTo({end.x, end.y}, {e.x, e.y}, {c2.x, c2.y});
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement: break;
        }
    }
    p.fillRule = qp.fillRule() == Qt::OddEvenFill ? FillRule::evenOdd : FillRule::nonZero;
    return p;
}

void BezierPath::moveTo(Point p) {
    elements_.push_back({PathElementType::move, {p}});
    changed();
}

void BezierPath::lineTo(Point p) {
    if (elements_.empty()) moveTo({0, 0});
    elements_.push_back({PathElementType::line, {p}});
    changed();
}

void BezierPath::quadCurveTo(Point end, Point control) {
    if (elements_.empty()) moveTo({0, 0});
    // The end point comes first among the arguments but is stored last, after the control point.
    elements_.push_back({PathElementType::quadCurve, {control, end}});
    changed();
}

void BezierPath::cubicCurveTo(Point end, Point control1, Point control2) {
    if (elements_.empty()) moveTo({0, 0});
    elements_.push_back({PathElementType::cubicCurve, {control1, control2, end}});
    changed();
}

void BezierPath::close() {
    // A close directly after another would add nothing, so repeated calls leave a single element.
    if (elements_.empty() || elements_.back().type == PathElementType::close) return;
    elements_.push_back({PathElementType::close, {}});
    changed();
}

void BezierPath::addArc(Point c, double radius, double startAngle, double endAngle, bool clockwise) {
    constexpr double twoPi = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    if (clockwise) {
        // Brings a sweep that runs against the requested direction round to the matching one:
        // clockwise from 3π/2 to 0 gives -3π/2, which becomes 2π - 3π/2 = π/2. A difference of
        // exactly -2π becomes a full turn, while equal angles keep a sweep of 0. Anything beyond
        // one turn is cut to one.
        if (sweep < 0) sweep = twoPi - std::fmod(-sweep, twoPi);
        sweep = std::min(sweep, twoPi);
    } else {
        if (sweep > 0) sweep = -(twoPi - std::fmod(sweep, twoPi));
        sweep = std::max(sweep, -twoPi);
    }
    auto at = [&](double angle) { return Point{c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)}; };
    if (elements_.empty()) moveTo(at(startAngle));
    else lineTo(at(startAngle));
    // The small subtraction keeps rounding error from adding a piece when the sweep is a whole
    // number of quarter turns. A sweep of 3π/4 gives 1.5, so two pieces of 3π/8 each; a sweep of 0
    // still gives one piece.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / pieces;
    // Handle length for a radius of 1, about 0.5523 for a quarter turn. It takes the sign of step,
    // so the same control point formulas serve both directions.
    double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        double a0 = startAngle + i * step, a1 = a0 + step;
        Point p0 = at(a0), p1 = at(a1);
        Point c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
        Point c2{p1.x + k * radius * std::sin(a1), p1.y - k * radius * std::cos(a1)};
        cubicCurveTo(p1, c1, c2);
    }
}

void BezierPath::append(const BezierPath& other) {
    // Only the elements are taken over; line width, caps, joins and fill rule stay those of the
    // receiver.
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    changed();
}

void BezierPath::removeAllPoints() {
    elements_.clear();
    changed();
}

void BezierPath::apply(const AffineTransform& t) {
    for (PathElement& e : elements_)
        for (int i = 0; i < e.pointCount(); ++i) e.points[i] = t.apply(e.points[i]);
    changed();
}

Point BezierPath::currentPoint() const {
    // The walk starts at the front because a close has no point of its own and needs the last move
    // before it: move (1,1), line (5,1), close gives (1,1). An empty path gives a default Point.
    Point start, current;
    for (const PathElement& e : elements_) {
        if (e.type == PathElementType::close) {
            current = start;
            continue;
        }
        current = e.points[e.pointCount() - 1];
        if (e.type == PathElementType::move) start = current;
    }
    return current;
}

Rect BezierPath::bounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const PathElement& e : elements_)
        for (int i = 0; i < e.pointCount(); ++i) {
            Point p = e.points[i];
            // The first point seeds the box; starting from zeros would pull the origin into it.
            // Points (3,4) and (5,9) give origin (3,4) and size 2 by 5, and a path without points
            // gives an all-zero rectangle.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
        }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect BezierPath::pathBounds() const {
    QRectF r = toQPainterPath().boundingRect();
    return {r.x(), r.y(), r.width(), r.height()};
}

// The converted path carries this path's fill rule, so that rule decides whether a point inside
// overlapping subpaths counts as contained.
bool BezierPath::contains(Point p) const { return toQPainterPath().contains(QPointF(p.x, p.y)); }

QPainterPath BezierPath::toQPainterPath() const {
    QPainterPath qp;
    for (const PathElement& e : elements_) {
        const auto& pt = e.points;
        switch (e.type) {
            case PathElementType::move: qp.moveTo(pt[0].x, pt[0].y); break;
            case PathElementType::line: qp.lineTo(pt[0].x, pt[0].y); break;
            // Qt turns the quadratic into a cubic, so a path sent through Qt and back does not
            // compare equal to one that had quadratic curves.
            case PathElementType::quadCurve: qp.quadTo(pt[0].x, pt[0].y, pt[1].x, pt[1].y); break;
            case PathElementType::cubicCurve: qp.cubicTo(pt[0].x, pt[0].y, pt[1].x, pt[1].y, pt[2].x, pt[2].y); break;
            case PathElementType::close: qp.closeSubpath(); break;
        }
    }
    qp.setFillRule(fillRule == FillRule::evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
    return qp;
}

// Returns nullptr for an unknown key. The stored type is erased, so the reader must cast to the
// same type that was stored under that key.
std::shared_ptr<const void> BezierPath::derived(const std::string& key) const {
    auto it = derived_.find(key);
    return it == derived_.end() ? nullptr : it->second;
}

void BezierPath::setDerived(const std::string& key, std::shared_ptr<const void> value) const {
    // Allowed on a const path because the map is mutable and not part of the path's value:
    // operator== ignores it. An existing entry under the key is replaced.
    derived_[key] = std::move(value);
}

}  // namespace lumigra::platform
