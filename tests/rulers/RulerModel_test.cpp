// The ruler models on their own: the list and the kinds it makes, the calibrated
// transform (snapping and clamping), each kind's projection of stroke points, and the
// geometry that refuses shapes without a circle or a tangent.

#include "rulers/model/ArcRuler.h"
#include "rulers/model/EllipseRuler.h"
#include "rulers/model/GraduatedRuler.h"
#include "rulers/model/GridRuler.h"
#include "rulers/model/RulerIdentifiers.h"
#include "rulers/model/ShapeRuler.h"
#include "rulers/model/SplineRuler.h"
#include "rulers/model/SymmetryRuler.h"
#include "ui/graphics/PathUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lumigra {
namespace {

using platform::AffineTransform;
using platform::Point;

// Multiplying by it turns degrees into radians, dividing turns them back.
constexpr double kDegree = std::numbers::pi / 180;

template <class Kind>
std::shared_ptr<Kind> freshModel(const char* identifier) {
    // A new ruler for each call, apart from the shared list, so tests can change it freely. A
    // wrong kind is reported but still returned as null.
    auto ruler = std::dynamic_pointer_cast<Kind>(Ruler::rulerWithPropertyList({{"identifier", identifier}}));
    EXPECT_TRUE(ruler) << identifier;
    return ruler;
}

AffineTransform turnedAndScaled(double degrees, double scale) {
    // Scales first, then turns; as the scale is the same both ways, it can be read back as the
    // length of either axis of the matrix.
    return AffineTransform::scale(scale, scale).concat(AffineTransform::rotation(degrees * kDegree));
}

double calibratedDegrees(const TransformedRuler& ruler) { return rotationOf(ruler.calibratedTransform()) / kDegree; }

TEST(RulerList, HoldsTheEightKindsOnceEachAndIgnoresOtherIdentifiers) {
    const auto& rulers = Ruler::allRulers();
    // The order is checked along with the set: the list bar's buttons are picked by index in the
    // same order.
    const std::vector<std::string> expected = {rulers::kSymmetry, rulers::kStraightLine, rulers::kGraduated,
                                               rulers::kGrid,     rulers::kEllipse,      rulers::kArc,
                                               rulers::kSpline,   rulers::kShape};
    ASSERT_EQ(rulers.size(), expected.size());
    for (size_t i = 0; i < rulers.size(); ++i) {
        EXPECT_EQ(rulers[i]->identifier(), expected[i]);
        EXPECT_FALSE(rulers[i]->title().empty());
        // Compares pointers, so a lookup that built an equal copy would fail.
        EXPECT_EQ(Ruler::rulerWithIdentifier(expected[i]), rulers[i]) << "one shared object per kind";
    }
    // "rulers" names the list bar and not a ruler, so it must not be found, just like an unknown
    // kind.
    EXPECT_FALSE(Ruler::rulerWithIdentifier("rulers"));
    EXPECT_FALSE(Ruler::rulerWithIdentifier("ruler.compass"));
    // An entry of a kind that does not exist is left out, not raised.
    const auto list = Ruler::rulersWithPropertyList(platform::Value(platform::Array{
        platform::Dictionary{{"identifier", "ruler.compass"}}, platform::Dictionary{{"title", "No identifier"}},
        platform::Value("not an entry"), platform::Dictionary{{"identifier", rulers::kGrid}, {"title", "Grid"}}}));
    // Of the four entries only the grid remains: the others have an unknown kind, no identifier,
    // or are not dictionaries.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->identifier(), rulers::kGrid);
    EXPECT_EQ(list[0]->title(), "Grid");
}

TEST(RulerList, ButtonsAndDefaultsFollowTheKind) {
    struct Row {
        const char* identifier;
        bool options, guide, touches;
    };
    for (const Row& row : {Row{rulers::kSymmetry, true, false, false}, Row{rulers::kStraightLine, false, false, false},
                           Row{rulers::kGraduated, false, true, true}, Row{rulers::kGrid, true, false, false},
                           Row{rulers::kEllipse, false, true, true}, Row{rulers::kArc, false, true, true},
                           Row{rulers::kSpline, false, true, true}, Row{rulers::kShape, false, true, false}}) {
        // Made from an identifier alone, so the row shows the kind's defaults and nothing an
        // earlier test has set.
        auto ruler = Ruler::rulerWithPropertyList({{"identifier", row.identifier}});
        EXPECT_EQ(ruler->needsOptionsButton(), row.options) << row.identifier;
        EXPECT_EQ(ruler->needsGuideButton(), row.guide) << row.identifier;
        EXPECT_EQ(ruler->transformsTouches(), row.touches) << row.identifier;
        // A new ruler guides along its line, and no kind needs a mask for that.
        EXPECT_FALSE(ruler->needsMask()) << row.identifier;
    }
    EXPECT_EQ(freshModel<SymmetryRuler>(rulers::kSymmetry)->axisCount(), 1);
    EXPECT_EQ(freshModel<GridRuler>(rulers::kGrid)->size(), 8);
    // The graduated ruler moves touches only, never the engine's stroke points.
    EXPECT_FALSE(freshModel<GraduatedRuler>(rulers::kGraduated)->transformsPoints());
    // A shape ruler gets its options and help only once a shape is chosen.
    auto shape = freshModel<ShapeRuler>(rulers::kShape);
    EXPECT_FALSE(shape->needsHelpButton());
    // With no shape yet, the options card has to open by itself, since it is the place to choose
    // one.
    EXPECT_TRUE(shape->presentOptionsOnAppearance());
    shape->setShapeIdentifier("star");
    EXPECT_TRUE(shape->needsOptionsButton());
    EXPECT_TRUE(shape->transformsTouches());
    // Unturned, the matrix entry a is the scale itself, so it can be compared directly.
    EXPECT_EQ(shape->calibratedTransform().a, ShapeRuler::kDefaultScale);
}

TEST(TransformedRuler, RotationSnapsWithinTwoDegreesAndScalesStayInTheirLimits) {
    struct Row {
        const char* identifier;
        double degrees, scale, expectedDegrees, expectedScale;
    };
    // The angles show the snap to steps of 45 degrees: 44 is 1 away and becomes 45, while 42.9 is
    // 2.1 away and stays. Scales stop at 0.1 and 32 for the ellipse, and at 1 and 32 for the
    // shape.
    const Row rows[] = {
        {rulers::kGraduated, 44, 1, 45, 1},     {rulers::kGraduated, 42.9, 1, 42.9, 1},
        {rulers::kGraduated, 43, 3, 45, 1},     // exactly 2° away snaps; the straight edge never scales
        {rulers::kEllipse, 359, 1, 0, 1},       {rulers::kEllipse, 355, 1, 355, 1},
        {rulers::kEllipse, 10, 0.05, 10, 0.1},  {rulers::kEllipse, 10, 40, 10, 32},
        {rulers::kSpline, 91.5, 1, 90, 1},      {rulers::kShape, 200, 0.5, 200, 1},
        {rulers::kShape, 314, 33, 315, 32},
    };
    for (const Row& row : rows) {
        auto ruler = std::dynamic_pointer_cast<TransformedRuler>(Ruler::rulerWithPropertyList({{"identifier", row.identifier}}));
        // The shift comes last, so neither turn nor scale touches it and it must come back as
        // exactly (7, -3).
        ruler->setTransform(turnedAndScaled(row.degrees, row.scale).concat(AffineTransform::translation(7, -3)));
        const AffineTransform calibrated = ruler->calibratedTransform();
        double degrees = calibratedDegrees(*ruler);
        // A snapped angle of 0 may come back as a hair under 360 through rounding; folding it over
        // keeps the comparison with 0 meaningful.
        if (degrees > 359.999) degrees -= 360;
        EXPECT_NEAR(degrees, row.expectedDegrees, 1e-9) << row.identifier << " at " << row.degrees;
        // The length of (a, b) is the scale along x and that of (c, d) along y; checking both
        // catches a correction that stretches one axis only.
        EXPECT_NEAR(std::hypot(calibrated.a, calibrated.b), row.expectedScale, 1e-9) << row.identifier;
        EXPECT_NEAR(std::hypot(calibrated.c, calibrated.d), row.expectedScale, 1e-9) << row.identifier;
        EXPECT_EQ(calibrated.tx, 7);
        EXPECT_EQ(calibrated.ty, -3);
    }
}

// The flag marks a stroke's first point, which decides how the later ones are treated. The ruler
// remembers that between calls, so the order of these lines is part of the test.
TEST(TransformedRuler, AStrokeLatchesAtItsFirstPoint) {
    auto ellipse = freshModel<EllipseRuler>(rulers::kEllipse);
    ellipse->setTransform(AffineTransform::translation(30, 40));
    // Distance from the moved centre; the new ellipse is round with radius 200, so this is 200
    // anywhere on the outline.
    auto onEllipse = [&](Point p) { return std::hypot(p.x - 30, p.y - 40); };
    // Inside: every point lands on the outline.
    EXPECT_NEAR(onEllipse(ellipse->transformPoint({40, 40}, true)), 200, 0.5);
    // Far outside, yet still put on the outline, because the stroke began inside.
    EXPECT_NEAR(onEllipse(ellipse->transformPoint({400, 400}, false)), 200, 0.5);
    // 59 outside still snaps; 60 outside is free, but cannot enter.
    EXPECT_NEAR(onEllipse(ellipse->transformPoint({30 + 259, 40}, true)), 200, 0.5);
    // 260.5 from the centre is 60.5 outside the outline, just past the snapping range, so the
    // point comes back unchanged.
    const Point free = ellipse->transformPoint({30 + 260.5, 40}, true);
    EXPECT_NEAR(free.x, 30 + 260.5, 1e-9);
    // The free stroke now tries to go in, 100 from the centre, and is held at the outline; further
    // out it moves freely again.
    EXPECT_NEAR(onEllipse(ellipse->transformPoint({30 + 100, 40}, false)), 200, 0.5);
    EXPECT_NEAR(ellipse->transformPoint({30 + 300, 40}, false).x, 330, 1e-9);

    // The straight edge: near below or above snaps, farther stays on its side.
    auto edge = freshModel<GraduatedRuler>(rulers::kGraduated);
    EXPECT_EQ(edge->transformPoint({0, 20}, true).y, 0);
    // 80 from the edge, but the stroke began within range at 20, so it stays on the line.
    EXPECT_EQ(edge->transformPoint({50, -80}, false).y, 0);
    // A new stroke, 40 below the edge: too far to snap, so it goes free on its own side.
    EXPECT_EQ(edge->transformPoint({0, 40}, true).y, 40);
    EXPECT_EQ(edge->transformPoint({10, -15}, false).y, 0) << "a stroke below never goes above";
    EXPECT_EQ(edge->transformPoint({0, -61}, true).y, -61);
    EXPECT_EQ(edge->transformPoint({0, 25}, false).y, 0) << "a stroke above never goes below";
}

TEST(EllipseRuler, AnAlmostRoundEllipseIsACircleOfTheMinorRadius) {
    auto ellipse = freshModel<EllipseRuler>(rulers::kEllipse);
    // The minor axis stays at 200. A major axis 5 away from it on either side is drawn as a circle
    // of 200, one 15 away is kept.
    for (auto [major, expected] : {std::pair{205.0, 200.0}, {195.0, 200.0}, {215.0, 215.0}}) {
        ellipse->setSemiMajorAxisLength(major);
        EXPECT_EQ(ellipse->callibratedSemiMajorAxisLength(), expected) << major;
        // The path was read for the previous length too, so this also shows that setting a new
        // length renews the cached outline.
        EXPECT_NEAR(ellipse->cachedBezierPath().pathBounds().width(), 2 * expected, 1e-6) << major;
    }
}

TEST(ArcRuler, TheMiddleSnapsToTheHalfCircleAndLineUpPointsAreRefused) {
    auto arc = freshModel<ArcRuler>(rulers::kArc);
    // The ends are 200 apart, so the half circle rises 100; a middle at 95 is close enough to snap
    // there, giving centre (0, 0) and radius 100.
    ASSERT_TRUE(arc->setPoints({-100, 0}, {0, -95}, {100, 0}));
    EXPECT_NEAR(arc->calibratedMiddle().y, -100, 1e-9);
    EXPECT_NEAR(arc->center().x, 0, 1e-9);
    EXPECT_NEAR(arc->center().y, 0, 1e-9);
    EXPECT_NEAR(arc->radius(), 100, 1e-9);
    // 20 short of the half circle is too far to snap, so the middle stays as given.
    ASSERT_TRUE(arc->setMiddle({0, -80}));
    EXPECT_EQ(arc->calibratedMiddle().y, -80);
    // The radius follows from half the chord and the rise: (100² + 80²) / (2 × 80) = 102.5.
    EXPECT_NEAR(arc->radius(), (100.0 * 100 + 80 * 80) / (2 * 80), 1e-9);

    // No circle through these: the arc keeps its last shape, finite everywhere.
    const Point before = arc->center();
    // Four ways to have no single circle: three points on a line, start on end, all in one place,
    // and start on middle.
    for (auto [s, m, e] : {std::tuple{Point{-100, 0}, Point{0, 0}, Point{100, 0}},
                           std::tuple{Point{-100, 0}, Point{0, -80}, Point{-100, 0}},
                           std::tuple{Point{5, 5}, Point{5, 5}, Point{5, 5}},
                           std::tuple{Point{-100, 0}, Point{-100, 0}, Point{100, 0}}}) {
        EXPECT_FALSE(arc->setPoints(s, m, e));
        // A refused call must change nothing, so each round compares with the centre from before
        // the loop.
        EXPECT_EQ(arc->center(), before);
        EXPECT_TRUE(std::isfinite(arc->radius()));
    }
    // Moving a single point is refused on the same ground as setting all three.
    EXPECT_FALSE(arc->setEnd(arc->start()));
    const Point projected = arc->transformPoint({3, -20}, true);
    EXPECT_TRUE(std::isfinite(projected.x) && std::isfinite(projected.y));
}

TEST(SplineRuler, HandlesSnapTo45DegreesAndTheRaysCarryTheCurveOn) {
    auto spline = freshModel<SplineRuler>(rulers::kSpline);
    const Point from = spline->from();
    for (auto [degrees, expected] : {std::pair{46.0, 45.0}, {48.0, 48.0}, {-1.5, 0.0}}) {
        // Places the handle 100 from the start at the given angle: 46 degrees is 1 off 45 and
        // snaps, 48 is 3 off and stays, -1.5 goes to 0.
        ASSERT_TRUE(spline->setControlPoint0(from + Point{100 * std::cos(degrees * kDegree), 100 * std::sin(degrees * kDegree)}));
        const Point v = spline->calibratedControlPoint0() - from;
        EXPECT_NEAR(std::atan2(v.y, v.x) / kDegree, expected, 1e-9) << degrees;
        EXPECT_NEAR(v.length(), 100, 1e-9) << "the handle keeps its length";
    }
    // Puts the default curve back, since the loop has moved a handle and the next checks rely on
    // the default end points.
    spline->setup();
    // Beyond `to` (100, -100), away from its control point (100, 100): straight up.
    EXPECT_NEAR(spline->transformPoint({110, -300}, true).x, 100, 1e-9);
    // 40 to the side of the ray, but the stroke began 10 away from it, so it keeps following the
    // line.
    EXPECT_NEAR(spline->transformPoint({140, -400}, false).x, 100, 1e-9);
    // 70 from the extended curve: free, and not even kept off it.
    spline->transformPoint({170, -300}, true);
    EXPECT_EQ(spline->rule(), 0);
    // With no rule in force the point passes through exactly as given, even in the middle of the
    // curve.
    EXPECT_EQ(spline->transformPoint({0, 0}, false), (Point{0, 0}));

    // A control point on its end point gives no tangent: refused.
    EXPECT_FALSE(spline->setControlPoint0(spline->from()));
    EXPECT_FALSE(spline->setTo(spline->controlPoint1()));
    // The refused end point has not been taken over even in part.
    EXPECT_EQ(spline->to(), (Point{100, -100}));
}

TEST(ShapeRuler, WithoutAShapeStrokesGoFreeAndEveryShapeIsAClosedOutline) {
    auto shape = freshModel<ShapeRuler>(rulers::kShape);
    // No shape and an unknown name must behave alike, so a bad identifier leaves strokes free
    // instead of failing.
    for (std::optional<std::string> identifier : {std::optional<std::string>(), std::optional<std::string>("blob")}) {
        shape->setShapeIdentifier(identifier);
        shape->setGuide(TransformedRuler::kGuideUnder);
        // The guide asks for one side only, but without an outline there is nothing to mask.
        EXPECT_FALSE(shape->needsMask());
        // Back on the line, the mode in which a chosen shape does transform touches, so the answer
        // below comes from the missing outline and not from the guide.
        shape->setGuide(TransformedRuler::kGuideOnLine);
        EXPECT_FALSE(shape->transformsTouches());
        EXPECT_EQ(shape->transformPoint({123, -45}, true), (Point{123, -45}));
        EXPECT_EQ(shape->transformPoint({-7, 8}, false), (Point{-7, 8}));
    }
    ASSERT_EQ(ShapeRuler::allShapeIdentifiers().size(), 8u);
    for (const std::string& identifier : ShapeRuler::allShapeIdentifiers()) {
        shape->setShapeIdentifier(identifier);
        ASSERT_TRUE(shape->svgPath()) << identifier;
        const platform::BezierPath& path = shape->cachedBezierPath();
        // Also protects the next line, which reads the last element and must not do so on an empty
        // path.
        ASSERT_FALSE(path.isEmpty()) << identifier;
        EXPECT_EQ(path.elements().back().type, platform::PathElementType::close) << identifier;
        const platform::Rect bounds = path.pathBounds();
        // Drawn around the origin, so it turns about its middle.
        EXPECT_NEAR(bounds.midX(), 0, 3) << identifier;
        EXPECT_NEAR(bounds.midY(), 0, 3) << identifier;
        EXPECT_GT(bounds.width(), 40) << identifier;
        // The origin has to be inside, because the stroke below starts right beside it and is
        // meant to count as one from within.
        EXPECT_TRUE(path.contains({0, 0})) << identifier;
        // A stroke starting inside follows the outline, four times the path's size.
        const Point onOutline = shape->transformPoint({1, 1}, true);
        // The ruler is unturned and unmoved at its default scale, so dividing by 4 brings the
        // point back to the path's own size, where it must lie on the outline.
        EXPECT_NEAR(PathUtils::distanceTo(path, {onOutline.x / 4, onOutline.y / 4}), 0, 1e-6) << identifier;
    }
}

}  // namespace
}  // namespace lumigra
