// The cut and fill tools driven by queued input, as the host delivers it: a stroke draws
// the lasso and applies it at its end, a finger drags the floating sticker, a tap puts it
// down or flood-fills.

#include "StickerFixture.h"

#include "engine/canvas/EngineInteractionState.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace lumigra::testing {
namespace {

// Touch calls only queue input, which takes effect when a frame is drawn. The helpers therefore
// draw a frame after the events they send, and a test reads state, sticker or layer only after
// that.
class ToolGestures : public StickerFixture {
protected:
    void SetUp() override {
        StickerFixture::SetUp();
        // The canvas reads its time from the clock member, so time stands still between frames and
        // runs are repeatable. The lambda holds this and must not be called after the fixture is
        // gone.
        canvasSetTimeSource(canvas, [this] { return clock; });
    }
    void TearDown() override {
        // Comes before the base TearDown, in the reverse order of SetUp, because the call still
        // needs the canvas.
        canvasSetTool(canvas, nullptr, kToolSlotFinger | kToolSlotStylus);
        StickerFixture::TearDown();
    }
    void use(const char* preset) { canvasSetTool(canvas, preset, kToolSlotFinger | kToolSlotStylus); }
    void frame() {
        // The clock moves on before drawing, so a frame is later than the events queued ahead of
        // it.
        clock += 16'667;
        canvasDrawFrame(canvas);
    }
    // A pencil stroke around the square (left, top)–(right, bottom), a point every pixel.
    void pencilAround(float left, float top, float right, float bottom) {
        // Each side leaves out its last corner, which the next side starts with, so no point
        // occurs twice. The left side stops early: for (4, 4)–(24, 22) the path ends at (4, 6),
        // two pixels short of its start, and the lasso has to close that gap itself.
        std::vector<std::pair<float, float>> points;
        for (float x = left; x < right; ++x) points.emplace_back(x, top);
        for (float y = top; y < bottom; ++y) points.emplace_back(right, y);
        for (float x = right; x > left; --x) points.emplace_back(x, bottom);
        for (float y = bottom; y > top + 1; --y) points.emplace_back(left, y);
        const auto t = [this] { return static_cast<uint64_t>(clock); };
        canvasPencilTouchBegan(canvas, "pen", t(), points[0].first, points[0].second, 0.5f, 1.2f, 1, 0);
        frame();
        // The first point went to the began event and the last goes to the ended event; this loop
        // sends those between, one per frame.
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            canvasPencilTouchMoved(canvas, "pen", t(), points[i].first, points[i].second, 0.5f, 1.2f, 1, 0);
            frame();
        }
        canvasPencilTouchEnded(canvas, "pen", t(), points.back().first, points.back().second, 0.5f, 1.2f, 1, 0);
        frame();
        frame();
    }
    void fingerDrag(float x0, float y0, float x1, float y1) {
        canvasTouchBegan(canvas, "finger", static_cast<uint64_t>(clock), x0, y0);
        frame();
        // Ten equal steps, the last exactly on the target, so the ended event adds no further
        // movement.
        for (int step = 1; step <= 10; ++step) {
            canvasTouchMoved(canvas, "finger", static_cast<uint64_t>(clock), x0 + (x1 - x0) * step / 10,
                             y0 + (y1 - y0) * step / 10);
            frame();
        }
        canvasTouchEnded(canvas, "finger", static_cast<uint64_t>(clock), x1, y1);
        frame();
    }
    // No move event comes between down and up, so the touch stays in place and is not taken for a
    // drag.
    void tap(float x, float y) {
        canvasTouchBegan(canvas, "tap", static_cast<uint64_t>(clock), x, y);
        frame();
        canvasTouchEnded(canvas, "tap", static_cast<uint64_t>(clock), x, y);
        frame();
        frame();
    }

    int64_t clock = 1'000'000;
};

