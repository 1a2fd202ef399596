/*
 * Checks SVG path parsing, curve flattening, nearest-point search, rectangle exit points and
 * drawing, by comparing path elements, measured distances or painted pixels. The parser tests go
 * through a helper that swaps the process-wide log sink for one parse, so the elements and the
 * error lines of the same input can be compared together. The geometry tests often take an SVG
 * string or a built path, flatten it, and measure distances against the flattened result. The
 * drawing test depends on the stack of current graphics contexts, where each push needs its pop.
 */
#include "ui/graphics/PathUtils.h"

#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using lumigra::PathUtils;
using lumigra::rectBorderIntersectionWithLine;
using lumigra::platform::BezierPath;
using lumigra::platform::PathElement;
using lumigra::platform::PathElementType;
using lumigra::platform::Point;

namespace {

using T = PathElementType;

// Slots beyond the given points stay value-initialised, so two elements built from the same
// arguments compare equal as a whole. The copy has no bounds check: pass no more points than the
// element type uses, which is three for a cubic curve.
PathElement el(T type, std::vector<Point> points = {}) {
    PathElement e{type, {}};
    for (size_t i = 0; i < points.size(); ++i) e.points[i] = points[i];
    return e;
}

struct Read {
    std::vector<PathElement> elements;
    std::vector<std::string> reports;
};

// Parses one string and returns its elements along with the error lines logged meanwhile. The sink
// captures the local result by reference, so it may only be installed while this function runs.
Read read(const char* data) {
    Read r;
    auto previous = lumigra::platform::setLogSink([&](lumigra::platform::LogLevel level, const std::string& line) {
        if (level == lumigra::platform::LogLevel::Error) r.reports.push_back(line);
    });
    r.elements = PathUtils::bezierPathWithSVGPath(data).elements();
    // Restored before returning: a sink left in place would write through a reference to a local
    // that has ended, and would swallow the log output of later tests.
    lumigra::platform::setLogSink(previous);
    return r;
}

// The complete log line expected for one character. The comparison is on the whole text, so a
// change of wording in the parser has to be repeated here.
std::string unknown(char c) { return std::string("Unknown character found while decoding SVG path: ") + c; }

}  // namespace

TEST(SVGPath, ReadsTheDialectIntoElements) {
    // Each row pairs a string with the exact elements it must give. A minus sign separates
    // numbers, so "10-5" is 10 and -5. In the row with H and V the missing coordinate comes from
    // the current point: V-2 after (5, 1) ends at (5, -2), and v3 from (4, -2) ends at (4, 1). The
    // smooth S curve reflects the previous second control point (10, 0) about (10, 10), which
    // gives (10, 20).
    struct Case {
        const char* data;
        std::vector<PathElement> expected;
    } cases[] = {
        {"M10,10L20,10L20,20z",
         {el(T::move, {{10, 10}}), el(T::line, {{20, 10}}), el(T::line, {{20, 20}}), el(T::close)}},
        {"M10,10l10-5", {el(T::move, {{10, 10}}), el(T::line, {{20, 5}})}},
        {"M1,2,3,4", {el(T::move, {{1, 2}}), el(T::move, {{3, 4}})}},
        {"M1,2,3", {el(T::move, {{1, 2}})}},  // an incomplete set is dropped
        // Numbers before any command do nothing; drawing without a move starts at (0, 0).
        {"10,10L5,5", {el(T::move, {{0, 0}}), el(T::line, {{5, 5}})}},
        {"M1,1H5V-2h-1v3", {el(T::move, {{1, 1}}), el(T::line, {{5, 1}}), el(T::line, {{5, -2}}),
                            el(T::line, {{4, -2}}), el(T::line, {{4, 1}})}},
        {"C0,0,10,0,10,10S20,20,20,10",
         {el(T::move, {{0, 0}}), el(T::cubicCurve, {{0, 0}, {10, 0}, {10, 10}}), el(T::cubicCurve, {{10, 20}, {20, 20}, {20, 10}})}},
        {"M0,0T10,0T20,0",  // S is (0, 0) for the first, then its reflection about (10, 0)
         {el(T::move, {{0, 0}}), el(T::quadCurve, {{0, 0}, {10, 0}}), el(T::quadCurve, {{20, 0}, {20, 0}})}},
        {"M0,0T10,0,20,0",  // both sets of one command use the S from before it
         {el(T::move, {{0, 0}}), el(T::quadCurve, {{0, 0}, {10, 0}}), el(T::quadCurve, {{0, 0}, {20, 0}})}},
        {"M5,5t10,0", {el(T::move, {{5, 5}}), el(T::quadCurve, {{0, 0}, {15, 5}})}},
        {"M0,0q5,5,10,0L0,0T1,1",  // lines keep S: the T uses the reflection of (5, 5) about (10, 0)
         {el(T::move, {{0, 0}}), el(T::quadCurve, {{5, 5}, {10, 0}}), el(T::line, {{0, 0}}),
          el(T::quadCurve, {{15, -5}, {1, 1}})}},
        {"M1,1c1,0,2,1,2,2", {el(T::move, {{1, 1}}), el(T::cubicCurve, {{2, 1}, {3, 2}, {3, 3}})}},
        {"M0.5,-.25L1.5.5,2", {el(T::move, {{0.5, -0.25}}), el(T::line, {{1.5, 2}})}},  // "1.5.5" reads as 1.5
    };
    for (const auto& c : cases) {
        Read r = read(c.data);
        EXPECT_EQ(r.elements, c.expected) << c.data;
        // Leftover numbers, numbers before a command and a missing first move are all tolerated
        // silently; an error line for one of them would fail here.
        EXPECT_TRUE(r.reports.empty()) << c.data;
    }
}

