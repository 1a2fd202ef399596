#pragma once

// A path of move, line, quadratic curve, cubic curve and close elements. Unlike Qt's path
// it keeps quadratic curves as they were given, so that reading a path back element by
// element gives what was built. Qt's path serves only for drawing and hit testing.

#include "platform/graphics/Geometry.h"

#include <QPainterPath>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

enum class PathElementType { move = 0, line = 1, quadCurve = 2, cubicCurve = 3, close = 4 };

struct PathElement {
    PathElementType type = PathElementType::move;
    // move, line: the point; quadCurve: control, end; cubicCurve: control 1, control 2, end.
    std::array<Point, 3> points{};
    int pointCount() const;
    friend bool operator==(const PathElement&, const PathElement&) = default;
};

enum class FillRule { nonZero, evenOdd };
enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

class BezierPath {
public:
    static BezierPath rect(const Rect& r);
    static BezierPath oval(const Rect& r);
    static BezierPath roundedRect(const Rect& r, double radius);
    // The elements of a Qt path (its curves are cubic).
    static BezierPath fromQPainterPath(const QPainterPath& path);

    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point end, Point control);
    void cubicCurveTo(Point end, Point control1, Point control2);
    void close();
    // A circular arc from the start to the end angle (radians, measured from +x towards +y,
    // so clockwise on screen is increasing angles), as cubic pieces of at most a quarter
    // turn. Joins the current point with a line, or starts a subpath when there is none.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void append(const BezierPath& other);
    void removeAllPoints();
    void apply(const AffineTransform& t);

    const std::vector<PathElement>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    // The end of the last element; a close returns to its subpath's start.
    Point currentPoint() const;
    // The box of every point, control points included.
    Rect bounds() const;
    // The box of the curves themselves.
    Rect pathBounds() const;
    bool contains(Point p) const;

    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    double miterLimit = 10;
    FillRule fillRule = FillRule::nonZero;

    QPainterPath toQPainterPath() const;

    // Values worked out from the path (a flattened copy, say) kept with it and dropped as
    // soon as the path changes, so they never describe an older shape.
    std::shared_ptr<const void> derived(const std::string& key) const;
    void setDerived(const std::string& key, std::shared_ptr<const void> value) const;

    friend bool operator==(const BezierPath& a, const BezierPath& b) { return a.elements_ == b.elements_; }

private:
    void changed() { derived_.clear(); }

    std::vector<PathElement> elements_;
    mutable std::map<std::string, std::shared_ptr<const void>> derived_;
};

}  // namespace lumigra::platform
