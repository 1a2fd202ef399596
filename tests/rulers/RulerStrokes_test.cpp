// Rulers on a real canvas: scripted strokes through the canvas screen's touch methods,
// the engine's symmetry, straight line, grid and mask, and the touch and point
// transforms of the movable rulers, checked on the painted pixels.

#include "canvas/support/CanvasScreenFixture.h"

#include "canvas/tools/ToolCase.h"
#include "documents/Document.h"
#include "documents/model/PaperSettings.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/drawstate/CanvasGuides.h"
#include "engine/tools/CanvasTools.h"
#include "platform/foundation/NotificationCenter.h"
#include "rulers/bar/CanvasRulerScreens.h"
#include "rulers/bar/RulerBarDetailViewController.h"
#include "rulers/bar/RulerBarListViewController.h"
#include "rulers/model/EllipseRuler.h"
#include "rulers/overlays/RulerOverlayViewController.h"
#include "rulers/model/GraduatedRuler.h"
#include "rulers/model/GridRuler.h"
#include "rulers/model/RulerIdentifiers.h"
#include "rulers/model/ShapeRuler.h"
#include "rulers/model/SymmetryRuler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace lumigra {
namespace {

using platform::Point;

// Each test shows a paper of this size, puts a ruler to work with use(), paints through
// strokeOnPaper() and checks the Paint that comes back, or reads the engine canvas's own fields.
// Points are written in paper pixels from the top left and converted to view points just before
// the touches are sent. The order matters: the paper comes first because the conversions ask the
// screen for its scale and transform, and the ruler has to be in the engine before the stroke
// starts. The rulers are shared objects looked up by identifier, so a setting made on one stays
// there until setup() runs again.
constexpr int kStrokesWidth = 128, kStrokesHeight = 96;

// Painted pixels of a layer, top-down.
struct Paint {
    std::vector<uint8_t> alpha;  // kStrokesWidth × kStrokesHeight
    // There is no range check: x must be below 128 and y below 96. Pixel (40, 35) is entry 35 ×
    // 128 + 40 = 4520.
    bool at(int x, int y) const { return alpha[size_t(y) * kStrokesWidth + size_t(x)] > 0; }
    // Counts every pixel with some alpha, so the faint antialiased rim of a stroke is included.
    int count() const {
        int n = 0;
        for (uint8_t a : alpha) n += a > 0;
        return n;
    }
    // On a blank layer the body never runs, so checks made through it would all pass. The tests
    // therefore also ask for a minimum count or a pixel known to be painted.
    void forEach(const std::function<void(int, int)>& body) const {
        for (int y = 0; y < kStrokesHeight; ++y)
            for (int x = 0; x < kStrokesWidth; ++x)
                if (at(x, y)) body(x, y);
    }
    // Separate patches of paint (8-connected).
    int patches() const {
        // Flood fill with an explicit stack: each painted pixel not yet seen starts a new patch,
        // and everything reachable from it is marked before the scan goes on.
        std::vector<bool> seen(alpha.size());
        int count = 0;
        for (int start = 0; start < kStrokesWidth * kStrokesHeight; ++start) {
            if (seen[size_t(start)] || !alpha[size_t(start)]) continue;
            ++count;
            std::vector<int> stack{start};
            // Pixels are marked when they are pushed, not when they are popped, so none gets onto
            // the stack twice.
            seen[size_t(start)] = true;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Splits the index back into column and row: 4520 gives column 40 and row
                        // 35. The step (0, 0) is harmless, since the pixel itself is already
                        // marked.
                        const int x = at % kStrokesWidth + dx, y = at / kStrokesWidth + dy;
                        // Without this test a step left from column 0 would land on the last
                        // column of the row above and join patches at opposite edges.
                        if (x < 0 || y < 0 || x >= kStrokesWidth || y >= kStrokesHeight) continue;
                        const size_t next = size_t(y) * kStrokesWidth + size_t(x);
                        if (seen[next] || !alpha[next]) continue;
                        seen[next] = true;
                        stack.push_back(int(next));
                    }
            }
        }
        return count;
    }
};

