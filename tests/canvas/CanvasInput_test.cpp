// Scrolling and hovering on the canvas as the window delivers them: a trackpad or wheel
// pans the drawing, and with Ctrl (the Command key) held it zooms at the pointer.

#include "canvas/support/CanvasScreenFixture.h"

#include "platform/view/input/KeyInput.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

using platform::AffineTransform;
using platform::Event;
using platform::EventType;
using platform::ScrollPhase;

class CanvasInputTest : public testing::CanvasScreenTest {
protected:
    void scroll(std::vector<platform::Point> deltas, platform::Point at = {80, 60}) {
        for (std::size_t i = 0; i <= deltas.size(); ++i) {
            Event event;
            event.type = EventType::Scroll;
            event.pointerLocation = at;
            event.scrollPhase = i == 0 ? ScrollPhase::Began : i == deltas.size() ? ScrollPhase::Ended : ScrollPhase::Changed;
            if (i < deltas.size()) event.scrollDelta = deltas[i];
            window->sendScrollEvent(event);
        }
        frames(2);
    }
    void key(std::uint32_t code, platform::KeyPress::Phase phase) {
        platform::KeyPress press;
        press.keyCode = code;
        press.phase = phase;
        window->sendKeyPress(press);
        frames(1);
    }
    AffineTransform transform() { return screen->canvasView()->canvasTransform(); }
};

TEST_F(CanvasInputTest, ScrollingPansByEachDeltaOnce) {
    showNewDrawing("Scroll.lmz");
    const AffineTransform before = transform();
    // A trackpad gesture of two equal steps, then a wheel notch (one delta).
    scroll({{0, 0}, {6, 4}, {6, 4}});
    AffineTransform after = transform();
    EXPECT_NEAR(after.tx - before.tx, 12, 0.01);
    EXPECT_NEAR(after.ty - before.ty, 8, 0.01);
    EXPECT_NEAR(after.a, before.a, 1e-6);
    scroll({{0, -15}});
    EXPECT_NEAR(transform().ty - after.ty, -15, 0.01);
}

TEST_F(CanvasInputTest, ScrollingWithCommandHeldZoomsAtThePointer) {
    showNewDrawing("Zoom.lmz");
    const AffineTransform before = transform();
    key(0xE3, platform::KeyPress::Phase::Began);  // Ctrl, which plays Command
    scroll({{0, 20}});
    key(0xE3, platform::KeyPress::Phase::Ended);
    const AffineTransform zoomed = transform();
    EXPECT_NEAR(zoomed.a / before.a, 1.2, 0.01);
    // The point under the pointer stays put.
    const platform::Point paper = before.inverted().apply({80, 60});
    const platform::Point now = zoomed.apply(paper);
    EXPECT_NEAR(now.x, 80, 0.5);
    EXPECT_NEAR(now.y, 60, 0.5);
    // Released, scrolling pans again.
    scroll({{0, 10}});
    EXPECT_NEAR(transform().a, zoomed.a, 1e-6);
}

TEST_F(CanvasInputTest, HoveringReachesTheEngineAsAPointer) {
    showNewDrawing("Hover.lmz");
    std::vector<int32_t> states;
    auto previous = screen->canvasView()->canvasStateUpdateBlock;
    screen->canvasView()->canvasStateUpdateBlock = [&](EngineCanvas* c, int32_t from, int32_t to) {
        states.push_back(to);
        if (previous) previous(c, from, to);
    };
    canvasSetIntParameter(canvas(), "CursorEnabled", 1);
    Event hover;
    hover.type = EventType::Hover;
    hover.pointerLocation = {50, 50};
    window->sendHoverEvent(hover);
    frames(2);
    EXPECT_NE(std::find(states.begin(), states.end(), 6), states.end());
}

}  // namespace
}  // namespace lumigra
