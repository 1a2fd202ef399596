// Scrolling, hovering and keys on the canvas as the window delivers them: a trackpad or
// wheel pans the drawing, and with Ctrl (the Command key) held it zooms at the pointer;
// the view keys zoom, fill and fit; Space held turns a drag into a pan; the toolkit's
// toasts show over the canvas and leave its keys working.

#include "canvas/support/CanvasScreenFixture.h"

#include "documents/Document.h"
#include "documents/model/PaperSettings.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineInteractionState.h"
#include "platform/view/input/KeyInput.h"
#include "ui/screens/toast/ToastViewController.h"

#include <gtest/gtest.h>

#include <cmath>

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

    // A key typed as a keyboard sends it: each modifier goes down first and up last,
    // and the key itself carries the modifiers' flags.
    void type(std::uint32_t code, const std::string& characters, unsigned flags) {
        const std::pair<unsigned, std::uint32_t> modifiers[] = {{platform::KeyModifierCommand, 0xE3},
                                                                 {platform::KeyModifierShift, 0xE1}};
        for (auto [flag, usage] : modifiers)
            if (flags & flag) key(usage, platform::KeyPress::Phase::Began);
        platform::KeyPress press;
        press.keyCode = code;
        press.characters = press.charactersIgnoringModifiers = characters;
        press.modifierFlags = flags;
        window->sendKeyPress(press);
        press.phase = platform::KeyPress::Phase::Ended;
        window->sendKeyPress(press);
        frames(1);
        for (auto [flag, usage] : modifiers)
            if (flags & flag) key(usage, platform::KeyPress::Phase::Ended);
    }
    // The paper's size on screen, in view points.
    platform::Size paperOnScreen() {
        const AffineTransform t = transform();
        return {std::hypot(t.a, t.b) * canvasGetWidth(canvas()), std::hypot(t.c, t.d) * canvasGetHeight(canvas())};
    }
};

// The view keys, on a square paper in the 160 × 120 window: Ctrl+= and Ctrl+Shift+= zoom
// in like the keypad's Ctrl++ (a laptop has no keypad), Ctrl+0 covers the window with
// paper and Ctrl+1 shows all of it. The magnifier that Ctrl brings goes when Ctrl does.
TEST_F(CanvasInputTest, ViewKeysZoomFillAndFit) {
    Document::setLastPaperSettings(PaperSettings::settingsWithSize("64x64x240"));
    showNewDrawing("Keys.lmz");
    const unsigned ctrl = platform::KeyModifierCommand, shift = platform::KeyModifierShift;
    struct Case {
        const char* name;
        std::uint32_t code;
        const char* characters;
        unsigned flags;
        double zoom;
    } zooms[] = {
        {"Ctrl+=", 0x2E, "=", ctrl, 1.25},
        {"Ctrl+Shift+=", 0x2E, "+", ctrl | shift, 1.25},
        {"Ctrl++ on the keypad", 0x57, "+", ctrl | platform::KeyModifierNumericPad, 1.25},
        {"Ctrl+-", 0x2D, "-", ctrl, 0.8},
    };
    for (const Case& c : zooms) {
        SCOPED_TRACE(c.name);
        const double before = paperOnScreen().width;
        type(c.code, c.characters, c.flags);
        EXPECT_NEAR(paperOnScreen().width / before, c.zoom, 1e-4);
        EXPECT_EQ(canvasGetState(canvas()), kStateIdle);
        EXPECT_EQ(canvas()->cursor, nullptr) << "the magnifier stayed after Ctrl was released";
    }
    type(0x27, "0", ctrl);
    EXPECT_NEAR(paperOnScreen().width, 160, 0.01);  // the square covers the wide window
    EXPECT_NEAR(paperOnScreen().height, 160, 0.01);
    EXPECT_NEAR(transform().tx, 80, 0.01);
    EXPECT_NEAR(transform().ty, 60, 0.01);
    type(0x1E, "1", ctrl);
    EXPECT_NEAR(paperOnScreen().width, 120, 0.01);  // and fits its height
    EXPECT_NEAR(paperOnScreen().height, 120, 0.01);
    EXPECT_EQ(canvas()->cursor, nullptr);
}

