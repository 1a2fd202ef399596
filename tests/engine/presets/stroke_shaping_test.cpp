// What the drawing state does to a stroke's path on its way to the pen: the straight-line
// ruler, the straight line a stroke becomes when the pen rests at its end, the resting
// finger's resampling and the end of the stroke completed to where the pen lifted.
// Input is queued as a host queues it and drawn frame by frame on a virtual clock; the
// paper is shown at one view pixel per paper pixel, so view points are paper pixels.

#include "../undo/UndoFixture.h"

#include "engine/canvas/EngineInteractionState.h"
#include "engine/drawstate/CanvasGuides.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/tools/CanvasTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace lumigra::testing {
namespace {

enum class Pointer { finger, pencil };
using Path = std::vector<std::pair<float, float>>;

constexpr int kInk = 8; // an alpha above this is paint

class StrokeShaping : public UndoFixture {
protected:
    void SetUp() override
    {
        paperWidth = windowWidth = 96;
        paperHeight = windowHeight = 64;
        UndoFixture::SetUp();
        canvasSetTimeSource(canvas, [this] { return clock; });
        canvasSynchronized(canvas, [&] {
            canvasCreateLayer(canvas, 0);
            canvasSelectLayer(canvas, 0);
        });
        canvasSetTransform(canvas, paperWidth / 2.0f, paperHeight / 2.0f, static_cast<float>(paperWidth),
                           static_cast<float>(paperHeight), 0);
        canvasSetTool(canvas, "xmls/pen.01.xml", kToolSlotFinger | kToolSlotStylus);
    }

    void TearDown() override
    {
        canvasSetTool(canvas, nullptr, kToolSlotFinger | kToolSlotStylus);
        UndoFixture::TearDown();
    }

    void frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            clock += 16'667;
            canvasDrawFrame(canvas);
        }
    }

    // Queues one sample at the current time and draws a frame.
    void sample(Pointer pointer, int32_t phase, float x, float y)
    {
        const auto t = static_cast<uint64_t>(clock);
        if (pointer == Pointer::finger) {
            if (phase == kTouchBegan) canvasTouchBegan(canvas, "finger", t, x, y);
            else if (phase == kTouchMoved) canvasTouchMoved(canvas, "finger", t, x, y);
            else canvasTouchEnded(canvas, "finger", t, x, y);
        } else {
            if (phase == kTouchBegan) canvasPencilTouchBegan(canvas, "pencil", t, x, y, 0.5f, 1.2f, 1, 0);
            else if (phase == kTouchMoved) canvasPencilTouchMoved(canvas, "pencil", t, x, y, 0.5f, 1.2f, 1, 0);
            else canvasPencilTouchEnded(canvas, "pencil", t, x, y, 0.5f, 1.2f, 1, 0);
        }
        frame();
    }

    // Puts the pointer down on the first point and moves it through the rest, one sample
    // a frame; it stays down.
    void press(Pointer pointer, const Path& path)
    {
        sample(pointer, kTouchBegan, path.front().first, path.front().second);
        for (size_t i = 1; i < path.size(); ++i)
            sample(pointer, kTouchMoved, path[i].first, path[i].second);
    }

    void lift(Pointer pointer, float x, float y)
    {
        sample(pointer, kTouchEnded, x, y);
        frame();
    }

    // The alpha of the current layer as the screen shows it, the stroke in progress
    // included; rows top-down.
    std::vector<uint8_t> shownAlpha()
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(paperWidth) * paperHeight * 4);
        canvasSynchronized(canvas, [&] {
            EngineLayer* shown = canvas->strokePass->resultLayer(canvas, canvas->currentLayer);
            layerReadPixels(shown, 0, 0, paperWidth, paperHeight, rgba.data());
        });
        std::vector<uint8_t> alpha(static_cast<size_t>(paperWidth) * paperHeight);
        for (int y = 0; y < paperHeight; ++y)
            for (int x = 0; x < paperWidth; ++x)
                alpha[static_cast<size_t>(y) * paperWidth + x] =
                    rgba[(static_cast<size_t>(paperHeight - 1 - y) * paperWidth + x) * 4 + 3];
        return alpha;
    }

    // The rightmost painted column within the rows [top, bottom]; −1 when none.
    int reach(int top, int bottom)
    {
        const std::vector<uint8_t> alpha = shownAlpha();
        for (int x = paperWidth - 1; x >= 0; --x)
            for (int y = top; y <= bottom; ++y)
                if (alpha[static_cast<size_t>(y) * paperWidth + x] > kInk)
                    return x;
        return -1;
    }

    // The topmost painted row of a column; the paper's height when there is none.
    int topOfInk(int column)
    {
        const std::vector<uint8_t> alpha = shownAlpha();
        for (int y = 0; y < paperHeight; ++y)
            if (alpha[static_cast<size_t>(y) * paperWidth + column] > kInk)
                return y;
        return paperHeight;
    }

    // Painted pixels above the given row.
    int inkAbove(int row)
    {
        const std::vector<uint8_t> alpha = shownAlpha();
        int count = 0;
        for (size_t i = 0; i < static_cast<size_t>(row) * paperWidth; ++i)
            count += alpha[i] > kInk ? 1 : 0;
        return count;
    }

    // The strongest alpha within two rows of (x, y).
    int inkNear(int x, int y)
    {
        const std::vector<uint8_t> alpha = shownAlpha();
        int strongest = 0;
        for (int row = y - 2; row <= y + 2; ++row)
            strongest = std::max<int>(strongest, alpha[static_cast<size_t>(row) * paperWidth + x]);
        return strongest;
    }

    // An arch from (10, 44) up to (48, 12) and down to (86, 44), a sample every 4 columns:
    // every step leaves the straight-line tolerances behind.
    static Path arch()
    {
        Path path;
        for (float x = 10; x <= 86; x += 4) {
            const float u = (x - 48) / 38;
            path.emplace_back(x, 12 + 32 * u * u);
        }
        return path;
    }

    int64_t clock = 1'000'000;
};

