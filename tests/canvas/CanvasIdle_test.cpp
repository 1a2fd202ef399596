// The canvas screen at rest: its view draws no frames and the window's clock is asked
// for none, so an idle window costs nothing. Whatever changes what it shows (a stroke, an
// undo key, a change made by the app or on another thread, a resize, a hover) asks for
// frames again and is on screen once they ran.

#include "canvas/support/CanvasScreenFixture.h"
#include "documents/model/LayerEdits.h"

#include "platform/foundation/RunLoop.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/input/KeyInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace lumigra {
namespace {

using platform::FrameClock;

class CanvasIdleTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        showNewDrawing("Idle.lmz");
        settle();
    }
    // Frames until nothing asks for more (bars and hints finish first); false if that
    // never happens within ten seconds.
    bool settle() {
        for (int i = 0; i < 600; ++i) {
            if (!FrameClock::shared().wantsFrames()) return true;
            frames(1);
        }
        return !FrameClock::shared().wantsFrames();
    }
    uint64_t framesDrawn() { return canvas()->frameMemory.frames; }
    const QImage& shown() { return screen->canvasView()->frameImage(); }
    void key(const std::string& character, unsigned modifiers) {
        platform::KeyPress press;
        press.keyCode = platform::hidUsageForQtKey(character[0] >= 'a' ? character[0] - 'a' + 'A' : character[0]);
        press.characters = press.charactersIgnoringModifiers = character;
        press.modifierFlags = modifiers;
        window->sendKeyPress(press);
        press.phase = platform::KeyPress::Phase::Ended;
        window->sendKeyPress(press);
    }
};

TEST_F(CanvasIdleTest, AtRestTheViewDrawsNoFramesAndAsksForNone) {
    ASSERT_TRUE(settle()) << "something keeps asking for frames after the drawing opened";
    const uint64_t drawn = framesDrawn();
    const QImage before = shown();
    frames(300);  // five seconds of frames driven from outside
    EXPECT_EQ(framesDrawn() - drawn, 0u);
    EXPECT_FALSE(FrameClock::shared().wantsFrames());
    EXPECT_EQ(shown(), before);
}

TEST_F(CanvasIdleTest, EveryChangeOnScreenAsksForFramesAndShowsInThem) {
    auto touch = std::make_shared<platform::Touch>();
    auto sendTouch = [&](platform::TouchPhase phase, platform::Point at) {
        touch->type = platform::TouchType::Direct;
        touch->force = touch->maximumPossibleForce = 1;
        touch->window = window;
        touch->view = screen->canvasView();
        touch->phase = phase;
        touch->previousWindowLocation = touch->windowLocation;
        touch->windowLocation = at;
        touch->timestamp = FrameClock::shared().now();
        platform::Event event;
        event.allTouches = {touch};
        auto& view = *screen->canvasView();
        if (phase == platform::TouchPhase::Began) view.touchesBegan({touch}, event);
        else if (phase == platform::TouchPhase::Moved) view.touchesMoved({touch}, event);
        else view.touchesEnded({touch}, event);
    };
    struct Change {
        std::string name;
        std::function<void()> make;    // asks for frames by itself
        std::function<void()> finish;  // the rest of it, with frames between (may be none)
        bool changesPixels;
    };
    const std::vector<Change> changes = {
        {"a stroke", [&] { sendTouch(platform::TouchPhase::Began, {30, 30}); },
         [&] {
             for (platform::Point at : std::vector<platform::Point>{{60, 50}, {100, 70}, {120, 90}}) {
                 frames(1);
                 sendTouch(platform::TouchPhase::Moved, at);
             }
             frames(1);
             sendTouch(platform::TouchPhase::Ended, {120, 90});
         },
         true},
        {"undo from a key", [&] { key("z", platform::KeyModifierCommand); }, nullptr, true},
        {"redo from a key", [&] { key("z", platform::KeyModifierCommand | platform::KeyModifierShift); }, nullptr, true},
        {"zoom from a key", [&] { key("+", platform::KeyModifierCommand); }, nullptr, true},
        {"an animated fit from a key", [&] { key("1", platform::KeyModifierCommand); }, nullptr, true},
        {"a layer change the app makes", [&] { canvasSetLayerFieldWithUndo(canvas(), 1, 4, 0.25f); }, nullptr, true},
        {"pixels changed on another thread",
         [&] {
             std::thread([canvas = canvas()] { canvasSetNeedsDisplayInRect(canvas, 0, 0, -1, -1); }).join();
             platform::RunLoop::main().runOnce();
         },
         nullptr, false},
        {"a hover",
         [&] {
             platform::Event hover;
             hover.type = platform::EventType::Hover;
             hover.pointerLocation = {85, 60};  // clear of the buttons around the drawing
             window->sendHoverEvent(hover);
         },
         nullptr, false},
        {"a resize",
         [&] {
             window->setFrame(platform::Rect(0, 0, 200, 150));
             window->layoutIfNeeded();
         },
         nullptr, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ASSERT_TRUE(settle());
        const uint64_t drawn = framesDrawn();
        const QImage before = shown();
        change.make();
        EXPECT_TRUE(FrameClock::shared().wantsFrames()) << "nobody asked for a frame";
        if (change.finish) change.finish();
        EXPECT_TRUE(settle()) << "it never came to rest again";
        EXPECT_GT(framesDrawn(), drawn);
        if (change.changesPixels) {
            EXPECT_NE(shown(), before) << "the change is not on screen";
        }
    }
    EXPECT_EQ(shown().width(), 200);
}

}  // namespace
}  // namespace lumigra
