/*
 * Checks what a drawn frame does besides composing layers: it steps the clock, replays queued
 * input and places the paper over the background, and it clears the dirty area. The fixture swaps
 * in a time source and a state that counts its updates, so a test moves time by adding
 * microseconds to a field and sees how many steps a frame took. The remaining tests read the
 * window's pixels, or call the fitting and coordinate functions and inspect their results.
 */
#include "EngineTestHost.h"

#include "engine/canvas/EngineInteractionState.h"

#include <cmath>

namespace {

using lumigra::testing::CanvasFixture;
using lumigra::testing::Rgba;

struct CountingState : EngineInteractionState {
    int updates = 0;
    void update(const EngineStateUpdate&) override { ++updates; }
};

class Frames : public CanvasFixture {
protected:
    // The base set-up comes first because it provides the canvas. The old state is deleted before
    // its pointer is overwritten, and the replacement is kept in both places so that tests can
    // read the count without a cast.
    void SetUp() override {
        CanvasFixture::SetUp();
        // Captures the fixture, not the value, so each later change to the field is seen by the
        // next frame.
        canvasSetTimeSource(canvas, [this] { return now; });
        delete canvas->state;
        state = new CountingState;
        canvas->state = state;
    }
    // In microseconds. Time stands still unless a test changes it.
    int64_t now = 1'000'000'000;
    CountingState* state = nullptr;
};

TEST_F(Frames, TheClockStepsInWholePeriodsAndCatchesUpBoundedly) {
    now += 80'000;  // an 80 ms stall at 60 frames per second
    canvasDrawFrame(canvas);
    // Steps of 16,666 continue until real time is reached: four make 66,664, short of 80,000, and
    // the fifth makes 83,330. That overshoot is why the next frame has nothing to do.
    EXPECT_EQ(state->updates, 5);
    EXPECT_NEAR(canvas->clockTime, 5 * 0.016666f, 1e-5);
    canvasDrawFrame(canvas);
    EXPECT_EQ(state->updates, 5) << "the clock ran ahead of real time; nothing to step";

    now += 3600LL * 1'000'000;  // an hour in the background
    canvasDrawFrame(canvas);
    // An hour would need about 216,000 steps; the limit cuts that to 60.
    EXPECT_EQ(state->updates, 5 + 60) << "one second of steps at most";
    now += 16'666;
    canvasDrawFrame(canvas);
    // One period gives exactly one step, 65 + 1, so the time beyond the limit was dropped and is
    // not caught up later.
    EXPECT_EQ(state->updates, 66) << "and the clock is back in step with real time";
}

TEST_F(Frames, NoWindowNoFrame) {
    // Static because the callback is a lambda without captures, which can still reach a static
    // local.
    static int replayed = 0;
    canvasSetWindowSize(canvas, -1, -1, 16, 16, 1, false);
    canvasQueueInput(canvas, nullptr, [](void*) { ++replayed; }, nullptr);
    // Time moves on too, so the zero updates below show that the clock does not step either
    // without a window.
    now += 100'000;
    canvasDrawFrame(canvas);
    EXPECT_EQ(replayed, 0);
    EXPECT_EQ(state->updates, 0);
    canvasSetWindowSize(canvas, 16, 16, 16, 16, 1, false);
    canvasDrawFrame(canvas);
    EXPECT_EQ(replayed, 1) << "queued input waits for a frame that draws";
}

TEST_F(Frames, BackgroundOutsideThePaperAndThePaperInside) {
    canvasResize(canvas, 8, 8);
    EngineLayer* layer = canvasCreateLayer(canvas, 0);
    fill(layer, {0, 255, 0, 255});
    canvasSetBackgroundColor(canvas, 0, 0, 1, 1);
    // Centre (4, 4) and size 8 by 8 cover 0 to 8 on both axes of the 16 by 16 window, so (2, 2) is
    // paper and (12, 12) background.
    canvasSetTransform(canvas, 4, 4, 8, 8, 0);  // the paper in the window's top-left quarter
    canvasDrawFrame(canvas);
    auto frame = host->readFrame();
    auto at = [&](int x, int y) {
        const uint8_t* p = &frame[(static_cast<size_t>(y) * 16 + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(2, 2), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(12, 12), (Rgba{0, 0, 255, 255}));
}

// With "PaperEdgeColor" set, a shade darkest at the paper's edge fades outward into the
// background; the paper itself and the window further out keep their pixels.
TEST_F(Frames, ThePaperEdgeShadesTheWindowJustOutsideThePaper) {
    canvasResize(canvas, 8, 8);
    EngineLayer* layer = canvasCreateLayer(canvas, 0);
    fill(layer, {0, 255, 0, 255});
    canvasSetBackgroundColor(canvas, 0, 0, 1, 1);
    canvasSetTransform(canvas, 4, 4, 8, 8, 0);
    canvasDrawFrame(canvas);
    // Taken before the parameter is set, as the picture to compare the shaded one with.
    const auto plain = host->readFrame();
    // Like any change outside the paper, it shows once the host redraws the window.
    canvasSetStringParameter(canvas, "PaperEdgeColor", "#80000000");
    canvasInvalidateDrawable(canvas);
    canvasDrawFrame(canvas);
    const auto shaded = host->readFrame();
    // The background is pure blue at 255, so any shade over it shows as a lower value in this
    // byte.
    auto blue = [](const std::vector<uint8_t>& frame, int x, int y) { return frame[(static_cast<size_t>(y) * 16 + x) * 4 + 2]; };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(blue(shaded, x, y), blue(plain, x, y)) << "paper at " << x << "," << y;
    EXPECT_LT(blue(shaded, 8, 4), 200);                       // at the edge
    // Column 8 is the first one right of the paper. The shade is still visible at column 11 and
    // gone at 14.
    EXPECT_GT(blue(shaded, 11, 4), blue(shaded, 8, 4));       // fading out
    EXPECT_LT(blue(shaded, 11, 4), 255);
    EXPECT_EQ(blue(shaded, 15, 15), 255);                     // beyond its reach
    EXPECT_EQ(blue(shaded, 14, 4), blue(plain, 14, 4));
}

TEST_F(Frames, FittingPicksTheRotationThatFillsTheArea) {
    struct Case {
        int paperWidth, paperHeight, fitWidth, fitHeight;
        float rotation, width, height;
    };
    const float quarter = static_cast<float>(M_PI / 2);
    // The size is that of the paper before rotation. 300 by 100 in a 100 by 200 area scales by
    // only 1/3 upright but by 2/3 when turned, giving 200 by 66.67. The square fits equally well
    // both ways and stays unrotated.
    for (const Case& c : {Case{1000, 2000, 2000, 1000, quarter, 1000, 2000}, Case{500, 500, 2000, 1000, 0, 1000, 1000},
                          Case{400, 200, 2000, 1000, 0, 2000, 1000}, Case{300, 100, 100, 200, quarter, 200, 66.6667f}}) {
        // Sets the fields directly, so each case tests the fit calculation alone.
        canvas->paperWidth = c.paperWidth;
        canvas->paperHeight = c.paperHeight;
        canvas->fitWidth = c.fitWidth;
        canvas->fitHeight = c.fitHeight;
        float centre[2], size[2], rotation;
        canvasComputeFit(canvas, centre, size, &rotation);
        EXPECT_FLOAT_EQ(rotation, c.rotation) << c.paperWidth << "x" << c.paperHeight;
        EXPECT_NEAR(size[0], c.width, 1e-3);
        EXPECT_NEAR(size[1], c.height, 1e-3);
        EXPECT_EQ(centre[0], 8);
    }
}

TEST_F(Frames, ViewAndPaperCoordinatesRoundTrip) {
    static int reports = 0;
    static EngineTransformChange last{};
    // Starts from the host's own callbacks and replaces one, so the others keep working.
    EngineCallbacks callbacks = host->drawableCallbacks();
    callbacks.canvasTransformChanged = [](EngineTransformChange* change) {
        ++reports;
        last = *change;
    };
    canvasSetCallbacks(canvas, host.get(), &callbacks);
    canvasResize(canvas, 200, 100);
    canvasSetTransform(canvas, 30, 40, 100, 50, -0.7f);
    // Rotations are kept in the range from 0 to a full turn: -0.7 becomes about 5.583.
    EXPECT_NEAR(last.newRotation, 2 * M_PI - 0.7, 1e-5) << "reported as stored";
    EXPECT_EQ(last.newWidth, 100);
    float centre[2], size[2], rotation;
    canvasGetTransform(canvas, centre, size, &rotation);
    EXPECT_EQ(centre[0], 30);
    EXPECT_EQ(size[1], 50);
    canvasLocked([&] {
        float px, py;
        // The view point (30, 40) is the centre just set, so it must map to the middle of the 200
        // by 100 paper.
        canvasViewToPaper(canvas, 30, 40, &px, &py);
        EXPECT_NEAR(px, 100, 1e-4) << "the view transform's centre is the paper's centre";
        EXPECT_NEAR(py, 50, 1e-4);
        // Includes a point above the paper, since the mapping is not limited to its bounds.
        for (auto [x, y] : {std::pair{0.f, 0.f}, std::pair{13.5f, -20.f}, std::pair{77.f, 91.f}}) {
            float vx, vy, bx, by;
            canvasPaperToView(canvas, x, y, &vx, &vy);
            canvasViewToPaper(canvas, vx, vy, &bx, &by);
            EXPECT_NEAR(bx, x, 1e-3);
            EXPECT_NEAR(by, y, 1e-3);
        }
    });
    EXPECT_GE(reports, 2) << "the fit at resize and the transform set";
}

TEST_F(Frames, DirtyRectanglesUnite) {
    canvasResize(canvas, 100, 100);
    canvasDrawFrame(canvas);
    auto dirty = [&] { return std::vector<float>(canvas->dirtyRect, canvas->dirtyRect + 4); };
    EXPECT_EQ(dirty(), (std::vector<float>{0, 0, -1, -1})) << "a frame resets it";
    canvasSetNeedsDisplayInRect(canvas, 0, 0, 10, 10);
    canvasSetNeedsDisplayInRect(canvas, 20, 20, 5, 5);
    // The union is one bounding box: the second rectangle ends at 20 + 5 = 25, so the area between
    // the two is redrawn as well.
    EXPECT_EQ(dirty(), (std::vector<float>{0, 0, 25, 25}));
    // The same four numbers mean opposite things: stored in the canvas they say nothing is dirty,
    // passed in here they ask for everything.
    canvasSetNeedsDisplayInRect(canvas, 0, 0, -1, -1);
    EXPECT_EQ(dirty(), (std::vector<float>{0, 0, 100, 100})) << "the empty rectangle means the whole paper";
}

}  // namespace