// With the ruler on, whatever path the pencil takes the stroke is one straight line from
// where it began to where it ended: the lines drawn toward the earlier positions on the
// way (up toward the top of the arch) leave nothing behind, and the line is one undo step.
TEST_F(StrokeShaping, TheStraightLineRulerDrawsOneLineFromTheStartToTheEnd)
{
    canvasSetStraightLine(canvas, true);
    const Path path = arch();
    press(Pointer::pencil, path);
    EXPECT_EQ(canvasGetState(canvas), kStateDrawing);
    EXPECT_EQ(inkAbove(38), 0) << "while the pencil is down the screen shows only the current line";
    lift(Pointer::pencil, path.back().first, path.back().second);

    EXPECT_EQ(canvasGetState(canvas), kStateIdle);
    EXPECT_EQ(inkAbove(38), 0) << "nothing of the arch or of earlier lines is left";
    for (int x = 18; x <= 78; x += 4)
        EXPECT_GT(inkNear(x, 44), 100) << "the line covers column " << x;
    EXPECT_LT(reach(0, paperHeight - 1), 92) << "it ends where the pencil lifted";

    ASSERT_EQ(stack->undoStack.size(), 1u);
    stack->undo();
    EXPECT_EQ(reach(0, paperHeight - 1), -1) << "one undo takes the whole line away";
}

// A stroke whose pen rests at its end for longer than "AutoStraightLineDelay" becomes a
// straight line from its start to the resting point; a shorter rest, or the setting off,
// keeps the stroke as drawn.
TEST_F(StrokeShaping, RestingAtTheEndOfAStrokeStraightensItAfterTheDelay)
{
    struct Case {
        const char* name;
        bool enabled;
        int restFrames;
        bool straight;
    };
    for (const Case& c : {Case{"rests 0.67 s", true, 40, true}, Case{"rests 0.33 s", true, 20, false},
                          Case{"setting off", false, 40, false}}) {
        SCOPED_TRACE(c.name);
        canvasSetIntParameter(canvas, "AutoStraightLineEnabled", c.enabled ? 1 : 0);
        const Path path = arch();
        press(Pointer::pencil, path);
        // A resting pencil still reports samples, each within the tolerance of the last.
        for (int i = 0; i < c.restFrames; ++i)
            sample(Pointer::pencil, kTouchMoved, path.back().first + (i % 2 ? 1.0f : 0.0f), path.back().second);
        lift(Pointer::pencil, path.back().first, path.back().second);

        if (c.straight) {
            EXPECT_GE(topOfInk(48), 38) << "the top of the arch is gone";
            EXPECT_EQ(inkAbove(38), 0);
            EXPECT_GT(inkNear(48, 44), 100) << "the chord is drawn";
        } else {
            EXPECT_LE(topOfInk(48), 34) << "the arch is kept";
            EXPECT_LT(inkNear(48, 44), kInk) << "and no chord";
        }
        stack->undo();
        ASSERT_EQ(reach(0, paperHeight - 1), -1);
    }
}

