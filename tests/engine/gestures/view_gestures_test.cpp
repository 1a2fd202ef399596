#include "../input/InteractionFixture.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/gestures/ViewConstraints.h"
#include "engine/gestures/ViewGestures.h"

#include <cmath>

namespace {

using lumigra::testing::InteractionFixture;

constexpr float kPi = 3.14159265f;

struct View {
    float centre[2], size[2], rotation;
};

// A 1600 × 800 paper fitted into a 400 × 300 window: it fits along its width at
// 400 × 200, and the zoom limits (fit × 0.5 … × 9 while moving, × 1 … × 6 at rest)
// are not lowered by the one-pixel rule.
class ViewGestures : public InteractionFixture {
protected:
    void SetUp() override {
        InteractionFixture::SetUp();
        canvasResize(canvas, 1600, 800);
        canvasSetWindowSize(canvas, 400, 300, 400, 300, 1, false);
    }

    View shown() {
        View v{};
        canvasLocked([&] { canvasReadPaperTransform(canvas, v.centre, v.size, &v.rotation); });
        return v;
    }
    View reported() {
        View v{};
        canvasGetTransform(canvas, v.centre, v.size, &v.rotation);
        return v;
    }

    // Two fingers put down symmetrically around (cx, cy) at the given spread and angle,
    // moved together a little so the recogniser takes them for a pinch, then one frame.
    void pinchDown(float cx, float cy, float spread, float angle = 0) {
        c = std::cos(angle), s = std::sin(angle), mx = cx, my = cy;
        place(kTouchBegan, spread);
        place(kTouchMoved, spread - 2);
        place(kTouchMoved, spread - 4);
        frame();
        ASSERT_EQ(state(), kStatePinch);
    }
    // Both fingers at a new spread (and angle, for a turn) around the same centre.
    void spreadTo(float spread, float angle = -100) {
        if (angle != -100) c = std::cos(angle), s = std::sin(angle);
        place(kTouchMoved, spread);
        frame();
    }
    void lift() {
        place(kTouchEnded, lastSpread);
        frame();
    }
    void place(int32_t phase, float spread) {
        lastSpread = spread;
        float ax = mx + c * spread / 2, ay = my + s * spread / 2;
        float bx = mx - c * spread / 2, by = my - s * spread / 2;
        auto send = phase == kTouchBegan ? canvasTouchBegan : phase == kTouchMoved ? canvasTouchMoved : canvasTouchEnded;
        send(canvas, "a", micros(), ax, ay);
        send(canvas, "b", micros(), bx, by);
    }

