/*
 * Builds, measures and draws vector paths. SVG text is cut into groups, and each group's numbers
 * go, with the character before the group, to a reader whose points carry over from one command to
 * the next. Distance queries never solve a curve: the path is first flattened by repeated halving,
 * the flat copy is kept with the path, and the search then walks straight segments. Drawing goes
 * to whichever graphics context is current, so the image builder depends on its renderer's context
 * being that one. The rectangle function at the end stands alone and works on plain numbers.
 */
#include "ui/graphics/PathUtils.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"

#include <cmath>
#include <numbers>

namespace lumigra {

using platform::PathElement;

namespace {

constexpr std::string_view kCommandLetters = "MmLlHhVvCcSsQqTtAa";
constexpr double kUnboundedExtent = 1e6;  // as far as the rasteriser can reach

// 'z' and 'Z' are not command letters here, so a close mark stays at the end of the group before
// it, where bezierPathWithSVGPath looks for it.
bool splitsGroups(char ch) { return ch == ' ' || ch == '\n' || kCommandLetters.find(ch) != std::string_view::npos; }

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// The leading decimal number of a piece, as a plain decimal conversion reads it: white
// space, an optional sign, digits and one decimal point; no exponent. 0 when none.
double leadingNumber(std::string_view piece) {
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t' || piece[i] == '\n' || piece[i] == '\r')) ++i;
    if (i < piece.size() && piece[i] == '+') ++i;
    // A scale of 0 means no decimal point has been met. For "1.25" the value goes 1, then 1.2 with
    // scale 0.1, then 1.25 with scale 0.01; a second point ends the number.
    double value = 0, scale = 0;
    for (; i < piece.size(); ++i) {
        char ch = piece[i];
        if (ch >= '0' && ch <= '9') {
            if (scale == 0) value = value * 10 + (ch - '0');
            else value += (ch - '0') * scale, scale /= 10;
        } else if (ch == '.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return value;
}

// Numbers of a group: cut at ',' and '-', a '-' right before a piece negates it.
std::vector<double> groupNumbers(std::string_view group) {
    std::vector<double> numbers;
    size_t start = 0;
    bool negate = false;
    // The index runs one past the end so that the last piece is cut as well. "10-5,3" gives 10, -5
    // and 3; in "10,-5" the empty piece between ',' and '-' is dropped, but its '-' still negates
    // the 5.
    for (size_t i = 0; i <= group.size(); ++i) {
        if (i < group.size() && group[i] != ',' && group[i] != '-') continue;
        std::string_view piece = group.substr(start, i - start);
        if (!piece.empty()) numbers.push_back(negate ? -leadingNumber(piece) : leadingNumber(piece));
        negate = i < group.size() && group[i] == '-';
        start = i + 1;
    }
    return numbers;
}

struct SVGReader {
    BezierPath path;
    // P is the current point and K the second control of the latest cubic. S is the control point
    // the next smooth command starts with; while a 'Q' runs it holds that curve's own control
    // until the reflection at the end of run.
    Point P, K, S;

    // Carries out one command on its numbers; false for an unknown command.
    bool run(char command, const std::vector<double>& n) {
        bool relative = command >= 'a' && command <= 'z';
        // Lower and upper case ASCII letters lie 32 apart. Other characters pass through unchanged
        // and end in the default case below.
        char upper = static_cast<char>(relative ? command - 32 : command);
        auto absolute = [&](double x, double y, Point origin) {
            return relative ? Point{origin.x + x, origin.y + y} : Point{x, y};
        };
        size_t size;
        switch (upper) {
            case 'M': case 'L': case 'T': size = 2; break;
            case 'H': case 'V': size = 1; break;
            case 'C': size = 6; break;
            case 'S': case 'Q': size = 4; break;
            case 'A': size = 7; break;
            default: return false;
        }
        Point smoothBefore = S;
        // One letter may carry several sets of numbers. A last set that is too short is ignored,
        // so a group with too few numbers draws nothing and still counts as a known command.
        for (size_t i = 0; i + size <= n.size(); i += size) {
            // All coordinates of a relative set are measured from the point where that set begins,
            // and the next set begins where this one ended: "l5,0,5,0" from (0,0) draws to (5,0)
            // and then to (10,0).
            Point origin = P;
            const double* v = &n[i];
            switch (upper) {
                case 'M': P = absolute(v[0], v[1], origin); path.moveTo(P); break;
                case 'L': P = absolute(v[0], v[1], origin); path.lineTo(P); break;
                case 'H': P.x = relative ? origin.x + v[0] : v[0]; path.lineTo(P); break;
                case 'V': P.y = relative ? origin.y + v[0] : v[0]; path.lineTo(P); break;
                case 'C': {
                    Point c1 = absolute(v[0], v[1], origin);
                    K = absolute(v[2], v[3], origin);
                    P = absolute(v[4], v[5], origin);
                    path.cubicCurveTo(P, c1, K);
                    break;
                }
                case 'S':
                    K = absolute(v[0], v[1], origin);
                    P = absolute(v[2], v[3], origin);
                    path.cubicCurveTo(P, smoothBefore, K);
                    break;
                case 'Q':
                    S = absolute(v[0], v[1], origin);
                    P = absolute(v[2], v[3], origin);
                    path.quadCurveTo(P, S);
                    break;
                case 'T':
                    P = absolute(v[0], v[1], origin);
                    path.quadCurveTo(P, smoothBefore);
                    break;
                case 'A':
                    // Radii, rotation and flags are read and not used: every arc is a
                    // clockwise half circle.
                    P = absolute(v[5], v[6], origin);
                    // The path itself must still stand at the previous point here, because
                    // addArcToPoint takes the start of the arc from the path and not from P.
                    PathUtils::addArcToPoint(path, P, true);
                    break;
            }
        }
        // Mirrors the last control point through the end point, so that a following smooth curve
        // leaves in the same direction. A control at (8,4) with the end at (10,0) gives (12,-4).
        if (upper == 'C' || upper == 'S') S = P * 2 - K;
        if (upper == 'Q' || upper == 'T') S = P * 2 - (upper == 'T' ? smoothBefore : S);
        return true;
    }
};

}  // namespace

BezierPath PathUtils::bezierPathWithSVGPath(std::string_view data) {
    SVGReader reader;
    size_t start = 0;
    // The end of the text counts as a separator too, so the last group is read. In "M10,20L30,40z"
    // the groups are "10,20" after 'M' and "30,40z" after 'L'.
    for (size_t i = 0; i <= data.size(); ++i) {
        if (i < data.size() && !splitsGroups(data[i])) continue;
        std::string_view group = data.substr(start, i - start);
        size_t groupStart = start;
        start = i + 1;
        // A group at position 0 has no character before it that could be its command, and reading
        // one would go outside the text.
        if (group.empty() || isBlank(group) || groupStart == 0) continue;
        // The command is the character directly before the group, so the numbers have to follow
        // their letter without a space.
        char command = data[groupStart - 1];
        bool closes = group.back() == 'z' || group.back() == 'Z';
        if (closes) group.remove_suffix(1);
        if (!reader.run(command, groupNumbers(group))) {
            platform::logError(std::string("Unknown character found while decoding SVG path: ") + command);
        }
        // Closing comes after the command has run, so the closing line starts from the end point
        // the command has just reached.
        if (closes) reader.path.close();
    }
    // A member of a local object is not moved implicitly on return; without the move the whole
    // path would be copied.
    return std::move(reader.path);
}

BezierPath PathUtils::bezierPathWithCenter(Point center, double radius) {
    return BezierPath::oval({center.x - radius, center.y - radius, 2 * radius, 2 * radius});
}

BezierPath PathUtils::bezierPathWithClippingPaths(const std::vector<BezierPath>& paths) {
    BezierPath result = BezierPath::rect({-kUnboundedExtent, -kUnboundedExtent, 2 * kUnboundedExtent, 2 * kUnboundedExtent});
    for (const BezierPath& p : paths) result.append(p);
    // Even-odd counts enclosing outlines: a point in the rectangle alone counts one and is kept, a
    // point inside one path counts two and is cut out, and a point inside two overlapping paths
    // counts three and is kept again.
    result.fillRule = platform::FillRule::evenOdd;
    return result;
}

// The two points are the ends of a diameter. From (0,0) to (10,0) the centre is (5,0), the radius
// 5 and the start angle pi; clockwise adds pi, so the arc runs through (5,-5).
void PathUtils::addArcToPoint(BezierPath& path, Point point, bool clockwise) {
    Point current = path.currentPoint();
    Point center = (current + point) * 0.5;
    double radius = (point - current).length() / 2;
    double start = std::atan2(current.y - center.y, current.x - center.x);
    double end = start + (clockwise ? std::numbers::pi : -std::numbers::pi);
    path.addArc(center, radius, start, end, clockwise);
    path.moveTo(point);
}

// The number of points behind the pointer depends on the type: one for a move or a line, two for a
// quadratic curve (control, end), three for a cubic (both controls, end). The pointer leads into
// the element, so the block must not keep it.
void PathUtils::apply(const BezierPath& path, const std::function<void(PathElementType, const Point*)>& block) {
    if (!block) return;
    for (const PathElement& e : path.elements()) block(e.type, e.points.data());
}

void PathUtils::strokeWithLineWidth(const BezierPath& path, double width, const platform::Color& color) {
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context) return;
    BezierPath stroked = path;
    stroked.lineWidth = width;
    context->setStrokeColor(color);
    context->strokePath(stroked);
}

void PathUtils::fillWithColor(const BezierPath& path, const platform::Color& color) {
    platform::GraphicsContext* context = platform::GraphicsContext::current();
    if (!context) return;
    context->setFillColor(color);
    context->fillPath(path);
}

platform::Image PathUtils::imageWithSize(const BezierPath& path, platform::Size size, const platform::Color& strokeColor,
                                         double factor) {
    platform::ImageRenderer renderer(size, platform::mainScreenScale());
    platform::Rect bounds = path.bounds();
    // A path without width or height fits by its other side; a single point is not scaled.
    double sx = bounds.width() > 0 ? size.width / bounds.width() : INFINITY;
    double sy = bounds.height() > 0 ? size.height / bounds.height() : INFINITY;
    // The smaller ratio makes the whole path fit. Bounds of 100 x 50 in a 200 x 200 image give
    // ratios 2 and 4, so a factor of 0.5 yields a scale of 1. Both ratios are infinite for a
    // single point, which takes the factor alone.
    double s = std::isinf(std::min(sx, sy)) ? factor : std::min(sx, sy) * factor;
    // Zero, negative, infinite and NaN scales end here with a blank image; the line width is
    // divided by s further down.
    if (!(s > 0) || !std::isfinite(s)) return renderer.makeImage();
    auto& context = renderer.context();
    // The transforms reach the points in reverse order: the centre of the bounds moves to the
    // origin, the path is scaled there, and the result moves to the middle of the image.
    context.translateBy(size.width / 2, size.height / 2);
    context.scaleBy(s, s);
    context.translateBy(-bounds.midX(), -bounds.midY());
    strokeWithLineWidth(path, path.lineWidth / s, strokeColor);
    return renderer.makeImage();
}

void PathUtils::addSegmentedCurve(BezierPath& path, Point p0, Point p3, Point c1, Point c2, int level) {
    if (level > 10) return;
    Point d = p3 - p0;
    double e1 = std::abs((c1.x - p3.x) * d.y - d.x * (c1.y - p3.y));
    double e2 = std::abs((c2.x - p3.x) * d.y - d.x * (c2.y - p3.y));
    // Each cross product is a control's distance from the chord times the chord's length, so this
    // tests, without root or division, whether the two distances add up to less than 0.1. On a
    // chord of length 10 with both controls 0.04 away, 0.64 < 1 holds and one line is enough. When
    // both ends coincide the two sides are 0 and the strict comparison fails, so a loop is split
    // and not lost.
    if ((e1 + e2) * (e1 + e2) < 0.01 * (d.x * d.x + d.y * d.y)) {
        path.lineTo(p3);
        return;
    }
    // Halves the curve by repeated midpoints; m lies on the curve and ends the first half. For
    // (0,0), (0,4), (4,4), (4,0) it is (2,3). The first half must be added first, since lines are
    // appended in drawing order.
    Point l1 = (p0 + c1) * 0.5, h = (c1 + c2) * 0.5, r2 = (c2 + p3) * 0.5;
    Point l2 = (l1 + h) * 0.5, r1 = (h + r2) * 0.5, m = (l2 + r1) * 0.5;
    addSegmentedCurve(path, p0, m, l1, l2, level + 1);
    addSegmentedCurve(path, m, p3, r1, r2, level + 1);
}

void PathUtils::addSegmentedCurveToPoint(BezierPath& path, Point to, Point control1, Point control2) {
    addSegmentedCurve(path, path.currentPoint(), to, control1, control2, 0);
}

std::shared_ptr<const BezierPath> PathUtils::segmentedPath(const BezierPath& path) {
    static const std::string key = "segmentedPath";
    // The flat copy is shared by every caller that asks before the path changes, hence the pointer
    // to const.
    if (auto kept = path.derived(key)) return std::static_pointer_cast<const BezierPath>(kept);
    auto flat = std::make_shared<BezierPath>();
    for (const PathElement& e : path.elements()) {
        const auto& pt = e.points;
        switch (e.type) {
            case PathElementType::move: flat->moveTo(pt[0]); break;
            case PathElementType::line: flat->lineTo(pt[0]); break;
            case PathElementType::cubicCurve: addSegmentedCurveToPoint(*flat, pt[2], pt[0], pt[1]); break;
            case PathElementType::quadCurve: {
                // The cubic that traces the same curve: controls two thirds of the way
                // from each end towards the quadratic's control point.
                Point from = flat->currentPoint();
                // With start (0,0), control (3,6) and end (6,0) the cubic controls become (2,4)
                // and (4,4).
                addSegmentedCurveToPoint(*flat, pt[1], from + (pt[0] - from) * (2.0 / 3),
                                         pt[1] + (pt[0] - pt[1]) * (2.0 / 3));
                break;
            }
            case PathElementType::close: flat->close(); break;
        }
    }
    path.setDerived(key, flat);
    return flat;
}

Point PathUtils::nearestPointTo(const BezierPath& path, Point p) {
    auto squared = [&](Point x) { return (x.x - p.x) * (x.x - p.x) + (x.y - p.y) * (x.y - p.y); };
    // Starting from the current point gives a path without elements an answer too.
    Point best = path.currentPoint();
    double bestDistance = squared(best);
    auto consider = [&](Point x) {
        double d = squared(x);
        if (d < bestDistance) best = x, bestDistance = d;
    };
    Point subpathStart = best, previous = best;
    auto segmentTo = [&](Point q) {
        // A segment of no length is skipped, as its projection would divide zero by zero.
        if (!(q == previous)) {
            Point v = q - previous, w = p - previous;
            double t = (w.x * v.x + w.y * v.y) / (v.x * v.x + v.y * v.y);
            // t is the position of the foot of the perpendicular along the segment: for (0,0) to
            // (10,0) and p = (4,3) it is 0.4, giving (4,0). At t <= 0 the segment's start is
            // nearest, and a point at least as near has already been considered, so nothing needs
            // to be done.
            if (t > 0) consider(t >= 1 ? q : previous + v * t);
        }
        previous = q;
    };
    for (const PathElement& e : segmentedPath(path)->elements()) {
        switch (e.type) {
            case PathElementType::move:
                subpathStart = previous = e.points[0];
                consider(e.points[0]);
                break;
            case PathElementType::line: segmentTo(e.points[0]); break;
            case PathElementType::close: segmentTo(subpathStart); break;
            default: break;
        }
    }
    return best;
}

double PathUtils::distanceTo(const BezierPath& path, Point point) {
    return (nearestPointTo(path, point) - point).length();
}

Point rectBorderIntersectionWithLine(double x, double y, double w, double h, Point a, Point b) {
    constexpr double twoPi = 2 * std::numbers::pi, pi = std::numbers::pi;
    double theta = std::fmod(std::atan2(a.y - b.y, a.x - b.x), twoPi);
    if (theta < 0) theta += twoPi;
    float t = static_cast<float>(theta);
    constexpr float eps = 0.00001f;
    // Horizontal rays are answered first, because their slope is zero and the crossings below
    // divide by it.
    if (std::abs(t) < eps || std::abs(t - static_cast<float>(twoPi)) < eps) return {x + w, a.y};
    if (std::abs(t - static_cast<float>(pi)) < eps) return {x, a.y};

    double m = std::tan(theta);
    double y0 = a.y - m * a.x, yw = y0 + m * w, x0 = -y0 / m, xh = (h - y0) / m;
    bool left = theta > pi / 2 && theta < 3 * pi / 2;
    bool up = theta > pi;
    // How far a crossing lies outside its edge, 0 when on it. The edge with the smaller overshoot
    // is where the ray leaves. For a 100 x 50 rectangle at the origin, a = (50,25) and b =
    // (40,23), the right side is crossed at y = 35 (overshoot 0) and the bottom at x = 175
    // (overshoot 75), so the result is (100,35).
    auto overshoot = [](double v, double length) { return v < 0 ? -v : v > length ? v - length : 0.0; };
    double side = overshoot(left ? y0 : yw, h);
    double end = overshoot(up ? x0 : xh, w);
    if (side < end) return left ? Point{x, y + y0} : Point{x + w, y + yw};
    return up ? Point{x + x0, y} : Point{x + xh, y + h};
}

}  // namespace lumigra