TEST_F(ToolGestures, ACutterStrokeCutsItsLassoIntoAStickerThatAFingerMovesAndATapPutsDown) {
    // The paint covers columns 6 to 21 and rows 6 to 19, leaving a margin inside the path for a
    // lasso that runs a little within it.
    paintTopDown(6, 6, 16, 14, kRed);
    use("xmls/cutter.01.xml");
    pencilAround(4, 4, 24, 22);
    EXPECT_EQ(canvasGetState(canvas), kStateIdle);
    ASSERT_TRUE(canvasHasSticker(canvas));
    EXPECT_EQ(canvas->selection, nullptr) << "the tool frees its lasso";
    ASSERT_EQ(events.cuts.size(), 1u);
    EXPECT_EQ(events.log, (std::vector<std::string>{"created 1"}));
    EXPECT_TRUE(near(at(14, 13), kClear)) << "the paint inside the lasso went into the sticker";

    EngineSticker* sticker = canvasGetSticker(canvas);
    // The cut's exact bounds depend on the smoothed lasso, so the drag is checked against this
    // starting value and not a fixed centre.
    const float startX = sticker->centerX;
    // The cutter sits in the finger slot too, so this touch could have started a new lasso;
    // beginning on top of the sticker makes it a drag.
    fingerDrag(14, 13, 24, 13);
    EXPECT_EQ(canvasGetSticker(canvas), sticker);
    EXPECT_NEAR(sticker->centerX, startX + 10, 1e-3) << "the finger dragged the sticker";
    EXPECT_TRUE(near(at(14, 13), kClear)) << "a drag over the sticker is no stroke";

    tap(2, 28);  // outside the sticker
    EXPECT_FALSE(canvasHasSticker(canvas));
    // The sticker was moved, so it is stamped and the cut is not rolled back.
    EXPECT_EQ(stack->rollbacks, 0);
    // The box now spans columns 16 to 31. Column 25 had no paint before, and column 12 is left
    // empty.
    EXPECT_TRUE(near(at(25, 13), kRed)) << "put down ten pixels to the right";
    EXPECT_TRUE(near(at(12, 13), kClear));
    EXPECT_EQ(events.log.back(), "deleted");
}

TEST_F(ToolGestures, AFillStrokeFillsItsLassoAndAFillTapFloodFills) {
    use("xmls/fill.xml");
    // The stroke uses the stylus slot's tool and the tap below the finger slot's, so the colour is
    // set through each slot in turn.
    canvasSynchronized(canvas, [&] { presetSetColor(canvasGetStylusTool(canvas), 0, 0, 1); });
    // The tool's smoothing filter trails the pencil, so the lasso closes inside the path.
    pencilAround(4, 4, 26, 26);
    EXPECT_TRUE(near(at(15, 15), kBlue));
    EXPECT_TRUE(near(at(34, 27), kClear));
    EXPECT_EQ(canvas->selection, nullptr);

    canvasSynchronized(canvas, [&] { presetSetColor(canvasGetFingerTool(canvas), 0, 0, 1); });
    // The tap lies outside the filled square, and the empty area runs round it to the opposite
    // corner, which is why (1, 1) is filled as well.
    tap(34, 27);
    EXPECT_TRUE(near(at(34, 27), kBlue)) << "the tap filled the empty area around the square";
    EXPECT_TRUE(near(at(1, 1), kBlue));
}

}  // namespace
}  // namespace lumigra::testing