// Adds papers of a known size, conversion from paper pixels to ruler and view space, and reading
// the layer back as Paint. Its helpers are public because the rows of the stroke table call them
// from outside the class.
class RulerStrokesTest : public testing::CanvasScreenTest {
public:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        // The rulers outlive a test. The reset test, for one, expects a grid spacing of 8 without
        // setting it, whatever size another test gave the grid before.
        for (const auto& ruler : Ruler::allRulers()) ruler->setup();
    }

    void showPaper(const std::string& name) {
        // The settings string comes out as "128x96x240". It is stored before the drawing is made,
        // because the new drawing takes its paper size from it.
        Document::setLastPaperSettings(PaperSettings::settingsWithSize(
            std::to_string(kStrokesWidth) + "x" + std::to_string(kStrokesHeight) + "x240"));
        showNewDrawing(name);
    }

    // Paper pixels per unit of ruler space. Lengths given to a ruler are divided by it, so 60 /
    // scale() is 60 pixels on the paper.
    double scale() const { return screen->canvasView()->contentScaleFactor(); }
    // Ruler space of a paper pixel (origin at the paper's centre).
    Point rulerOfPaper(Point paper) const {
        // At a scale of 2, paper pixel (94, 28) becomes ((94 − 64) / 2, (28 − 48) / 2) = (15,
        // −10). Y grows downwards in both spaces.
        return {(paper.x - kStrokesWidth / 2.0) / scale(), (paper.y - kStrokesHeight / 2.0) / scale()};
    }
    // Goes through the canvas's current transform, so a scripted point hits the same paper pixel
    // wherever the screen has placed the paper.
    Point viewOfPaper(Point paper) const { return screen->canvasView()->canvasTransform().apply(rulerOfPaper(paper)); }

    // Null takes the ruler away. The tests also call this again for a ruler already in use after
    // changing its guide, to bring the change to the engine.
    void use(const std::shared_ptr<Ruler>& ruler) {
        screen->rulers().ruler = ruler;
        screen->rulers().updateRuler();
        frames(1);  // the engine takes the new callback table with the next frame
    }
    // The result is the whole layer after the stroke, so earlier strokes on the same paper are in
    // it too.
    Paint strokeOnPaper(const std::vector<Point>& paperPoints) {
        std::vector<StrokePoint> points;
        for (Point p : paperPoints) {
            const Point v = viewOfPaper(p);
            points.push_back({v.x, v.y});
        }
        stroke(points);
        return paint();
    }
    Paint paint() {
        const std::vector<uint8_t> pixels = layerPixels(1);
        Paint result{std::vector<uint8_t>(size_t(kStrokesWidth) * kStrokesHeight)};
        // A read that comes back too short gives a blank Paint instead of reading past the end;
        // the checks for painted pixels then fail.
        if (pixels.size() < size_t(kStrokesWidth) * kStrokesHeight * 4) return result;
        // The layer is read bottom row first, so row 0 of the result comes from row 95 of the
        // pixels. Of the four bytes of a pixel only the last, alpha, is kept.
        for (int y = 0; y < kStrokesHeight; ++y)
            for (int x = 0; x < kStrokesWidth; ++x)
                result.alpha[size_t(y) * kStrokesWidth + size_t(x)] = pixels[(size_t(kStrokesHeight - 1 - y) * kStrokesWidth + size_t(x)) * 4 + 3];
        return result;
    }
    // Gives null when the ruler found is not a Kind. Ruler itself will do as Kind where no setting
    // of a particular ruler is needed.
    template <class Kind>
    std::shared_ptr<Kind> ruler(const char* identifier) {
        return std::dynamic_pointer_cast<Kind>(Ruler::rulerWithIdentifier(identifier));
    }
};

// Within this many pixels of where the brush's centre went (the brush's own half width
// and its antialiasing).
constexpr double kBrushReach = 4;

