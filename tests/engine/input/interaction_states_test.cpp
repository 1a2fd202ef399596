/*
 * Feeds touches, pencil contacts, keys and hovers to a canvas and checks which interaction state
 * they lead to. A test sends its events, runs frame() or wait(), then reads state(), the visited()
 * trail and the record of picks, undos, warnings and switches. Events sent before the same frame()
 * are judged together by the checks after it, so the place of each frame() is part of what is
 * tested. The tool tap is replaced by a recorder while a test runs, so a tap can be checked
 * without a real tool.
 */
#include "InteractionFixture.h"

#include "engine/interaction/InteractionStates.h"

namespace {

using lumigra::testing::InteractionFixture;

// One call of the tool tap. The event's fields are copied because the event pointer belongs to the
// caller.
struct Tap {
    EnginePreset* tool;
    float x, y;
    int32_t phase;
};
// Kept outside the fixture because the recording lambda captures nothing and so cannot reach a
// member. SetUp clears it, or taps would carry over from one test to the next.
std::vector<Tap> taps;

class Interaction : public InteractionFixture {
protected:
    void SetUp() override {
        InteractionFixture::SetUp();
        taps.clear();
        // The tools' own tap goes back afterwards: later tests in this process tap real tools.
        toolsTap = interactionSetToolTap(
            [](EnginePreset* tool, EngineTouchEvent* e) { taps.push_back({tool, e->x, e->y, e->phase}); });
    }
    void TearDown() override {
        interactionSetToolTap(toolsTap);
        // The fake tool points at no preset, so the canvas must let go of it before the base
        // fixture tears down.
        canvas->fingerTool = canvas->stylusTool = nullptr;
        InteractionFixture::TearDown();
    }
    // Sends one phase for a row of fingers: with x0 = 10 and step = 20, "a", "b" and "c" sit at x
    // = 10, 30 and 50. Ending with the same arguments as the beginning lifts the fingers where
    // they landed, so nothing moves. A phase other than began or ended sends nothing.
    void fingers(std::initializer_list<const char*> ids, int32_t phase, float x0, float y0, float step) {
        float x = x0;
        for (const char* id : ids) {
            if (phase == kTouchBegan) canvasTouchBegan(canvas, id, micros(), x, y0);
            if (phase == kTouchEnded) canvasTouchEnded(canvas, id, micros(), x, y0);
            x += step;
        }
    }
    // A non-null address to compare against, never to dereference: what lies there is the taps
    // vector.
    EnginePreset* fakeTool = reinterpret_cast<EnginePreset*>(&taps);
    EngineToolTapFunction toolsTap = nullptr;
};

// The first frame enters kStateTap and the second hands the tap to the tool and returns to idle,
// hence the check that taps is still empty in between.
TEST_F(Interaction, ATapReachesTheToolAtTheNextFrame) {
    canvas->fingerTool = fakeTool;
    canvasTouchBegan(canvas, "a", micros(), 10, 20);
    canvasTouchEnded(canvas, "a", micros() + 1000, 10, 20);
    frame();
    EXPECT_EQ(state(), kStateTap);
    EXPECT_TRUE(taps.empty()) << "the tool taps one frame later";
    frame();
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].tool, fakeTool);
    EXPECT_EQ(taps[0].phase, kTouchBegan);
    EXPECT_FLOAT_EQ(taps[0].x, 10);
    EXPECT_EQ(visited(), (std::vector<int>{kStateTap, kStateIdle}));
    EXPECT_EQ(canvas->activeTool, nullptr);
}

TEST_F(Interaction, ATapWithoutAToolWarnsTheHost) {
    canvasTouchBegan(canvas, "a", micros(), 10, 20);
    canvasTouchEnded(canvas, "a", micros(), 10, 20);
    frame();
    frame();
    EXPECT_EQ(record.warnings, std::vector<int>{1});
    EXPECT_EQ(state(), kStateIdle);
}