// Held Space turns the mouse's drag into a pan of the drawing; nothing is painted, and
// once Space is up a drag paints again.
TEST_F(CanvasInputTest, SpaceAndDragPans) {
    showNewDrawing("Pan.lmz");
    const auto blank = layerPixels(1);
    const AffineTransform before = transform();
    key(0x2C, platform::KeyPress::Phase::Began);
    EXPECT_EQ(canvasGetState(canvas()), kStateHandKeys);
    stroke({{60, 40}, {70, 45}, {80, 50}, {100, 60}});
    key(0x2C, platform::KeyPress::Phase::Ended);
    EXPECT_NEAR(transform().tx - before.tx, 40, 0.01);
    EXPECT_NEAR(transform().ty - before.ty, 20, 0.01);
    EXPECT_EQ(layerPixels(1), blank);
    EXPECT_EQ(canvasGetState(canvas()), kStateIdle);
    EXPECT_EQ(canvas()->cursor, nullptr);
    stroke({{60, 40}, {70, 45}, {80, 50}, {100, 60}});
    EXPECT_NE(layerPixels(1), blank);
}

// Undo and redo answer with the toolkit's toast over the canvas; a second one takes the
// first one's place, and Ctrl let go while a toast shows still ends the zoom mode.
TEST_F(CanvasInputTest, UndoAndRedoShowToasts) {
    showNewDrawing("Toasts.lmz");
    screen->feedback().presentToast = [this](const std::string& title, const std::string& image) { screen->feedback().showToast(title, image); };
    auto toast = [&] { return std::dynamic_pointer_cast<ToastViewController>(screen->presentedViewController()); };
    const unsigned ctrl = platform::KeyModifierCommand, shift = platform::KeyModifierShift;
    key(0xE3, platform::KeyPress::Phase::Began);
    platform::KeyPress z;
    z.keyCode = 0x1D;
    z.characters = z.charactersIgnoringModifiers = "z";
    z.modifierFlags = ctrl;
    window->sendKeyPress(z);
    frames(1);
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->title, "Nope");  // nothing to undo yet
    ASSERT_TRUE(toast()->isViewLoaded());
    EXPECT_EQ(toast()->view()->window(), window);
    key(0xE3, platform::KeyPress::Phase::Ended);
    EXPECT_EQ(canvasGetState(canvas()), kStateIdle);
    EXPECT_EQ(canvas()->cursor, nullptr);

    stroke({{40, 40}, {80, 60}, {120, 80}});
    type(0x1D, "z", ctrl);
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->title, "Undo");
    type(0x1D, "z", ctrl | shift);
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->title, "Redo");
    frames(90);  // it fades and goes by itself
    EXPECT_FALSE(toast());
}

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
    // Listens to the state changes and hands them on to the screen's own handler.
    struct StateRecorder : CanvasStateHandler {
        CanvasStateHandler* next = nullptr;
        std::vector<int32_t> states;
        bool canvasStateShouldChange(int32_t from, int32_t to) override {
            return next->canvasStateShouldChange(from, to);
        }
        void canvasStateDidChange(int32_t from, int32_t to) override {
            states.push_back(to);
            next->canvasStateDidChange(from, to);
        }
    } recorder;
    auto handlers = screen->canvasView()->eventHandlers();
    recorder.next = handlers.state;
    handlers.state = &recorder;
    screen->canvasView()->setEventHandlers(handlers);
    const std::vector<int32_t>& states = recorder.states;
    canvasSetIntParameter(canvas(), "CursorEnabled", 1);
    Event hover;
    hover.type = EventType::Hover;
    hover.pointerLocation = {85, 60};  // clear of the buttons around the drawing
    window->sendHoverEvent(hover);
    frames(2);
    EXPECT_NE(std::find(states.begin(), states.end(), 6), states.end());
    handlers.state = recorder.next;
    screen->canvasView()->setEventHandlers(handlers);
}

}  // namespace
}  // namespace lumigra