TEST_F(RulerStrokesTest, EachKindBendsAScriptedStrokeAsItShould) {
    struct Row {
        std::string name;
        // A function and not a ready ruler, because it runs after the row's paper is shown: the
        // ellipse rows need the scale of that screen, and settings made earlier would be undone by
        // setup().
        std::function<std::shared_ptr<Ruler>(RulerStrokesTest&)> prepare;
        std::vector<Point> stroke;  // paper pixels
        std::function<void(const Paint&)> check;
    };
    // The paper's centre, (64, 48). The checks capture these by reference, which holds because
    // both outlive the table.
    const double cx = kStrokesWidth / 2.0, cy = kStrokesHeight / 2.0;
    const std::vector<Row> rows = {
        {"symmetry with two axes: four copies",
         [](RulerStrokesTest& t) {
             auto symmetry = t.ruler<SymmetryRuler>(rulers::kSymmetry);
             symmetry->setAxisCount(2);
             return symmetry;
         },
         {{cx + 30, cy - 20}, {cx + 32, cy - 21}, {cx + 34, cy - 22}},
         [&](const Paint& paint) {
             EXPECT_EQ(paint.patches(), 4);
             // Mirroring about x = 64 takes pixel column x to 127 − x, and row y to 95 − y. Pixel
             // (96, 27) thus has its copies at (31, 27), (96, 68) and (31, 68), which is why the
             // offsets differ by one between the sides.
             for (Point p : {Point{cx + 32, cy - 21}, Point{cx - 33, cy - 21}, Point{cx + 32, cy + 20}, Point{cx - 33, cy + 20}})
                 EXPECT_TRUE(paint.at(int(p.x), int(p.y))) << p.x << "," << p.y;
         }},
        {"symmetry with four axes: eight copies",
         [](RulerStrokesTest& t) {
             auto symmetry = t.ruler<SymmetryRuler>(rulers::kSymmetry);
             // Four axes cut the paper into sectors of 45 degrees. The stroke lies about 18 to 20
             // degrees off the horizontal, near the middle of a sector, so its copies stay clear
             // of each other and count as eight patches.
             symmetry->setAxisCount(4);
             return symmetry;
         },
         {{cx + 36, cy - 12}, {cx + 37, cy - 13}, {cx + 38, cy - 14}},
         [](const Paint& paint) { EXPECT_EQ(paint.patches(), 8); }},
        {"straight line: the bend is gone",
         [](RulerStrokesTest& t) { return t.ruler<Ruler>(rulers::kStraightLine); },
         {{20, 30}, {40, 60}, {64, 80}, {90, 60}, {108, 30}, {108, 30}},
         [](const Paint& paint) {
             // The stroke's ends are 88 pixels apart, so a line drawn right across easily passes
             // 60. Both ends are on row 30 while the path between them dips to row 80, so row 30
             // is where the straight line belongs.
             EXPECT_GT(paint.count(), 60);
             paint.forEach([](int x, int y) { EXPECT_NEAR(y, 30, kBrushReach) << x; });
         }},
        {"graduated ruler: along its edge",
         [](RulerStrokesTest& t) { return t.ruler<Ruler>(rulers::kGraduated); },
         {{20, cy + 8}, {50, cy + 2}, {80, cy - 10}, {110, cy + 12}},
         [&](const Paint& paint) {
             EXPECT_GT(paint.count(), 60);
             // The edge runs through the paper's centre. Half a pixel is added to compare the
             // middle of the row with it, which admits rows 44 to 51, while the scripted points
             // wander from 10 above to 12 below.
             paint.forEach([&](int x, int y) { EXPECT_NEAR(y + 0.5, cy, kBrushReach) << x; });
         }},
        {"ellipse: on the outline",
         [](RulerStrokesTest& t) {
             auto ellipse = t.ruler<EllipseRuler>(rulers::kEllipse);
             ellipse->setSemiMajorAxisLength(60 / t.scale());
             ellipse->setSemiMinorAxisLength(30 / t.scale());
             return ellipse;
         },
         {{cx + 5, cy}, {cx + 40, cy - 40}, {cx, cy - 45}, {cx - 40, cy - 40}, {cx - 50, cy + 5}},
         [&](const Paint& paint) {
             EXPECT_GT(paint.count(), 60);
             paint.forEach([&](int x, int y) {
                 // Distance to the ellipse of semi-axes 60 and 30, near enough for a
                 // thin band: |(x/a)² + (y/b)² − 1| scaled by the local gradient.
                 const double u = (x + 0.5 - cx) / 60, v = (y + 0.5 - cy) / 30;
                 const double f = u * u + v * v - 1;
                 // For a point 63 pixels right of the centre, u is 1.05, f is 0.1025 and the
                 // gradient 0.035, which gives 2.9 for a true distance of 3. The gradient is never
                 // zero here, since pixel middles lie half a pixel off the centre.
                 const double gradient = 2 * std::hypot(u / 60, v / 30);
                 EXPECT_LT(std::fabs(f) / gradient, kBrushReach) << x << "," << y;
             });
         }},
        {"ellipse inside: clipped by the mask",
         [](RulerStrokesTest& t) {
             auto ellipse = t.ruler<EllipseRuler>(rulers::kEllipse);
             ellipse->setSemiMajorAxisLength(30 / t.scale());
             ellipse->setSemiMinorAxisLength(30 / t.scale());
             // Equal semi-axes make a circle of 30 pixels, and with this guide the stroke is not
             // bent onto the outline but cut off at it.
             ellipse->setGuide(TransformedRuler::kGuideOver);
             return ellipse;
         },
         {{cx - 60, cy}, {cx - 20, cy + 1}, {cx + 20, cy - 1}, {cx + 60, cy}},
         [&](const Paint& paint) {
             EXPECT_TRUE(paint.at(int(cx), int(cy)));
             EXPECT_TRUE(paint.at(int(cx - 27), int(cy)));
             // The stroke runs from 60 pixels left of the centre to 60 right of it, so it would
             // leave the circle on both sides. The limit of 31 is the radius plus one pixel for
             // the soft edge.
             paint.forEach([&](int x, int y) { EXPECT_LE(std::hypot(x + 0.5 - cx, y + 0.5 - cy), 31) << x << "," << y; });
         }},
        {"graduated ruler over: only above the edge",
         [](RulerStrokesTest& t) {
             auto edge = t.ruler<GraduatedRuler>(rulers::kGraduated);
             edge->setGuide(TransformedRuler::kGuideOver);
             return edge;
         },
         {{cx, 5}, {cx + 2, cy}, {cx - 2, kStrokesHeight - 5.0}},
         [&](const Paint& paint) {
             EXPECT_TRUE(paint.at(int(cx), 20));
             // The stroke goes on down to row 91, but paint may reach no lower than row 48, one
             // row past the edge for its antialiasing.
             paint.forEach([&](int x, int y) { EXPECT_LT(y, cy + 1) << x; });
         }},
        {"shape without a shape: the stroke is left alone",
         [](RulerStrokesTest& t) { return t.ruler<Ruler>(rulers::kShape); },
         {{20, 20}, {60, 50}, {100, 80}},
         [](const Paint& paint) {
             // The three scripted points lie on one slanting line; (40, 35) and (80, 65) are the
             // midpoints of its two halves.
             EXPECT_TRUE(paint.at(40, 35));
             EXPECT_TRUE(paint.at(80, 65));
         }},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Undoes what the row before set, such as the ellipse's axes and guide. The new paper on
        // the next line likewise gives each row an empty layer.
        for (const auto& each : Ruler::allRulers()) each->setup();
        showPaper("Stroke" + std::to_string(index++) + ".lmz");
        use(row.prepare(*this));
        row.check(strokeOnPaper(row.stroke));
    }
}