TEST_F(Interaction, AnyMoveStartsAStrokeWithZeroFingerTolerance) {
    canvasTouchBegan(canvas, "a", micros(), 10, 10);
    canvasTouchMoved(canvas, "a", micros() + 1, 10, 10);
    frame();
    EXPECT_EQ(state(), kStateIdle) << "a stationary sample is no move";
    // Half a unit is enough to start the stroke, where the sample at the unchanged position was
    // not.
    canvasTouchMoved(canvas, "a", micros(), 10.5f, 10);
    frame();
    EXPECT_EQ(state(), kStateDrawing);
    canvasTouchEnded(canvas, "a", micros(), 11, 10);
    frame();
    EXPECT_EQ(visited(), (std::vector<int>{kStateDrawing, kStateIdle}));
}

TEST_F(Interaction, LongPressPicksWithTheOffsetOnEntryMovesAndRelease) {
    // The touch at y = 40 therefore picks at 40 - 10 = 30, above the fingertip.
    canvasSetFloatParameter(canvas, "LongPressOffsetY", -10);
    fill(canvasCreateLayer(canvas, 0), {0, 0, 255, 255});
    composeAll();
    canvasTouchBegan(canvas, "a", micros(), 32, 40);
    frame();
    wait(0.55f);
    ASSERT_EQ(state(), kStateColorPick);
    canvasTouchMoved(canvas, "a", micros(), 33, 40);
    canvasTouchEnded(canvas, "a", micros(), 33, 40);
    frame();
    // The three picks are the entry, the move and the release, in that order; the one made by the
    // move carries the continuous flag.
    ASSERT_EQ(record.picks.size(), 3u);
    EXPECT_EQ(record.picks[0].continuously, 0);
    EXPECT_EQ(record.picks[1].continuously, 1);
    EXPECT_EQ(record.picks[2].continuously, 0);
    EXPECT_FLOAT_EQ(record.picks[0].y, 30) << "offset by the setting times the scale";
    EXPECT_NEAR(record.picks[0].b, 1, 0.01);
    EXPECT_EQ(state(), kStateIdle);
}

TEST_F(Interaction, TwoAndThreeFingerTapsUndoAndRedo) {
    struct Case {
        std::initializer_list<const char*> ids;
        int discreteEnabled;
        int undos, redos;
    } cases[] = {{{"a", "b"}, 1, 1, 0}, {{"a", "b", "c"}, 1, 0, 1}, {{"a", "b"}, 0, 0, 0}};
    for (const Case& c : cases) {
        // A fresh record for each case, so the counts below are not running totals.
        record = {};
        canvasSetIntParameter(canvas, "UndoDiscreteGesturesEnabled", c.discreteEnabled);
        fingers(c.ids, kTouchBegan, 10, 10, 20);
        frame();
        EXPECT_EQ(state(), kStateMultiFinger);
        fingers(c.ids, kTouchEnded, 10, 10, 20);
        frame();
        EXPECT_EQ(record.undos, c.undos) << c.ids.size() << " fingers";
        EXPECT_EQ(record.redos, c.redos) << c.ids.size() << " fingers";
        EXPECT_EQ(state(), kStateIdle);
    }
}

// The finger and the pencil make two contacts at once, yet the frame does not enter
// kStateMultiFinger as two fingers would.
TEST_F(Interaction, APencilNeverJoinsAFingerGesture) {
    canvasTouchBegan(canvas, "a", micros(), 10, 10);
    canvasPencilTouchBegan(canvas, "p", micros(), 30, 10, 0.5f, 1, 0, 1);
    frame();
    EXPECT_EQ(state(), kStateIdle);
}

