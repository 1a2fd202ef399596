#pragma once

// The app's path helpers: paths read from SVG path data (the shape lists), circles and
// outside-clipping paths, half-circle arcs, element walks, flattening into line segments,
// the nearest point of a path (rulers snap strokes with it), and where a ray leaves a
// rectangle (the spline ruler's mask).

#include "platform/graphics/BezierPath.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumigra {

using platform::BezierPath;
using platform::PathElementType;
using platform::Point;

struct PathUtils {
    // Commands it cannot read are logged as errors and skipped.
    static BezierPath bezierPathWithSVGPath(std::string_view data);
    static BezierPath bezierPathWithCenter(Point center, double radius);
    // An unbounded rectangle followed by the paths, even-odd: as a clip it keeps everything
    // outside them.
    static BezierPath bezierPathWithClippingPaths(const std::vector<BezierPath>& paths);
    // A half circle from the current point to the point, then a new subpath at the point.
    static void addArcToPoint(BezierPath& path, Point point, bool clockwise);
    static void apply(const BezierPath& path, const std::function<void(PathElementType, const Point*)>& block);

    // Draw into the current graphics context (nothing without one): the path stroked at
    // the width (the path keeps its own), or filled.
    static void strokeWithLineWidth(const BezierPath& path, double width, const platform::Color& color);
    static void fillWithColor(const BezierPath& path, const platform::Color& color);
    // The stroked path fitted into an image of the size (points, main screen scale), scaled
    // by the factor about the centre; the line keeps the path's width on screen.
    static platform::Image imageWithSize(const BezierPath& path, platform::Size size, const platform::Color& strokeColor,
                                         double factor);

    // The cubic curve as line segments, split in halves until both controls lie within 0.1
    // of the chord, at most ten levels deep.
    static void addSegmentedCurve(BezierPath& path, Point from, Point to, Point control1, Point control2, int level);
    static void addSegmentedCurveToPoint(BezierPath& path, Point to, Point control1, Point control2);
    // The path with its curves flattened; kept with the path until the path changes.
    static std::shared_ptr<const BezierPath> segmentedPath(const BezierPath& path);
    static Point nearestPointTo(const BezierPath& path, Point point);
    static double distanceTo(const BezierPath& path, Point point);
};

// Where the ray from b through a leaves the rectangle (x, y, width, height); the points
// are in the rectangle's own coordinates, its origin is added to the result only.
Point rectBorderIntersectionWithLine(double x, double y, double width, double height, Point a, Point b);

}  // namespace lumigra
