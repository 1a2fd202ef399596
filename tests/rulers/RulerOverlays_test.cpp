// The ruler overlays over a stand-in canvas in a window: what each draws (rendered to
// PNG), which touches it takes and which fall through to the canvas, how the gestures
// and handles edit the ruler, and that they follow the canvas's zoom and rotation.

#include "common/ScreenFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/view/render/ViewRenderer.h"
#include "rulers/model/ArcRuler.h"
#include "rulers/model/EllipseRuler.h"
#include "rulers/model/GraduatedRuler.h"
#include "rulers/model/RulerIdentifiers.h"
#include "rulers/model/ShapeRuler.h"
#include "rulers/model/SplineRuler.h"
#include "rulers/model/SymmetryRuler.h"
#include "rulers/overlays/EllipseRulerOverlayView.h"
#include "rulers/overlays/GraduatedRulerOverlayView.h"
#include "rulers/overlays/RulerOverlayViewController.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace lumigra {
namespace {

using platform::AffineTransform;
using platform::Point;

// Drives the ruler overlays through simulated touches and pixel checks over a white 400 × 300
// canvas. The fixture resets the shared rulers, puts a touch-counting view in the window and lays
// one ruler's overlay above it, so a touch the overlay declines lands on that view. Tests then set
// the zoom and rotation, drag fingers, and compare the ruler's own geometry in ruler units with
// motions given in window points. Update notifications are tallied as continuous or final, which
// tells edits under way from settled ones. Showing a second overlay needs the first one's view
// removed beforehand, because only the latest controller is kept.
constexpr double kOverlayDegree = std::numbers::pi / 180;

// The canvas under the overlay: counts the touches that reach it.
class CanvasStandIn : public platform::View {
public:
    int touchCount = 0;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event&) override {
        // Counts fingers, not calls: two touches beginning together add 2, while a whole drag by
        // one finger adds 1 because moves and ends add nothing.
        touchCount += int(touches.size());
    }
    void touchesMoved(const platform::TouchSet&, const platform::Event&) override {}
    void touchesEnded(const platform::TouchSet&, const platform::Event&) override {}

protected:
    // Kept protected with View as friend, so instances come from View::make, as in SetUp.
    CanvasStandIn() = default;
    friend class platform::View;
};

class RulerOverlaysTest : public testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The rulers are shared between tests, so each is set up again; otherwise a guide or
        // transform from an earlier test would carry over.
        for (const auto& ruler : Ruler::allRulers()) ruler->setup();
        openWindow(platform::Rect(0, 0, 400, 300));
        canvas = platform::View::make<CanvasStandIn>();
        canvas->setFrame(screen->view()->bounds());
        canvas->setBackgroundColor(platform::ViewColor::white());
        screen->view()->addSubview(canvas);
        // The conditional picks which counter to increment, so every update lands in exactly one
        // of the two.
        updates = platform::NotificationCenter::defaultCenter().addObserver(
            kRulerOverlayRulerDidUpdateNotification, nullptr, [this](const platform::Notification& n) {
                (*n.info<bool>(kIsUpdateContinuous) ? continuous : final) += 1;
            });
    }
    void TearDown() override {
        // Null when a test never called show.
        if (controller) controller->view()->removeFromSuperview();
        ScreenFixture::TearDown();
    }

    // Shows the overlay of the ruler over a paper of 400 × 300 pixels at content scale 1,
    // its centre at the window's centre, zoomed and turned by the canvas transform.
    template <class Kind = Ruler>
    std::shared_ptr<Kind> show(const char* identifier, double zoom = 1, double degrees = 0) {
        controller = RulerOverlayViewController::rulerOverlayViewControllerWithIdentifier(identifier);
        // Replaces the controller without taking the previous overlay off the screen. Callers that
        // show several rulers remove the old view first, or both would be drawn and hit-tested.
        auto overlay = controller->rulerOverlayView();
        overlay->setFrame(screen->view()->bounds());
        screen->view()->addSubview(overlay);
        overlay->setPaper({400, 300}, 1);
        setCanvas(zoom, degrees);
        window->layoutIfNeeded();
        // Null if the ruler is not of the requested Kind, so callers must name the type that
        // matches the identifier.
        return std::dynamic_pointer_cast<Kind>(controller->ruler());
    }
    void setCanvas(double zoom, double degrees) {
        // The translation comes last so that zoom and rotation act about the ruler's origin, which
        // lands on (200, 150). At zoom 2 the ruler point (20, -10) appears at (240, 130).
        controller->canvasTransformDidChange(AffineTransform::scale(zoom, zoom)
                                                 .concat(AffineTransform::rotation(degrees * kOverlayDegree))
                                                 .concat(AffineTransform::translation(200, 150)));
    }
    std::shared_ptr<RulerOverlayView> overlay() { return controller->rulerOverlayView(); }
    // Compares identity with the overlay view itself, so a hit on the canvas or on nothing both
    // count as not taken.
    bool overlayTakes(Point point) { return window->hitTest(point) == overlay(); }
    // Renders the window to the test's render folder and returns the image.
    QImage render(const std::string& name) {
        // Scale 1 makes one pixel one window point, which lets the tests pass window points
        // straight to painted.
        QImage image = platform::ViewRenderer::renderToImage(*window, 1);
        // Files are written only when the variable is set; the pixel checks use the returned image
        // either way.
        if (const char* folder = std::getenv("LUMIGRA_RULER_RENDERS")) {
            QDir().mkpath(folder);
            image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        }
        return image;
    }
    void drag(std::uint64_t finger, Point from, Point to, int steps = 4) {
        touches->down(finger, from);
        // Moves are evenly spaced and the last lands exactly on the target. The default of 4 takes
        // (200, 100) to (240, 80) through (210, 95), (220, 90) and (230, 85). The cast avoids
        // integer division, which would give 0 until the last step.
        for (int i = 1; i <= steps; ++i) touches->move(finger, from + (to - from) * (double(i) / steps));
        touches->up(finger);
    }

    std::shared_ptr<CanvasStandIn> canvas;
    std::shared_ptr<RulerOverlayViewController> controller;
    platform::NotificationObserver updates;
    int continuous = 0, final = 0;
};