TEST(SVGPath, ReportsSpacesAndUnknownLettersAsCommands) {
    Read closed = read("M0,0L10,0 Z");
    EXPECT_EQ(closed.elements, (std::vector<PathElement>{el(T::move, {{0, 0}}), el(T::line, {{10, 0}}), el(T::close)}));
    EXPECT_EQ(closed.reports, std::vector<std::string>{unknown(' ')});

    // The space becomes the current command, so L is left without numbers and the pair after the
    // space draws nothing, not even the implied first move.
    Read spaced = read("L 10,10");
    EXPECT_TRUE(spaced.elements.empty());
    EXPECT_EQ(spaced.reports, std::vector<std::string>{unknown(' ')});

    // X splits nothing: the group "1,1X5,5" belongs to M and reads as 1, 1, 5.
    Read other = read("M1,1X5,5");
    // Three numbers are one pair and a leftover, so a single move remains.
    EXPECT_EQ(other.elements, (std::vector<PathElement>{el(T::move, {{1, 1}})}));
}

TEST(SVGPath, ArcsAreClockwiseHalfCirclesThatStartANewSubpath) {
    BezierPath path = PathUtils::bezierPathWithSVGPath("M0,0A5,5,0,0,1,10,0");
    const auto& e = path.elements();
    // Stops the test before back() could be called on an empty list.
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e.back(), el(T::move, {{10, 0}}));
    EXPECT_EQ(path.currentPoint(), (Point{10, 0}));
    // Moves and lines must lie on the circle of radius 5 around (5, 0). Cubic elements are skipped
    // because their control points lie off the circle.
    for (const auto& element : e)
        for (int i = 0; i < element.pointCount() && element.type != T::cubicCurve; ++i)
            EXPECT_NEAR((element.points[i] - Point{5, 0}).length(), 5, 1e-9);
    // Clockwise on screen (y down) from (0, 0) to (10, 0) passes through (5, -5).
    auto flat = PathUtils::segmentedPath(path);
    EXPECT_NEAR(PathUtils::distanceTo(*flat, {5, -5}), 0, 0.1);
    // The lower half must be absent. From (5, 5) the arc's ends are about 7.07 away and its top is
    // 10 away, whereas an arc drawn the other way round would pass through the point itself.
    EXPECT_NEAR(PathUtils::distanceTo(*flat, {5, 5}), std::hypot(5, 5), 1e-9);  // only the ends are near
}