// Two fingers, each moved twice along its own step, classified as the recogniser sees it.
TEST_F(Interaction, TwoFingerMotionIsClassified) {
    // After two steps the first pair has spread from 24 to 32 apart. In the second, the vector
    // from a to b goes from (-40, 0.2) to (-48, -0.6): its angle jumps from just under π to just
    // over -π, which must not pass for a turn. The third vector swings from (24, 0) to (24, -16),
    // about 34 degrees. In the last, both fingers shift by (6, 2) and the vector stays the same.
    struct Case {
        const char* name;
        float ax, ay, bx, by;    // began points
        float adx, ady, bdx, bdy;  // per-move steps
        int expected;
    } cases[] = {
        {"apart", 20, 32, 44, 32, -2, 0, 2, 0, kStatePinch},
        {"apart with the finger vector pointing left", 50, 32, 10, 32.2f, 2, 0.2f, -2, -0.2f, kStatePinch},
        {"turning", 20, 32, 44, 32, 0, 4, 0, -4, kStateRotate},
        {"together", 20, 32, 44, 32, 3, 1, 3, 1, kStatePan},
    };
    for (const Case& c : cases) {
        record = {};
        canvasTouchBegan(canvas, "a", micros(), c.ax, c.ay);
        canvasTouchBegan(canvas, "b", micros(), c.bx, c.by);
        for (int step = 1; step <= 2; ++step) {
            canvasTouchMoved(canvas, "a", micros(), c.ax + step * c.adx, c.ay + step * c.ady);
            canvasTouchMoved(canvas, "b", micros(), c.bx + step * c.bdx, c.by + step * c.bdy);
        }
        frame();
        EXPECT_EQ(state(), c.expected) << c.name;
        // Where the fingers lift does not matter here: both end at (0, 0), and the state still
        // returns to idle.
        canvasTouchEnded(canvas, "a", micros(), 0, 0);
        canvasTouchEnded(canvas, "b", micros(), 0, 0);
        frame();
        EXPECT_EQ(state(), kStateIdle) << c.name;
    }
}

TEST_F(Interaction, ContinuousSwipesUndoUnlessAGestureJustEnded) {
    canvasSetIntParameter(canvas, "UndoContinuousGesturesEnabled", 1);
    // A whole swipe within one frame: both fingers go from x = 40 to 30 in two steps of 5, keeping
    // their distance.
    auto swipeLeft = [&] {
        canvasTouchBegan(canvas, "a", micros(), 40, 20);
        canvasTouchBegan(canvas, "b", micros(), 40, 40);
        for (int step = 1; step <= 2; ++step) {
            canvasTouchMoved(canvas, "a", micros(), 40 - 5.0f * step, 20);
            canvasTouchMoved(canvas, "b", micros(), 40 - 5.0f * step, 40);
        }
        canvasTouchEnded(canvas, "a", micros(), 30, 20);
        canvasTouchEnded(canvas, "b", micros(), 30, 40);
        frame();
    };
    swipeLeft();
    EXPECT_EQ(record.undos, 1);
    EXPECT_EQ(state(), kStateIdle);

    // A pan ends with the undo lock: a swipe right after it only pans.
    canvasSetIntParameter(canvas, "UndoContinuousGesturesEnabled", 0);
    swipeLeft();
    canvasSetIntParameter(canvas, "UndoContinuousGesturesEnabled", 1);
    swipeLeft();
    EXPECT_EQ(record.undos, 1);
    // By now the lock has lapsed, so the same swipe counts again.
    wait(0.35f);
    swipeLeft();
    EXPECT_EQ(record.undos, 2);
}

// The refused switch is still recorded, with idle on both sides instead of kStateHandKeys.
TEST_F(Interaction, AVetoedSwitchLandsInIdleAndIsReportedSo) {
    record.veto = true;
    canvasKeyPressed(canvas, micros(), kKeySpace);
    frame();
    EXPECT_EQ(state(), kStateIdle);
    EXPECT_EQ(record.switches, (std::vector<std::pair<int, int>>{{kStateIdle, kStateIdle}}));
}

// The steps form one sequence, each building on the keys still held. Alt pressed over Command
// turns zooming in to zooming out, usage 4 changes nothing, and releasing Alt falls back to the
// mode of the Command key still down.
TEST_F(Interaction, KeyboardModes) {
    struct Step {
        bool press;
        uint64_t usage;
        int expected;
    } steps[] = {
        {true, kKeySpace, kStateHandKeys},       {false, kKeySpace, kStateIdle},
        {true, kKeyLeftCommand, kStateZoomInKeys}, {true, kKeyRightAlt, kStateZoomOutKeys},
        {true, 4, kStateZoomOutKeys},             {false, kKeyRightAlt, kStateZoomInKeys},
        {false, kKeyLeftCommand, kStateIdle},
    };
    for (const Step& s : steps) {
        if (s.press)
            canvasKeyPressed(canvas, micros(), s.usage);
        else
            canvasKeyReleased(canvas, micros(), s.usage);
        frame();
        EXPECT_EQ(state(), s.expected) << "usage " << s.usage;
    }
}