// Anything but the white of the canvas stand-in.
bool painted(const QImage& image, Point p) { return image.pixel(int(p.x), int(p.y)) != qRgb(255, 255, 255); }

TEST_F(RulerOverlaysTest, EveryRulerDrawsItsOverlay) {
    struct Row {
        const char* identifier;
        int64_t guide;
        // Points that must differ from white, and points that must stay white; an empty list
        // checks nothing on that side.
        std::vector<Point> drawn, clear;
    };
    // The guide value decides which side is painted. The graduated ruler's edge lies at y = 150:
    // guide 0 paints below it and guide 2 above. The ellipse with guide 1 paints the corners and
    // leaves the inside clear.
    const std::vector<Row> rows = {
        {rulers::kSymmetry, 0, {{200, 10}, {200, 290}, {10, 150}}, {{100, 100}}},
        {rulers::kStraightLine, 0, {}, {{200, 150}, {100, 100}}},
        {rulers::kGrid, 0, {}, {{200, 150}}},
        {rulers::kGraduated, 0, {{5, 150}, {395, 150}, {200, 200}, {200, 180}}, {{200, 100}, {200, 280}}},
        {rulers::kGraduated, 2, {{5, 150}, {200, 100}}, {{200, 200}}},
        {rulers::kEllipse, 0, {{400 - 5, 150}, {200, 100}, {100, 150}}, {{5, 5}}},
        {rulers::kEllipse, 1, {{5, 5}, {395, 295}}, {{200, 100}}},
        {rulers::kArc, 0, {{200, 150 - 200 + 1}, {200, 150}}, {{20, 20}}},
        {rulers::kSpline, 0, {{100, 250}, {300, 50}}, {{20, 150}}},
        {rulers::kSpline, 2, {{100, 250}}, {}},
        {rulers::kShape, 0, {{200, 150}}, {{20, 20}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.identifier) + " guide " + std::to_string(row.guide));
        // Repeated for each row because some rulers appear more than once, and the guide set by
        // one row would otherwise remain for the next.
        for (const auto& ruler : Ruler::allRulers()) ruler->setup();
        auto ruler = Ruler::rulerWithIdentifier(row.identifier);
        // These casts give null for rulers of another kind, so each setting reaches only the
        // rulers that have it.
        if (auto transformed = std::dynamic_pointer_cast<TransformedRuler>(ruler)) transformed->setGuide(row.guide);
        if (auto symmetry = std::dynamic_pointer_cast<SymmetryRuler>(ruler)) symmetry->setAxisCount(2);
        if (auto shape = std::dynamic_pointer_cast<ShapeRuler>(ruler)) shape->setShapeIdentifier("star");
        show(row.identifier);
        const QImage image = render(std::string(row.identifier) + ".guide" + std::to_string(row.guide));
        for (Point p : row.drawn) EXPECT_TRUE(painted(image, p)) << p.x << "," << p.y;
        for (Point p : row.clear) EXPECT_FALSE(painted(image, p)) << p.x << "," << p.y;
        // Leaves the window with one overlay at a time, so the next row's clear points are not
        // painted by this one.
        controller->view()->removeFromSuperview();
    }
}