TEST_F(RulerStrokesTest, TheGridSnapsStrokesToItsSpacing) {
    showPaper("Grid.lmz");
    auto grid = ruler<GridRuler>(rulers::kGrid);
    grid->setSize(20);
    use(grid);
    EXPECT_EQ(canvas()->gridSpacing, 20u);
    // A slanting stroke comes out locked to one axis of the grid.
    const Paint paint = strokeOnPaper({{23, 31}, {50, 36}, {80, 41}, {105, 46}});
    // This has to stop the test: with no paint at all, top would stay 96 and bottom 0, and the
    // height check below would pass with −96.
    ASSERT_GT(paint.count(), 40);
    int top = kStrokesHeight, bottom = 0;
    paint.forEach([&](int, int y) { top = std::min(top, y), bottom = std::max(bottom, y); });
    EXPECT_LE(bottom - top, 2 * kBrushReach) << "the 15-pixel slant is gone";
}

TEST_F(RulerStrokesTest, ApplyingARulerResetsTheOthersAndNoRulerLiftsEverything) {
    showPaper("Reset.lmz");
    auto grid = ruler<GridRuler>(rulers::kGrid);
    use(grid);
    // The spacing the grid has after setup(), since no size is set here.
    EXPECT_EQ(canvas()->gridSpacing, 8u);
    auto symmetry = ruler<SymmetryRuler>(rulers::kSymmetry);
    symmetry->setAxisCount(4);
    use(symmetry);
    EXPECT_EQ(canvas()->gridSpacing, 0u);
    EXPECT_EQ(canvas()->symmetryMode, 4);
    use(ruler<Ruler>(rulers::kStraightLine));
    EXPECT_EQ(canvas()->symmetryMode, 0);
    EXPECT_EQ(canvas()->straightLine, 1);

    auto ellipse = ruler<EllipseRuler>(rulers::kEllipse);
    ellipse->setGuide(TransformedRuler::kGuideUnder);
    use(ellipse);
    EXPECT_TRUE(canvasHasRulerMask(canvas()));
    EXPECT_EQ(canvas()->straightLine, 0);
    EXPECT_FALSE(screen->canvasView()->transformsTouches()) << "a mask mode moves no points";
    ellipse->setGuide(TransformedRuler::kGuideOnLine);
    use(ellipse);
    EXPECT_FALSE(canvasHasRulerMask(canvas()));
    EXPECT_TRUE(screen->canvasView()->transformsTouches());
    EXPECT_TRUE(screen->canvasView()->transformsPoints());

    // Puts a mask back on, so that taking the ruler away has something to lift.
    ellipse->setGuide(TransformedRuler::kGuideOver);
    use(ellipse);
    use(nullptr);
    EXPECT_FALSE(canvasHasRulerMask(canvas()));
    EXPECT_EQ(canvas()->symmetryMode, 0);
    EXPECT_EQ(canvas()->straightLine, 0);
    EXPECT_EQ(canvas()->gridSpacing, 0u);
}