    float c = 1, s = 0, mx = 0, my = 0, lastSpread = 0;
};

TEST_F(ViewGestures, ScaleLimitsMarginAndSnapping) {
    canvasLocked([&] {
        // The one-pixel rule lowers a limit that would show the paper larger than its
        // pixels when the view rests at it.
        EXPECT_FLOAT_EQ(canvasGetScaleLimit(canvas, "MinScale"), 1);
        canvasSetFloatParameter(canvas, "MinScale", 5);
        EXPECT_FLOAT_EQ(canvasGetScaleLimit(canvas, "MinScale"), 800.0f / 300);

        // A paper dragged almost out of the window keeps "Margin" points inside it.
        float centre[2] = {900, -500}, size[2] = {400, 200};
        canvasKeepViewInMargin(canvas, centre, size, 0);
        EXPECT_FLOAT_EQ(centre[0], 400 - 200 + 200);
        // The window is narrower than twice the margin along y: half of it stays covered.
        EXPECT_FLOAT_EQ(centre[1], 150 - 100);
        // Turned a quarter, its height lies along x.
        float turned[2] = {-300, 150};
        canvasKeepViewInMargin(canvas, turned, size, kPi / 2);
        EXPECT_FLOAT_EQ(turned[0], 200 - 100);

        // Near the fit it snaps onto it; turned beyond "SnapAngle" it does not.
        float near[2] = {203, 148}, nearSize[2] = {404, 202};
        canvasSnapViewToFit(canvas, near, nearSize, 0.02f);
        EXPECT_FLOAT_EQ(near[0], 200);
        EXPECT_FLOAT_EQ(near[1], 150);
        EXPECT_FLOAT_EQ(nearSize[0], 400);
        EXPECT_FLOAT_EQ(nearSize[1], 200);
        float off[2] = {203, 148}, offSize[2] = {404, 202};
        canvasSnapViewToFit(canvas, off, offSize, 0.1f);
        EXPECT_FLOAT_EQ(off[0], 203);
        EXPECT_FLOAT_EQ(offSize[0], 404);
        // Just below 2π is next to a fit at 0.
        float wrap[2] = {203, 148}, wrapSize[2] = {404, 202};
        canvasSnapViewToFit(canvas, wrap, wrapSize, 2 * kPi - 0.01f);
        EXPECT_FLOAT_EQ(wrapSize[0], 400);
    });
}

TEST_F(ViewGestures, ZoomAtAPointStaysWithinTheZoomLimits) {
    canvasLocked([&] {
        canvasZoomAtPoint(canvas, 2, 100, 150);
        View v = shown();
        EXPECT_FLOAT_EQ(v.size[0], 800);
        EXPECT_FLOAT_EQ(v.centre[0], 300);  // the point under (100, 150) stays there
        canvasZoomAtPoint(canvas, 1000, 100, 150);
        EXPECT_FLOAT_EQ(shown().size[1], 6 * 800);
        canvasZoomAtPoint(canvas, 1e-6, 100, 150);
        EXPECT_FLOAT_EQ(shown().size[1], 0.5f * 800);
    });
}

TEST_F(ViewGestures, PinchBeyondTheMaximumFollowsThenSettlesBack) {
    pinchDown(200, 150, 100);
    spreadTo(1000);  // × 10: held at the interactive maximum, × 9
    EXPECT_NEAR(shown().size[0], 9 * 400, 0.5f);
    lift();
    EXPECT_EQ(state(), kStateSettle);
    EXPECT_NEAR(reported().size[0], 6 * 400, 0.5f);  // where it is going
    wait(0.3f);
    EXPECT_EQ(state(), kStateIdle);
    View v = shown();
    EXPECT_NEAR(v.size[0], 6 * 400, 0.5f);
    EXPECT_NEAR(v.size[1], 6 * 200, 0.5f);
    EXPECT_NEAR(v.centre[0], 200, 0.5f);  // the fingers' midpoint stays put
    EXPECT_EQ(record.switches.back(), (std::pair<int, int>{kStateSettle, kStateIdle}));
}

TEST_F(ViewGestures, PinchInSettlesToTheFitWhenQuickElseRestsWhereLeft) {
    struct Case {
        const char* name;
        float pause;       // seconds between recognition and pinching in
        float spread;      // of 100 at the start
        float restWidth;   // after the release
    } cases[] = {
        {"quick, below the fit", 0, 60, 400},
        {"slow, above the interactive minimum", 0.3f, 70, 400 * 0.7f},
        {"slow, below the interactive minimum", 0.3f, 20, 400 * 0.5f},
    };
    for (const Case& k : cases) {
        canvasLocked([&] { canvasFitView(canvas, false); });
        pinchDown(200, 150, 100);
        wait(k.pause);
        spreadTo(k.spread);
        lift();
        wait(0.3f);
        EXPECT_EQ(state(), kStateIdle) << k.name;
        EXPECT_NEAR(shown().size[0], k.restWidth, 2) << k.name;
    }
}

TEST_F(ViewGestures, ReleasingOnTargetGoesIdleWithoutSettling) {
    pinchDown(200, 150, 100);
    spreadTo(200);  // × 2, well inside every limit
    record.switches.clear();
    lift();
    EXPECT_EQ(record.switches, (std::vector<std::pair<int, int>>{{kStatePinch, kStateIdle}}));
    EXPECT_NEAR(shown().size[0], 800, 0.5f);
}

// A finger vector pointing left sits at +π or −π by a hair: crossing from one to the
// other is no turn, and the pinch stays a pinch.
TEST_F(ViewGestures, APinchPointingLeftDoesNotTurnIntoARotation) {
    pinchDown(200, 150, 100, kPi - 0.01f);
    spreadTo(150, -kPi + 0.01f);
    EXPECT_EQ(state(), kStatePinch);
    EXPECT_FLOAT_EQ(shown().rotation, 0);
}

TEST_F(ViewGestures, FingersStartingOnOnePointMeasureFromWhereTheyPart) {
    canvasTouchBegan(canvas, "a", micros(), 200, 150);
    canvasTouchBegan(canvas, "b", micros(), 200, 150);
    for (float d = 2; d <= 4; d += 2) {
        canvasTouchMoved(canvas, "a", micros(), 200 - d, 150);
        canvasTouchMoved(canvas, "b", micros(), 200 + d, 150);
    }
    frame();
    ASSERT_EQ(state(), kStatePinch);
    // The pinch saw both fingers on one point and then b's last move (spread 4): that
    // move only measures, and the view is unchanged.
    View v = shown();
    EXPECT_TRUE(std::isfinite(v.centre[0]) && std::isfinite(v.size[0]));
    EXPECT_FLOAT_EQ(v.size[0], 400);
    mx = 200, my = 150;
    spreadTo(8, kPi);  // a stays left of b
    EXPECT_NEAR(shown().size[0], 800, 0.5f);
}

TEST_F(ViewGestures, ARotationNearAnEighthSettlesOntoIt) {
    // Recognised as a turn, then turned 8°: shown as turned (beyond the 3° snap),
    // settling onto 0 (within the 10° threshold).
    canvasTouchBegan(canvas, "a", micros(), 250, 150);
    canvasTouchBegan(canvas, "b", micros(), 150, 150);
    for (int step = 1; step <= 2; ++step) {
        canvasTouchMoved(canvas, "a", micros(), 250, 150 + 4.0f * step);
        canvasTouchMoved(canvas, "b", micros(), 150, 150 - 4.0f * step);
    }
    frame();
    ASSERT_EQ(state(), kStateRotate);
    mx = 200, my = 150;
    spreadTo(100, 8 * kPi / 180);
    EXPECT_NEAR(shown().rotation, 8 * kPi / 180, 1e-4f);
    spreadTo(100, 2 * kPi / 180);
    EXPECT_FLOAT_EQ(shown().rotation, 0);  // within 3°: shown snapped
    spreadTo(100, 8 * kPi / 180);
    lift();
    EXPECT_EQ(state(), kStateSettle);
    wait(0.3f);
    EXPECT_EQ(state(), kStateIdle);
    EXPECT_FLOAT_EQ(shown().rotation, 0);
}

TEST_F(ViewGestures, SettleTakesTheShortWayRound) {
    canvasSetTransform(canvas, 200, 150, 400, 200, 6.2f);
    canvasLocked([&] { canvasSetState(canvas, stateSettleCreate(200, 150, 400, 200, 0.1f, kSettleDuration)); });
    for (int i = 0; i < 20; ++i) {
        frame();
        float r = shown().rotation;
        EXPECT_TRUE(r >= 6.19f || r <= 0.11f) << r;
    }
    EXPECT_EQ(state(), kStateIdle);
    EXPECT_NEAR(shown().rotation, 0.1f, 1e-5f);
}

TEST_F(ViewGestures, KeyboardZoomRectangleAndHandDrag) {
    // Command held, a drag over the left half: the rectangle shows as a lasso outline
    // while dragging, then the view zooms so the rectangle fills the window.
    canvasKeyPressed(canvas, micros(), kKeyLeftCommand);
    canvasTouchBegan(canvas, "a", micros(), 0, 75);
    canvasTouchMoved(canvas, "a", micros(), 100, 150);
    frame();
    ASSERT_EQ(state(), kStateZoomRectangle);
    canvasTouchMoved(canvas, "a", micros(), 200, 225);
    frame();
    EXPECT_NE(canvas->selection, nullptr);
    canvasTouchEnded(canvas, "a", micros(), 200, 225);
    frame();
    EXPECT_EQ(canvas->selection, nullptr);
    EXPECT_EQ(state(), kStateZoomInKeys);
    EXPECT_NEAR(shown().size[0], 800, 0.5f);
    EXPECT_NEAR(shown().centre[0], 300, 0.5f);  // (100, 150) now at the window's centre
    canvasKeyReleased(canvas, micros(), kKeyLeftCommand);
    frame();
    EXPECT_EQ(state(), kStateIdle);

    canvasKeyPressed(canvas, micros(), kKeySpace);
    canvasTouchBegan(canvas, "a", micros(), 10, 10);
    canvasTouchMoved(canvas, "a", micros(), 30, 40);
    canvasTouchEnded(canvas, "a", micros(), 50, 10);
    frame();
    EXPECT_NEAR(shown().centre[0], 340, 0.5f);
    EXPECT_NEAR(shown().centre[1], 150, 0.5f);
}

}  // namespace