TEST_F(RulerOverlaysTest, OnlyTouchesOnTheRulerAreTakenTheRestDraws) {
    show(rulers::kSymmetry);
    EXPECT_FALSE(overlayTakes({200, 150}));
    controller->view()->removeFromSuperview();

    auto ellipse = show<EllipseRuler>(rulers::kEllipse);
    EXPECT_TRUE(overlayTakes({200, 100})) << "the body, far from the line";
    // The half axis is 200, so the outline meets the axis at x = 400 and this point is 5 points
    // inside it.
    EXPECT_FALSE(overlayTakes({200 + 195, 150})) << "within 20 points of the line: drawing along it";
    EXPECT_FALSE(overlayTakes({20, 20})) << "outside";
    EXPECT_TRUE(overlayTakes({5, 150})) << "the handle, even on the line";
    EXPECT_TRUE(overlayTakes({150, 152})) << "the handle runs along the half axis";
    drag(1, {20, 20}, {60, 40});
    // The drag starts outside the ellipse, so its touch goes to the canvas and is counted once, at
    // its beginning.
    EXPECT_EQ(canvas->touchCount, 1);
    ellipse->setGuide(TransformedRuler::kGuideOver);
    controller->reloadOverlay();
    EXPECT_FALSE(overlayTakes({200, 100})) << "no grabbing in a mask mode";
    EXPECT_FALSE(overlayTakes({200 - 215, 150}));
}

TEST_F(RulerOverlaysTest, OneFingerMovesTwoTurnAndScaleAndLiftingSettles) {
    auto ellipse = show<EllipseRuler>(rulers::kEllipse, 2);  // zoom 2: 1 ruler unit = 2 points
    // One finger on the body: the ruler moves by the finger's motion in ruler space.
    drag(1, {200, 100}, {240, 80});
    // The finger moves by (40, -20) points, which zoom 2 turns into (20, -10) ruler units.
    EXPECT_NEAR(ellipse->transform().tx, 20, 1e-9);
    EXPECT_NEAR(ellipse->transform().ty, -10, 1e-9);
    EXPECT_EQ(continuous, 4) << "one update per move";
    EXPECT_EQ(final, 1) << "and one final when the finger lifts";

    // Two fingers: the second anywhere; turning them by 90° and spreading them to twice
    // the distance turns and scales the ruler; a third finger reaches the canvas.
    continuous = final = 0;
    // (The ruler's centre is now at view (240, 130); its axis handle runs left from there.)
    touches->down(1, {240, 40});
    touches->down(2, {340, 40});
    // The point is about 258 points from the ruler's centre, within the 400-point half axis at
    // this zoom, yet it goes to the canvas because two fingers already hold the ruler.
    EXPECT_EQ(window->hitTest({30, 280}), canvas) << "a third finger draws";
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const double angle = 90.5 * kOverlayDegree * i / steps, spread = 1 + double(i) / steps;
        // Finger 2 circles finger 1, which rests at (240, 40), while their distance grows from 100
        // to 200. The angle ends at 90.5° rather than 90° so that any snapping to a right angle
        // would show.
        touches->move(2, {240 + 100 * spread * std::cos(angle), 40 + 100 * spread * std::sin(angle)});
    }
    const double raw = rotationOf(ellipse->transform()) / kOverlayDegree;
    EXPECT_NEAR(raw, 90.5, 1e-6) << "the raw transform follows the fingers exactly";
    // The length of the first basis vector gives the scale whatever the rotation: 200 / 100 = 2.
    EXPECT_NEAR(std::hypot(ellipse->transform().a, ellipse->transform().b), 2, 1e-9);
    touches->up(2);
    EXPECT_EQ(final, 0) << "one finger still holds the ruler";
    EXPECT_NEAR(rotationOf(ellipse->transform()) / kOverlayDegree, 90.5, 1e-6) << "the ellipse snaps only to upright";
    touches->up(1);
    EXPECT_EQ(final, 1);

    // Scales beyond the limits settle to them when the fingers lift.
    ellipse->setTransform(AffineTransform::scale(40, 0.01));
    // A touch without any move is enough to settle the ruler: on lifting, each axis is limited
    // separately, 40 down to 32 and 0.01 up to 0.1.
    touches->down(1, {200, 150});
    touches->up(1);
    EXPECT_NEAR(ellipse->transform().a, 32, 1e-9);
    EXPECT_NEAR(ellipse->transform().d, 0.1, 1e-9);
}

