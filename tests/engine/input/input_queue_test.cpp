/*
 * Checks how touches, keys, scrolls and hovers travel from the canvas calls to the interaction
 * state: they wait until a frame is drawn and then arrive in push order. The fixture puts a
 * recorder in place of the canvas's state, so a test pushes events, draws a frame and compares the
 * strings collected. The last two tests handle event records directly, without a frame.
 */
#include "InteractionFixture.h"

#include <string>

namespace {

using lumigra::testing::InteractionFixture;

// Records every delivery; optionally pushes a new event from inside a delivery.
struct RecordingState : EngineInteractionState {
    std::vector<std::string> seen;
    bool pushDuringDelivery = false;
    void touch(EngineTouchEvent* e) override {
        // A touch may carry no uuid, and building a std::string from null is undefined, so it is
        // written as "none".
        seen.push_back("touch " + std::string(e->uuid ? e->uuid : "none") + " " + std::to_string(e->phase));
        if (pushDuringDelivery) {
            // Cleared before pushing, so one late event is made: the second touch of the frame and
            // the late event's own delivery both come through here again.
            pushDuringDelivery = false;
            canvasTouchMoved(e->canvas, "late", e->timestamp + 1, 0, 0);
        }
    }
    void key(EngineKeyEvent* e) override { seen.push_back("key " + std::to_string(e->usage) + " " + std::to_string(e->state)); }
    void scroll(EngineScrollEvent* e) override { seen.push_back("scroll " + std::to_string(int(e->dx))); }
    void hover(EngineHoverEvent* e) override { seen.push_back("hover " + std::to_string(e->pencil)); }
};

class InputQueue : public InteractionFixture {
protected:
    void SetUp() override {
        InteractionFixture::SetUp();
        recorder = new RecordingState;
        // Freed before the pointer is overwritten, as the fixture keeps no other reference to the
        // old state.
        stateFree(canvas, canvas->state);
        canvas->state = recorder;
    }
    RecordingState* recorder = nullptr;
};

TEST_F(InputQueue, EventsWaitForTheFrameAndArriveInPushOrder) {
    canvasTouchBegan(canvas, "a", 1, 1, 1);
    canvasKeyPressed(canvas, 2, 44);
    canvasScroll(canvas, 0, 0, 5, 0);
    canvasHover(canvas, 1, 3, 3, 0.5f);
    canvasPencilTouchEnded(canvas, nullptr, 3, 1, 1, 0.5f, 1, 0, 1);
    EXPECT_TRUE(recorder->seen.empty()) << "nothing is interpreted at push time";
    frame();
    // The number after a touch is its phase: 0 began, 1 moved, 2 ended.
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"touch a 0", "key 44 0", "scroll 5", "hover 1", "touch none 2"}));
}

TEST_F(InputQueue, AnEventPushedDuringReplayWaitsForTheNextFrame) {
    recorder->pushDuringDelivery = true;
    canvasTouchBegan(canvas, "a", 1, 0, 0);
    canvasTouchEnded(canvas, "a", 2, 0, 0);
    frame();
    EXPECT_EQ(recorder->seen, (std::vector<std::string>{"touch a 0", "touch a 2"}));
    frame();
    EXPECT_EQ(recorder->seen.back(), "touch late 1");
}

TEST_F(InputQueue, PencilRecordsKeepTheirValuesAndCopiesOwnTheirIdentity) {
    EngineTouchEvent* event = eventPencilTouchCreate(canvas, "p", kTouchMoved, 42, 1.5f, 2.5f, 0.7f, 0.9f, 0.6f, 0.8f);
    EngineTouchEvent* copy = eventTouchCopy(event);
    // Compares addresses, not text: a shared string would be gone after the free below, so the
    // test stops here.
    ASSERT_NE(copy->uuid, event->uuid);
    eventTouchFree(event);
    EXPECT_STREQ(copy->uuid, "p");
    EXPECT_EQ(copy->kind, kTouchKindPencil);
    EXPECT_EQ(copy->timestamp, 42u);
    EXPECT_FLOAT_EQ(copy->force, 0.7f);
    EXPECT_FLOAT_EQ(copy->azimuthY, 0.8f);
    eventTouchFree(copy);
}

// Two touches without a uuid count as the same one; a missing uuid differs from a named one in
// either order.
TEST(TouchIdentity, NoneMatchesOnlyNone) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {{nullptr, nullptr, true}, {"x", nullptr, false}, {nullptr, "x", false}, {"x", "x", true}, {"x", "y", false}};
    for (const Case& c : cases) {
        EngineTouchEvent* a = eventFingerTouchCreate(nullptr, c.a, 0, 0, 0, 0);
        EngineTouchEvent* b = eventFingerTouchCreate(nullptr, c.b, 0, 0, 0, 0);
        EXPECT_EQ(eventIsSameTouch(a, b), c.same) << (c.a ? c.a : "none") << " vs " << (c.b ? c.b : "none");
        eventTouchFree(a);
        eventTouchFree(b);
    }
}

}  // namespace