TEST_F(RulerStrokesTest, ANewMaskOnTheSamePaperTakesTheOldOnesPlaceAndClipsByItsOwnShape) {
    showPaper("Masks.lmz");
    const double cx = kStrokesWidth / 2.0, cy = kStrokesHeight / 2.0;
    auto ellipse = ruler<EllipseRuler>(rulers::kEllipse);
    ellipse->setSemiMajorAxisLength(30 / scale());
    ellipse->setSemiMinorAxisLength(30 / scale());
    ellipse->setGuide(TransformedRuler::kGuideOver);
    use(ellipse);
    // Kept just to compare addresses after the ruler changes; the canvas owns the layer.
    const EngineLayer* first = canvas()->rulerMaskLayer;
    ASSERT_TRUE(first);
    // The edge's "Over" side is the paper's top half: a stroke well outside the circle
    // shows there only if the mask is the edge's and not the circle's.
    auto edge = ruler<GraduatedRuler>(rulers::kGraduated);
    edge->setGuide(TransformedRuler::kGuideOver);
    use(edge);
    EXPECT_EQ(canvas()->rulerMaskLayer, first) << "the paper kept its size: the mask keeps its texture";
    const Paint paint = strokeOnPaper({{cx + 45, 5}, {cx + 46, cy}, {cx + 45, kStrokesHeight - 5.0}});
    EXPECT_TRUE(paint.at(int(cx + 45), 20));
    paint.forEach([&](int x, int y) { EXPECT_LT(y, cy + 1) << x; });
}