TEST_F(RulerOverlaysTest, TheEllipseHandleStretchesTheMajorAxisAndSettlesToACircle) {
    auto ellipse = show<EllipseRuler>(rulers::kEllipse);
    drag(1, {0, 150}, {-30, 150});
    // The handle ends at x = 0, 200 units left of the centre, and 30 points further left at zoom 1
    // gives 230.
    EXPECT_NEAR(ellipse->semiMajorAxisLength(), 230, 1e-9);
    EXPECT_NEAR(ellipse->transform().tx, 0, 1e-9) << "the handle does not move the ruler";
    EXPECT_EQ(final, 1);
    // The finger's motion counts, not its position: 23 points to the right take 230 to 207.
    // Measuring from the centre to the finger would give 167.
    drag(1, {10, 150}, {33, 150});  // back to 207, within 10 of 200: a circle
    EXPECT_NEAR(ellipse->semiMajorAxisLength(), 200, 1e-9);
    // The handle scales with the zoom: at zoom 0.5 it ends 10 points beyond the outline.
    setCanvas(0.5, 0);
    // The outline now ends at x = 100 and the handle at x = 90, so 92 is on it and 88 is past it.
    EXPECT_TRUE(overlayTakes({200 - 100 - 8, 150}));
    EXPECT_FALSE(overlayTakes({200 - 100 - 12, 150}));
}

TEST_F(RulerOverlaysTest, TheArcKeepsItsHeightAndItsMiddleSlidesOnTheBisector) {
    // Zoom 0.5: start, middle and end at view (100, 150), (200, 50) and (300, 150).
    auto arc = show<ArcRuler>(rulers::kArc, 0.5);
    // At zoom 0.5 the motion (-30, 15) is (-60, 30) ruler units, taking the end from (200, 0) to
    // (140, 30).
    drag(1, {300, 150}, {270, 165});
    const Point s = arc->start(), e = arc->end(), m = arc->middle();
    EXPECT_NEAR(e.x, 140, 1e-9);
    EXPECT_NEAR(e.y, 30, 1e-9);
    const Point q = (s + e) * 0.5;
    const double chord = (e - s).length();
    // Unit normal of the chord, pointing to the side where the middle lies. The dot product below
    // is then the signed height, 200 as it was before the drag.
    const Point u{(e.y - s.y) / chord, (s.x - e.x) / chord};
    EXPECT_NEAR((m - q).x * u.x + (m - q).y * u.y, 200, 1e-6) << "the height over the chord stays";
    render("ruler.arc.end.dragged");

    // Restores the starting arc, so the next drag can pick up the middle at (200, 50) again.
    arc->setup();
    controller->reloadOverlay();
    drag(1, {200, 50}, {230, 50});
    EXPECT_NEAR(arc->middle().x, 0, 1e-9) << "along the chord the middle stays";
    // 30 points down are 60 units, from -200 to -140. That is well outside the 10 units within
    // which the middle snaps to the half circle.
    drag(1, {200, 50}, {200, 80});
    EXPECT_NEAR(arc->middle().y, -140, 1e-9) << "across it, it follows; far from a half circle it stays";
    // The finger ends at (52.5 - 150) / 0.5 = -195, 5 units short of the half circle's -200, so
    // the release snaps it.
    drag(1, {200, 80}, {200, 52.5});
    EXPECT_NEAR(arc->middle().y, -200, 1e-9) << "released within 10 of the half circle: onto it";
}

TEST_F(RulerOverlaysTest, TheSplineEndsDragTheirControlPoints) {
    auto spline = show<SplineRuler>(rulers::kSpline);
    // `from` (−100, 100) is at view (100, 250).
    drag(1, {100, 250}, {120, 240});
    EXPECT_EQ(spline->from(), (Point{-80, 90}));
    // The control point shifts by the same (20, -10) as the end it belongs to.
    EXPECT_EQ(spline->controlPoint0(), (Point{-80, -110}));
    EXPECT_EQ(final, 1);
    // Its body takes no touch; in a mask mode no handle can be grabbed.
    EXPECT_FALSE(overlayTakes({200, 150}));
    spline->setGuide(TransformedRuler::kGuideUnder);
    controller->reloadOverlay();
    // (120, 240) is where the dragged end now sits, so a handle would have been hit there before
    // the guide changed.
    EXPECT_FALSE(overlayTakes({120, 240}));
    render("ruler.spline.dragged.guide2");
}