// A frame that comes late (a main thread busy for longer than the delay, as on a loaded
// machine) steps the clock over a pause whose samples the host still holds: the pen
// moved on, so the stroke keeps its shape, and a watercolour's paint stays wet (a
// straight line would dry it at once). A pen that then really rests still straightens.
TEST_F(StrokeShaping, AFrameThatComesLateIsNoRest)
{
    const Path path = arch();
    const Path before(path.begin(), path.begin() + 6), after(path.begin() + 6, path.end());
    auto lateFrame = [&] {
        clock += 600'000;
        canvasDrawFrame(canvas);
    };
    auto strokeWithALateFrame = [&] {
        press(Pointer::pencil, before);
        lateFrame();
        for (const auto& [x, y] : after)
            sample(Pointer::pencil, kTouchMoved, x, y);
        lift(Pointer::pencil, path.back().first, path.back().second);
    };
    strokeWithALateFrame();
    EXPECT_LE(topOfInk(48), 34) << "the arch is kept";
    EXPECT_LT(inkNear(48, 44), kInk) << "and no chord";
    stack->undo();

    // Resting after the late frame: the next frames see no samples either.
    press(Pointer::pencil, path);
    lateFrame();
    frame(2);
    lift(Pointer::pencil, path.back().first, path.back().second);
    EXPECT_GE(topOfInk(48), 38) << "a real rest still straightens the stroke";
    stack->undo();

    canvasSetTool(canvas, "xmls/watercolor.06.xml", kToolSlotFinger | kToolSlotStylus);
    strokeWithALateFrame();
    EXPECT_TRUE(canvasIsWet(canvas)) << "the watercolour is still wet";
    canvasDry(canvas);
}

// A finger at rest sends no samples; with adaptive smoothing on, the drawing state feeds
// its last position to the smoothing filter every frame, so the stroke catches up with a
// resting finger while it is still down. A pencil reports its own samples and is not
// resampled: its stroke waits where the filter left it.
TEST_F(StrokeShaping, AStrokeCatchesUpWithAFingerAtRest)
{
    Path path;
    for (float x = 10; x <= 70; x += 10)
        path.emplace_back(x, 32);
    // A rest this long would also straighten the stroke: that is another test's concern.
    canvasSetIntParameter(canvas, "AutoStraightLineEnabled", 0);
    for (Pointer pointer : {Pointer::finger, Pointer::pencil}) {
        const bool finger = pointer == Pointer::finger;
        SCOPED_TRACE(finger ? "finger" : "pencil");
        press(pointer, path);
        frame(2);
        const int early = reach(28, 36);
        frame(60);
        const int late = reach(28, 36);
        ASSERT_EQ(canvasGetState(canvas), kStateDrawing);
        ASSERT_GT(early, 10);
        EXPECT_LT(early, 60) << "the smoothing trails a fast stroke";
        if (finger) {
            EXPECT_GE(late, 66) << "a second at rest brings the stroke to the finger";
            EXPECT_LE(late, 74) << "and not past it";
        } else {
            EXPECT_NEAR(late, early, 1) << "nothing is drawn between a pencil's samples";
        }
        lift(pointer, path.back().first, path.back().second);
        stack->undo();
    }
}

// The smoothing filter trails a fast stroke; at the lift the rest of the way to the lift
// point is drawn ("ToolAutocomplete"), without passing it. Off, the stroke ends where
// the filter had got to.
TEST_F(StrokeShaping, TheEndOfAFastStrokeIsCompletedToWhereThePenLifted)
{
    Path path;
    for (float x = 10; x <= 80; x += 14)
        path.emplace_back(x, 32);
    for (bool autocomplete : {true, false}) {
        SCOPED_TRACE(autocomplete ? "auto-complete on" : "auto-complete off");
        canvasSetIntParameter(canvas, "ToolAutocomplete", autocomplete ? 1 : 0);
        press(Pointer::pencil, path);
        lift(Pointer::pencil, 80, 32);
        const int end = reach(28, 36);
        if (autocomplete) {
            EXPECT_GE(end, 78);
            EXPECT_LE(end, 84);
        } else {
            EXPECT_LT(end, 70);
        }
        EXPECT_TRUE(canvasGetBoolParameter(canvas, "PT1Adaptive")) << "adaptive smoothing is back on after the stroke";
        stack->undo();
    }
}

} // namespace
} // namespace lumigra::testing