TEST_F(RulerStrokesTest, TakingAMaskAwayFromWetPaintDriesItFirst) {
    showPaper("Wet.lmz");
    bool loaded = false;
    // Set before the tool is chosen, so that a load finishing at once is not missed.
    screen->tools().toolDidLoadObserver = [&] { loaded = true; };
    screen->tools().selectToolCase("watercolor");
    ASSERT_TRUE(testing::pumpUntil([&] { return loaded; }));
    // A wash still under the brush is wet.
    auto pressed = [&](Point from, Point to) {
        auto touch = std::make_shared<platform::Touch>();
        touch->window = window;
        touch->view = screen->canvasView();
        touch->force = touch->maximumPossibleForce = 1;
        for (Point p : {from, to}) {
            // The phase follows from the point itself, so the two points must differ; equal ones
            // would begin the touch twice.
            touch->phase = p == from ? platform::TouchPhase::Began : platform::TouchPhase::Moved;
            // Has to come before the new location is written, or the touch would seem not to have
            // moved.
            touch->previousWindowLocation = touch->windowLocation;
            const Point v = viewOfPaper(p);
            touch->windowLocation = {v.x, v.y};
            platform::Event event;
            event.allTouches = {touch};
            if (p == from) screen->canvasView()->touchesBegan({touch}, event);
            else screen->canvasView()->touchesMoved({touch}, event);
            frames(2);
        }
        // The touch is still down. The caller passes this same object to lift() to end the stroke.
        return touch;
    };
    auto lift = [&](const std::shared_ptr<platform::Touch>& touch) {
        touch->phase = platform::TouchPhase::Ended;
        platform::Event event;
        event.allTouches = {touch};
        screen->canvasView()->touchesEnded({touch}, event);
        frames(2);
    };

    // Wet paint without a mask stays wet when a ruler without a mask comes.
    auto first = pressed({20, 20}, {40, 30});
    ASSERT_TRUE(canvasIsWet(canvas()));
    use(ruler<Ruler>(rulers::kSymmetry));
    EXPECT_TRUE(canvasIsWet(canvas()));
    use(nullptr);
    EXPECT_TRUE(canvasIsWet(canvas()));
    lift(first);
    // Leaves the paper dry, so that the wetness asserted in the loop below comes from the loop's
    // own stroke.
    canvasSynchronized(canvas(), [&] { canvasDry(canvas()); });

    // Under a mask it is dried before the mask goes, for no ruler or for another one.
    for (auto next : {std::shared_ptr<Ruler>(), ruler<Ruler>(rulers::kGrid)}) {
        auto edge = ruler<GraduatedRuler>(rulers::kGraduated);
        edge->setGuide(TransformedRuler::kGuideOver);
        use(edge);
        auto touch = pressed({30, 10}, {60, 20});
        ASSERT_TRUE(canvasIsWet(canvas()));
        // The ruler changes while the touch is still down, in the middle of a stroke. The touch is
        // lifted after the checks, before the next turn presses a new one.
        use(next);
        EXPECT_FALSE(canvasIsWet(canvas()));
        EXPECT_FALSE(canvasHasRulerMask(canvas()));
        lift(touch);
    }
    EXPECT_GT(paint().count(), 0) << "the dried paint is in the layer";
}