TEST_F(Interaction, HandDragReturnsToTheHandModeWhileSpaceIsHeld) {
    canvasKeyPressed(canvas, micros(), kKeySpace);
    // Key and touch arrive before the same frame, which goes as far as the drag.
    canvasTouchBegan(canvas, "a", micros(), 10, 10);
    frame();
    EXPECT_EQ(state(), kStateHandDrag);
    canvasTouchEnded(canvas, "a", micros(), 20, 10);
    frame();
    EXPECT_EQ(state(), kStateHandKeys);
}

// The magnifier and the hand belong to the keyboard modes: a mode that ends any way, its
// key's release or a view change that settles the paper while the key is still down,
// leaves no tool cursor on the canvas; a drag from the mode keeps it while it drags.
TEST_F(Interaction, TheToolCursorLeavesWithTheKeyboardModes) {
    canvasKeyPressed(canvas, micros(), kKeyLeftCommand);
    frame();
    ASSERT_NE(canvas->cursor, nullptr);
    canvasSetWindowSize(canvas, 64, 64, 64, 48, 1, true);
    frame();
    EXPECT_EQ(state(), kStateSettle);
    EXPECT_EQ(canvas->cursor, nullptr);
    canvasKeyReleased(canvas, micros(), kKeyLeftCommand);
    wait(0.5f);

    canvasKeyPressed(canvas, micros(), kKeySpace);
    canvasTouchBegan(canvas, "a", micros(), 10, 10);
    frame();
    EXPECT_EQ(state(), kStateHandDrag);
    EXPECT_NE(canvas->cursor, nullptr);
    // Unlike in the test above, the key is up before the drag ends, so there is no hand mode to
    // return to.
    canvasKeyReleased(canvas, micros(), kKeySpace);
    canvasTouchEnded(canvas, "a", micros(), 20, 10);
    frame();
    EXPECT_EQ(state(), kStateIdle);
    EXPECT_EQ(canvas->cursor, nullptr);
}

TEST_F(Interaction, HoverShowsTheCursorUntilThePencilPausesOrLands) {
    canvasHover(canvas, 1, 10, 10, 0.5f);
    frame();
    EXPECT_EQ(state(), kStateHoverCursor);
    wait(0.4f);
    EXPECT_EQ(state(), kStateIdle) << "a pause in hovering ends the cursor";

    canvasHover(canvas, 1, 10, 10, 0.5f);
    // Both hovers precede the frame, and the later one, with 0 as its last argument, decides.
    canvasHover(canvas, 1, 10, 10, 0);
    frame();
    EXPECT_EQ(state(), kStateIdle) << "the pencil reached the screen";
}

TEST_F(Interaction, ALightPencilShowsTheCursorAndPressingStartsOver) {
    canvasPencilTouchBegan(canvas, "p", micros(), 10, 10, 0.05f, 1, 0, 1);
    frame();
    EXPECT_EQ(state(), kStateHoverCursor);
    canvasPencilTouchMoved(canvas, "p", micros(), 10, 10, 0.5f, 1, 0, 1);
    frame();
    EXPECT_EQ(state(), kStateIdle) << "the pressing pencil starts over as a new touch";
    canvasPencilTouchEnded(canvas, "p", micros(), 10, 10, 0.5f, 1, 0, 1);
    frame();
    // The restarted touch never moved, so its lift reads as a tap; the trail stops at kStateTap
    // because no further frame runs.
    EXPECT_EQ(visited(), (std::vector<int>{kStateHoverCursor, kStateIdle, kStateTap}));
}

}  // namespace
