// A canvas at rest asks for no frames, so a host can stop drawing; every change the next
// frame would show asks for one again, and the clock picks up after the pause as if it
// had run all along.

#include "EngineTestHost.h"

#include "engine/canvas/EngineInteractionState.h"
#include "engine/input/EngineInputEvents.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using lumigra::testing::CanvasFixture;

class FramesAtRest : public CanvasFixture {
protected:
    void SetUp() override {
        windowWidth = 32;
        windowHeight = 24;
        CanvasFixture::SetUp();
        canvasSetTimeSource(canvas, [this] { return now; });
        canvasResize(canvas, 16, 12);
        canvasCreateLayer(canvas, 0);
        canvasSetFrameRequestHandler(canvas, [](void* self) { ++static_cast<FramesAtRest*>(self)->requests; }, this);
        settle();
    }
    void frame() {
        now += 16'667;
        canvasDrawFrame(canvas);
    }
    // Draws frames while the canvas asks for them; answers how many it took.
    int settle(int most = 120) {
        int drawn = 0;
        while (drawn < most && canvasNeedsFrame(canvas)) {
            frame();
            ++drawn;
        }
        return drawn;
    }
    int64_t now = 1'000'000'000;
    int requests = 0;
};

TEST_F(FramesAtRest, EveryChangeTheNextFrameShowsAsksForOneAndOneFrameShowsIt) {
    struct Change {
        std::string name;
        std::function<void(EngineCanvas*)> make;
    };
    const std::vector<Change> changes = {
        {"queued input", [](EngineCanvas* c) { canvasQueueInput(c, nullptr, [](void*) {}, nullptr); }},
        {"pixels to compose", [](EngineCanvas* c) { canvasSetNeedsDisplayInRect(c, 2, 2, 4, 4); }},
        {"background colour", [](EngineCanvas* c) { canvasSetBackgroundColor(c, 0.5f, 0.2f, 0.1f, 1); }},
        {"view moved", [](EngineCanvas* c) { canvasSetTransform(c, 12, 10, 16, 12, 0); }},
        {"window resized", [](EngineCanvas* c) { canvasSetWindowSize(c, 30, 24, 30, 24, 1, false); }},
        {"drawable lost", [](EngineCanvas* c) { canvasInvalidateDrawable(c); }},
        {"key pressed", [](EngineCanvas* c) { canvasKeyPressed(c, 1, kKeySpace); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_FALSE(canvasNeedsFrame(canvas));
        requests = 0;
        change.make(canvas);
        EXPECT_GT(requests, 0) << "the host is told";
        EXPECT_TRUE(canvasNeedsFrame(canvas));
        EXPECT_LE(settle(), 2) << "and the canvas rests again right after showing it";
        EXPECT_FALSE(canvasNeedsFrame(canvas));
    }
    // Leave the key mode the space bar started.
    canvasKeyReleased(canvas, 2, kKeySpace);
    settle();
}

TEST_F(FramesAtRest, NothingChangedNothingToDraw) {
    const uint64_t drawn = canvas->frameMemory.frames;
    for (int i = 0; i < 300; ++i) now += 16'667;
    EXPECT_FALSE(canvasNeedsFrame(canvas));
    EXPECT_EQ(canvas->frameMemory.frames, drawn);
    EXPECT_EQ(requests, 0);
}

// A held touch waits on the clock for its long press: frames keep coming until it is one.
// After a long rest, a new press starts at the present time: the pause is not caught up
// into a long press.
TEST_F(FramesAtRest, AHeldTouchWaitsOnTheClockButARestIsNoLongPress) {
    now += 10'000'000;  // ten seconds without a frame
    canvasTouchBegan(canvas, "finger", static_cast<uint64_t>(now), 8, 6);
    frame();
    EXPECT_EQ(canvasGetState(canvas), kStateIdle) << "pressed just now";
    EXPECT_TRUE(canvasNeedsFrame(canvas)) << "the long press is being timed";

    for (int i = 0; i < 40 && canvasGetState(canvas) == kStateIdle; ++i) {
        ASSERT_TRUE(canvasNeedsFrame(canvas));
        frame();
    }
    EXPECT_EQ(canvasGetState(canvas), kStateColorPick) << "held past the delay, it is a long press";
    canvasTouchEnded(canvas, "finger", static_cast<uint64_t>(now), 8, 6);
    settle();
    EXPECT_FALSE(canvasNeedsFrame(canvas));
}

}  // namespace