TEST_F(RulerStrokesTest, RulersOutliveTheDrawingAndItsCopiesAreSaved) {
    showPaper("Saved.lmz");
    auto symmetry = ruler<SymmetryRuler>(rulers::kSymmetry);
    symmetry->setAxisCount(2);
    auto rulerCase = std::dynamic_pointer_cast<RulerCase>(ToolCase::currentToolCases().at(rulers::kRulerCase));
    ASSERT_TRUE(rulerCase);
    // The case remembers the ruler by its identifier, not by the object. It is set by hand here,
    // as use() does not touch the case.
    rulerCase->currentRuler = symmetry->identifier();
    use(symmetry);
    const double cx = kStrokesWidth / 2.0, cy = kStrokesHeight / 2.0;
    strokeOnPaper({{cx + 30, cy - 20}, {cx + 32, cy - 21}, {cx + 34, cy - 22}});

    auto reopened = saveCloseAndReopen();
    ASSERT_TRUE(reopened);
    // The next drawing: the case still names the ruler, which kept its axes.
    show(reopened);
    auto current = Ruler::rulerWithIdentifier(rulerCase->currentRuler.value_or(""));
    ASSERT_EQ(current, symmetry);
    EXPECT_EQ(symmetry->axisCount(), 2);
    // Read before the ruler is put to use on the new screen, so the copies can only come from the
    // saved file.
    EXPECT_EQ(paint().patches(), 4) << "the saved layer holds the four copies";
    use(current);
    EXPECT_EQ(canvas()->symmetryMode, 2);
}

TEST_F(RulerStrokesTest, TheBarsAndTheOverlayDriveTheEngineThroughTheScreen) {
    showPaper("Screens.lmz");
    auto screens = std::make_shared<CanvasRulerScreens>(screen);
    // Choosing the ellipse in the list hands it to the engine with its transforms.
    auto list = RulerBarListViewController::listViewController();
    list->screens = screens;
    list->loadViewIfNeeded();
    // No use() here: the choice itself has to set the screen's ruler and bring it to the engine.
    list->chooseRuler(ruler<Ruler>(rulers::kEllipse));
    EXPECT_EQ(screen->rulers().ruler, ruler<Ruler>(rulers::kEllipse));
    EXPECT_TRUE(screen->canvasView()->transformsTouches());

    // Its overlay over the canvas: moves are continuous, only the lift reaches the engine.
    auto overlay = RulerOverlayViewController::rulerOverlayViewControllerWithIdentifier(rulers::kEllipse);
    overlay->setCanvasScreen(screen);
    overlay->loadViewIfNeeded();
    auto ellipse = ruler<EllipseRuler>(rulers::kEllipse);
    // Changes the ruler object alone. The engine keeps the transforms of the earlier guide until
    // an update that is not continuous arrives.
    ellipse->setGuide(TransformedRuler::kGuideUnder);
    platform::NotificationCenter::defaultCenter().post(kRulerOverlayRulerDidUpdateNotification, overlay.get(),
                                                       {{kIsUpdateContinuous, true}});
    EXPECT_FALSE(canvasHasRulerMask(canvas())) << "a continuous update leaves the engine alone";
    // The same notification from the same overlay, now marked as final: the mask appears and the
    // touch transforms go.
    platform::NotificationCenter::defaultCenter().post(kRulerOverlayRulerDidUpdateNotification, overlay.get(),
                                                       {{kIsUpdateContinuous, false}});
    EXPECT_TRUE(canvasHasRulerMask(canvas()));
    EXPECT_FALSE(screen->canvasView()->transformsTouches());

    // "Change Ruler": no ruler, and the engine has no constraint left.
    auto detail = RulerBarDetailViewController::detailViewController(rulers::kEllipse);
    detail->screens = screens;
    detail->loadViewIfNeeded();
    // Called while the ellipse's mask is still on, so the checks below see it being removed.
    detail->changeRuler();
    EXPECT_FALSE(screen->rulers().ruler);
    EXPECT_FALSE(canvasHasRulerMask(canvas()));
    EXPECT_EQ(canvas()->symmetryMode, 0);
    EXPECT_EQ(canvas()->straightLine, 0);
    EXPECT_EQ(canvas()->gridSpacing, 0u);
}

}  // namespace
}  // namespace lumigra