namespace lumigra::testing {
namespace {

TEST_F(ToolGestures, ASecondFingerOnADraggedStickerPinchesItAndLiftingItDragsAgain) {
    std::vector<uint8_t> pixels(20 * 20 * 4, 255);
    canvasCreateSticker(canvas, 20, 20, GL_RGBA, pixels.data(), true, false);
    EngineSticker* sticker = canvasGetSticker(canvas);
    ASSERT_NE(sticker, nullptr);
    const uint64_t t0 = static_cast<uint64_t>(clock);
    // Hides the fixture's at() in this test: here it gives event times, each later than the one
    // before, and does not read a pixel.
    auto at = [&](int step) { return t0 + static_cast<uint64_t>(step); };

    canvasTouchBegan(canvas, "a", at(1), 12, 15);
    frame();
    // Twenty moves of one pixel take the finger from 12 to 32 and the centre from 20 to 40, so no
    // distance may be lost before the drag sets in.
    for (int x = 13; x <= 32; ++x) {
        canvasTouchMoved(canvas, "a", at(x), static_cast<float>(x), 15);
        frame();
    }
    ASSERT_EQ(canvasGetState(canvas), kStateStickerDrag);
    EXPECT_NEAR(sticker->centerX, 40, 1e-3);

    canvasTouchBegan(canvas, "b", at(100), 36, 15);
    frame();
    ASSERT_EQ(canvasGetState(canvas), kStateStickerPinchRotate);
    // Taken once the second finger is down at 36: the fingers are then 4 apart with their midpoint
    // at 34.
    const float c0 = sticker->centerX, s0 = sticker->sizeW;
    // The fingers twice as far apart: twice the size, the point under them kept.
    canvasTouchMoved(canvas, "b", at(101), 40, 15);
    frame();
    // The distance grows from 4 to 8, a factor of 2, and the midpoint moves from 34 to 36. With
    // the centre at 40 and size 20 before, the sticker ends at 36 + 2 · (40 − 34) = 48 with size
    // 40.
    EXPECT_NEAR(sticker->sizeW, 2 * s0, 1e-3);
    EXPECT_NEAR(sticker->sizeH, 2 * s0, 1e-3);
    EXPECT_NEAR(sticker->centerX, 36 + 2 * (c0 - 34), 1e-3);
    EXPECT_NEAR(sticker->rotation, 0, 1e-5);

    canvasTouchEnded(canvas, "b", at(102), 40, 15);
    frame();
    // The first finger is still down, so the gesture goes back to a drag. Lifting that one too
    // ends it, and the sticker stays afloat.
    EXPECT_EQ(canvasGetState(canvas), kStateStickerDrag);
    canvasTouchEnded(canvas, "a", at(103), 32, 15);
    frame();
    EXPECT_EQ(canvasGetState(canvas), kStateIdle);
    EXPECT_TRUE(canvasHasSticker(canvas));
}

// Two fingers panning over a copyable floating sticker stamp a copy where it was and carry
// the sticker on with their midpoint (state 17); the stamp and the move are undone step
// by step. Over a sticker that may not be copied the same fingers pan the view instead.
TEST_F(ToolGestures, TwoFingersPanningACopyableStickerLeaveACopyBehind) {
    // Both cases share one canvas and layer. The copyable pass has to undo its copy and remove its
    // sticker, or the second pass would find paint at (20, 15).
    for (bool copyable : {true, false}) {
        SCOPED_TRACE(copyable ? "copyable" : "not copyable");
        std::vector<uint8_t> pixels(8 * 8 * 4);
        for (size_t i = 0; i < pixels.size(); i += 4) std::copy(kRed.begin(), kRed.end(), pixels.begin() + i);
        canvasCreateSticker(canvas, 8, 8, GL_RGBA, pixels.data(), copyable, false);
        EngineSticker* sticker = canvasGetSticker(canvas);
        ASSERT_NE(sticker, nullptr);
        ASSERT_NEAR(sticker->centerX, 20, 1e-3) << "shown at the paper's centre, columns 16–23";
        const auto t = [this] { return static_cast<uint64_t>(clock); };

        // Both touches are queued before the first frame, so the gesture starts with two fingers.
        // They lie on the sticker, with their midpoint at its centre, 20.
        canvasTouchBegan(canvas, "a", t(), 18, 15);
        canvasTouchBegan(canvas, "b", t(), 22, 15);
        frame();
        // The fingers move in turn, so their distance swings between 4 and 3 pixels; that must
        // still count as panning and not as a pinch. Eight steps carry the midpoint from 20 to 28.
        for (int step = 1; step <= 8; ++step) {
            canvasTouchMoved(canvas, "a", t(), 18.0f + step, 15);
            frame();
            canvasTouchMoved(canvas, "b", t(), 22.0f + step, 15);
            frame();
        }
        // The pan moves the view and nothing here sets it back, so this case runs last; an earlier
        // one would upset the centre check at the top.
        if (!copyable) {
            EXPECT_EQ(canvasGetState(canvas), kStatePan);
            EXPECT_TRUE(near(at(20, 15), kClear)) << "nothing stamped";
            canvasTouchEnded(canvas, "a", t(), 26, 15);
            canvasTouchEnded(canvas, "b", t(), 30, 15);
            frame();
            canvasRemoveSticker(canvas);
            continue;
        }
        EXPECT_EQ(canvasGetState(canvas), kStateStickerCopyDrag);
        canvasTouchEnded(canvas, "a", t(), 26, 15);
        frame();
        EXPECT_EQ(canvasGetState(canvas), kStateStickerDrag) << "the finger left drags on";
        canvasTouchEnded(canvas, "b", t(), 30, 15);
        frame();
        EXPECT_EQ(canvasGetState(canvas), kStateIdle);

        ASSERT_EQ(canvasGetSticker(canvas), sticker) << "the sticker floats on";
        EXPECT_NEAR(sticker->centerX, 28, 1e-3) << "moved with the fingers' midpoint";
        EXPECT_NEAR(sticker->centerY, 15, 1e-3);
        EXPECT_TRUE(near(at(16, 15), kRed)) << "the copy is where the sticker was";
        EXPECT_TRUE(near(at(23, 12), kRed));
        // Column 26 lies under the sticker, which now covers 24 to 31, but outside the copy at 16
        // to 23.
        EXPECT_TRUE(near(at(26, 15), kClear)) << "the moved sticker is not in the layer";

        // Undoing the moves puts the sticker back over its copy; the step before them
        // takes the copy away.
        for (int step = 0; step < 3 && std::fabs(sticker->centerX - 20) > 1e-3; ++step) ASSERT_TRUE(stack->undo());
        // The number of move steps is left open: the loop stops once the centre is back at 20 and
        // gives up after three undos, in which case this check fails.
        EXPECT_NEAR(sticker->centerX, 20, 1e-3) << "undo puts the sticker back";
        EXPECT_TRUE(near(at(16, 15), kRed));
        ASSERT_TRUE(stack->undo());
        EXPECT_TRUE(near(at(16, 15), kClear)) << "the next undo takes the copy away";
        EXPECT_EQ(canvasGetSticker(canvas), sticker);
        canvasRemoveSticker(canvas);
    }
}

}  // namespace
}  // namespace lumigra::testing