TEST_F(RulerOverlaysTest, TheStraightEdgeTurnsByItsHandlesAndShowsItsAngle) {
    auto edge = show<GraduatedRuler>(rulers::kGraduated);
    auto view = std::dynamic_pointer_cast<GraduatedRulerOverlayView>(overlay());
    EXPECT_EQ(view->angleLabel(), "0°");
    // The right handle sits a third of the width right of the middle tick.
    const Point handle{200 + 400.0 / 3, 150};
    EXPECT_TRUE(overlayTakes(handle));
    EXPECT_FALSE(overlayTakes({20, 150 + 10})) << "the strip along the edge draws";
    EXPECT_TRUE(overlayTakes({60, 150 + 60})) << "the body moves the ruler";
    // Around the origin to 44°: snaps to 45° on release.
    const double r = 400.0 / 3;
    touches->down(1, handle);
    // The finger stays on the circle the handle describes about the origin, so the ruler's angle
    // equals the finger's. It reads 44° while held and moves to 45° only on release.
    for (double degrees : {10.0, 30.0, 44.0}) touches->move(1, {200 + r * std::cos(degrees * kOverlayDegree), 150 + r * std::sin(degrees * kOverlayDegree)});
    EXPECT_NEAR(rotationOf(edge->transform()) / kOverlayDegree, 44, 1e-6);
    touches->up(1);
    EXPECT_NEAR(rotationOf(edge->transform()) / kOverlayDegree, 45, 1e-9);
    EXPECT_EQ(view->angleLabel(), "45°");
    render("ruler.graduated.turned");
    // Set directly, without a gesture or reloadOverlay, and the label still follows. The second
    // case shows that -45° is written without its sign.
    edge->setTransform(AffineTransform::rotation(90 * kOverlayDegree));
    EXPECT_EQ(view->angleLabel(), "90°");
    edge->setTransform(AffineTransform::rotation(-45 * kOverlayDegree));
    EXPECT_EQ(view->angleLabel(), "45°");

    // Zoomed in: handles stay 20 points in radius on screen.
    edge->setTransform(AffineTransform::identity());
    setCanvas(3, 0);
    const auto* right = view->handle(GraduatedRulerOverlayView::right);
    // Asserted rather than expected, because the next line dereferences both pointers.
    ASSERT_TRUE(right && right->path);
    // Twice the 20-point radius; a handle that grew with the canvas would be 120 wide at zoom 3.
    EXPECT_NEAR(right->path->pathBounds().width(), 40, 0.5);
}

TEST_F(RulerOverlaysTest, TheOverlayFollowsTheCanvasRotationAndZoom) {
    auto symmetry = show<SymmetryRuler>(rulers::kSymmetry);
    const QImage upright = render("ruler.symmetry.upright");
    EXPECT_TRUE(painted(upright, {200, 20}));
    setCanvas(0.5, 90);
    const QImage turned = render("ruler.symmetry.turned");
    // An axis that shrank but did not turn would run from y = 75 to y = 225 and cover this point.
    EXPECT_FALSE(painted(turned, {200, 100})) << "the vertical axis turned with the canvas";
    EXPECT_TRUE(painted(turned, {180, 150}));
    // Half the paper's height at zoom 0.5 is 75 points, so the turned axis spans x = 125 to 275.
    // At full length it would start at x = 50 and cover 95.
    EXPECT_FALSE(painted(turned, {95, 150})) << "cut at the paper's border, half as long at zoom 0.5";
}

TEST_F(RulerOverlaysTest, TheDashesMarchInTheMaskModes) {
    auto ellipse = show<EllipseRuler>(rulers::kEllipse);
    EXPECT_FALSE(overlay()->isRendering());
    ellipse->setGuide(TransformedRuler::kGuideUnder);
    controller->reloadOverlay();
    EXPECT_TRUE(overlay()->isRendering());
    std::vector<double> phases;
    for (int i = 0; i < 9; ++i) {
        // Read before advancing, so the first sample is the starting phase 0. Each step of 0.25
        // adds 2 and the phase wraps at 16, hence nine samples to see a full cycle return to 0.
        // These values are exact in binary, so the vectors can be compared without a tolerance.
        phases.push_back(overlay()->lineDashPhase());
        overlay()->render(0.25);
    }
    EXPECT_EQ(phases, (std::vector<double>{0, 2, 4, 6, 8, 10, 12, 14, 0}));
}

}  // namespace
}  // namespace lumigra