TEST(PathFlattening, StaysWithinTheToleranceAndFollowsChanges) {
    BezierPath line;
    line.moveTo({0, 0});
    line.lineTo({10, 0});
    // A path without curves comes through flattening element for element.
    EXPECT_EQ(*PathUtils::segmentedPath(line), line);

    BezierPath arc;
    arc.addArc({0, 0}, 100, 0, std::numbers::pi / 2, true);
    auto flat = PathUtils::segmentedPath(arc);
    EXPECT_GT(flat->elements().size(), 8u);
    for (const auto& e : flat->elements()) {
        ASSERT_TRUE(e.type == T::move || e.type == T::line);
        EXPECT_NEAR(e.points[0].length(), 100, 0.1);
    }
    // This compares the returned handles, not the contents: the second call must give back the
    // very same flattened object.
    EXPECT_EQ(PathUtils::segmentedPath(arc), flat);  // kept while the path is unchanged

    arc.lineTo({-50, 100});
    auto refreshed = PathUtils::segmentedPath(arc);
    EXPECT_NE(refreshed, flat);
    EXPECT_EQ(refreshed->currentPoint(), (Point{-50, 100}));
    // The arc ends at (0, 100), so the added line runs through (-25, 100). An outdated flattened
    // copy would lack that line and give a distance well above zero.
    EXPECT_NEAR(PathUtils::distanceTo(arc, {-25, 100}), 0, 1e-9);
}

TEST(PathFlattening, QuadraticCurvesFlattenOntoTheCurveItself) {
    BezierPath quad;
    quad.moveTo({0, 0});
    quad.quadCurveTo({100, 0}, {50, 100});
    // The quadratic's peak is halfway up to its control point.
    EXPECT_NEAR(PathUtils::nearestPointTo(quad, {50, 80}).y, 50, 0.1);
}

TEST(PathFlattening, DeepCurvesStopAtTenLevels) {
    BezierPath path;
    path.moveTo({0, 0});
    // Every level can split a piece in two, so ten levels give at most 2^10 = 1024 lines, plus the
    // opening move. The huge coordinates keep flatness from ending the splitting early.
    PathUtils::addSegmentedCurve(path, {0, 0}, {1e6, 0}, {0, 1e6}, {1e6, -1e6}, 0);
    EXPECT_LE(path.elements().size(), 1u + 1024u);
}

TEST(NearestPoint, ProjectsOntoSegmentsAndFallsBackToEnds) {
    BezierPath segment;
    segment.moveTo({0, 0});
    segment.lineTo({10, 0});
    EXPECT_EQ(PathUtils::nearestPointTo(segment, {5, 3}), (Point{5, 0}));
    // Here the projection falls at -0.3 of the segment's length and in the next check at 1.4, so
    // both are clamped to an end.
    EXPECT_EQ(PathUtils::nearestPointTo(segment, {-3, 1}), (Point{0, 0}));
    EXPECT_EQ(PathUtils::nearestPointTo(segment, {14, -2}), (Point{10, 0}));
    EXPECT_DOUBLE_EQ(PathUtils::distanceTo(segment, {5, 3}), 3);

    BezierPath square = BezierPath::rect({0, 0, 10, 10});
    EXPECT_EQ(PathUtils::nearestPointTo(square, {-2, 5}), (Point{0, 5}));  // the closing edge counts
}

TEST(RayExit, LeavesThroughTheEdgeItMeetsFirst) {
    // The ray starts at a and heads away from b. For a = (10, 40) and b = (0, 45) the step is (10,
    // -5): y = 0 is reached after 8 steps at x = 90, while x = 100 would take 9.
    struct Case { Point a, b, expected; } cases[] = {
        {{50, 25}, {40, 25}, {100, 25}},  // straight right
        {{40, 25}, {50, 25}, {0, 25}},    // straight left
        {{50, 20}, {50, 30}, {50, 0}},    // up (towards smaller y)
        {{50, 30}, {50, 20}, {50, 50}},   // down
        {{10, 40}, {0, 45}, {90, 0}},     // reaches y = 0 before x = 100
        {{60, 25}, {50, 20}, {100, 45}},  // reaches x = 100 first
    };
    for (const auto& c : cases) {
        Point p = rectBorderIntersectionWithLine(0, 0, 100, 50, c.a, c.b);
        EXPECT_NEAR(p.x, c.expected.x, 1e-9) << c.a.x << "," << c.a.y;
        EXPECT_NEAR(p.y, c.expected.y, 1e-9) << c.a.x << "," << c.a.y;
    }
    // Only the result moves with the rectangle's origin; a and b are read relative to it. The
    // earlier exit (90, 0) therefore becomes (97, 3).
    Point shifted = rectBorderIntersectionWithLine(7, 3, 100, 50, {10, 40}, {0, 45});
    EXPECT_NEAR(shifted.x, 97, 1e-9);
    EXPECT_NEAR(shifted.y, 3, 1e-9);
}

TEST(PathShapes, CircleClippingAndElementWalk) {
    BezierPath circle = PathUtils::bezierPathWithCenter({10, 20}, 5);
    EXPECT_TRUE(circle.contains({10, 20}));
    // This point is inside the bounding box but about 6.4 from the centre, so a plain box test
    // would wrongly accept it.
    EXPECT_FALSE(circle.contains({14.5, 24.5}));
    auto bounds = circle.pathBounds();
    EXPECT_NEAR(bounds.minX(), 5, 1e-6);
    EXPECT_NEAR(bounds.maxY(), 25, 1e-6);

    // The clipping path covers everything except the shapes passed in, so containment is the
    // reverse of the circle's.
    BezierPath outside = PathUtils::bezierPathWithClippingPaths({circle});
    EXPECT_FALSE(outside.contains({10, 20}));
    EXPECT_TRUE(outside.contains({100, 100}));

    std::vector<T> types;
    PathUtils::apply(PathUtils::bezierPathWithSVGPath("M0,0Q1,1,2,0z"), [&](T type, const Point*) { types.push_back(type); });
    EXPECT_EQ(types, (std::vector<T>{T::move, T::quadCurve, T::close}));
    PathUtils::apply(circle, nullptr);  // a missing block is no call at all
}

TEST(PathDrawing, StrokesIntoTheCurrentContextAndFitsImages) {
    BezierPath line;
    line.moveTo({0, 5});
    line.lineTo({10, 5});
    line.lineWidth = 2;
    QImage bitmap(10, 10, QImage::Format_RGBA8888_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        lumigra::platform::GraphicsContext context(bitmap);
        PathUtils::strokeWithLineWidth(line, 4, lumigra::platform::Color::rgb(1, 0, 0));  // no current context yet
        // The stack is given the address of a local, so the pop has to come before this block
        // ends.
        lumigra::platform::GraphicsContext::push(&context);
        PathUtils::strokeWithLineWidth(line, 4, lumigra::platform::Color::rgb(1, 0, 0));
        lumigra::platform::GraphicsContext::pop();
    }
    // A width of 4 around y = 5 covers rows 3 to 6, whereas the path's own width of 2 would leave
    // row 3 empty.
    EXPECT_EQ(bitmap.pixelColor(5, 3), QColor(255, 0, 0));  // four wide, not two
    EXPECT_EQ(bitmap.pixelColor(5, 1).alpha(), 0);
    EXPECT_EQ(line.lineWidth, 2);

    // A 10-wide path in a 40 x 20 image: scaled by 4, line still 2 wide on screen.
    auto image = PathUtils::imageWithSize(line, {40, 20}, lumigra::platform::Color::rgb(0, 0, 1), 1);
    EXPECT_EQ(image.size(), (lumigra::platform::Size{40, 20}));
    const QImage& drawn = image.bitmap();
    EXPECT_EQ(drawn.pixelColor(2, 10), QColor(0, 0, 255));
    // Had the width been scaled along with the path it would be 8, reaching from y = 6 to y = 14
    // and colouring this pixel.
    EXPECT_EQ(drawn.pixelColor(20, 12).alpha(), 0);
}
