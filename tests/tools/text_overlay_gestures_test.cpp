// The text overlay's two-point gestures: a table of finger sequences and the model each
// leaves (place, turn, scale, kind); a modifier-drag and a touchpad pinch driving the
// same recogniser; and, on a real canvas screen, the font size taking the scale within
// its bounds, a two-finger move stamping the text once per move with one undo step each,
// and a tap outside the box neither moving the text nor reaching the canvas.

#include "FillPanelFixture.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/TouchSequencer.h"
#include "tools/fill/DesktopFingerPair.h"
#include "tools/fill/TextOverlayGestureRecognizer.h"
#include "tools/fill/TextOverlayView.h"
#include "tools/fill/TextOverlayViewController.h"
#include "tools/fill/TextOverlays.h"
#include "tools/patterns/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lumigra::testing {
namespace {

using platform::AffineTransform;
using platform::Point;
using State = TextOverlayGestureRecognizer::TextOverlayState;

double angleOf(const AffineTransform& m) { return std::atan2(m.b, m.a); }
double scaleOf(const AffineTransform& m) { return std::hypot(m.a, m.b); }

// ---- the recogniser alone, on a view of its own

class TextOverlayGestures : public ::testing::Test {
protected:
    void SetUp() override {
        platform::FrameClock::shared().useVirtualTime();
        window = platform::Window::create({0, 0, 800, 800});
        overlay = platform::View::make();
        overlay->setFrame({0, 0, 800, 800});
        window->addSubview(overlay);
        recognizer = TextOverlayGestureRecognizer::create();
        recognizer->textOverlayStateDidChange = [this](int64_t state) { states.push_back(state); };
        overlay->addGestureRecognizer(recognizer);
        touches = std::make_unique<platform::TouchSequencer>(window);
    }
    // The text's centre at (150, 100) of canvas space, the canvas shown twice as large
    // and moved by (10, 20) on the overlay.
    void placeText() {
        recognizer->projection = AffineTransform::scale(2, 2).concat(AffineTransform::translation(10, 20));
        recognizer->model = AffineTransform::translation(150, 100);
    }
    Point onOverlay(Point canvas) const { return recognizer->projection.apply(canvas); }
    void native(platform::ScrollPhase phase, platform::NativeGestureKind kind = platform::NativeGestureKind::None,
                double delta = 0, Point pan = {}) {
        platform::Event e;
        e.type = platform::EventType::NativeGesture;
        e.scrollPhase = phase;
        e.gestureKind = kind;
        e.gestureDelta = delta;
        e.scrollDelta = pan;
        e.pointerLocation = pointer;
        platform::FrameClock::shared().advance(0.02);
        e.timestamp = platform::FrameClock::shared().now();
        window->sendNativeGestureEvent(e);
    }
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::View> overlay;
    std::shared_ptr<TextOverlayGestureRecognizer> recognizer;
    std::unique_ptr<platform::TouchSequencer> touches;
    std::vector<int64_t> states;
    Point pointer;
};

// Each case: two fingers land on canvas points, then take the listed steps (canvas
// points of both fingers; each finger that moves does so in an event of its own, as
// on a screen, so one step may propose a kind twice); the state and the model (centre,
// angle, scale) at the end.
TEST_F(TextOverlayGestures, TwoFingerSequencesMoveTurnAndScaleTheModel) {
    struct Step {
        Point first, second;
    };
    struct Case {
        const char* name;
        Point first, second;
        std::vector<Step> steps;
        int64_t state;
        Point centre;
        double angle, scale;
    };
    const double quarter = M_PI / 2;
    const std::vector<Case> cases = {
        // Spread to twice the distance over two moves: the fingers keep their places on
        // the text, so its centre moves away from their midpoint too.
        {"spread", {100, 120}, {200, 120}, {{{75, 120}, {225, 120}}, {{50, 120}, {250, 120}}}, State::turningAndScaling,
         {150, 80}, 0, 2},
        // A quarter turn about the midpoint, clockwise on screen.
        {"turn", {100, 120}, {200, 120}, {{{110, 90}, {190, 150}}, {{150, 70}, {150, 170}}}, State::turningAndScaling,
         {170, 120}, quarter, 1},
        // Pinched to a tenth.
        {"pinch", {100, 120}, {200, 120}, {{{140, 120}, {160, 120}}, {{145, 120}, {155, 120}}},
         State::turningAndScaling, {150, 118}, 0, 0.1},
        // Parallel: the first move only proposes, the second decides and moves, the
        // third moves.
        {"parallel", {100, 120}, {200, 120}, {{{110, 120}, {210, 120}}, {{120, 125}, {220, 125}}, {{130, 130}, {230, 130}}},
         State::movingWithTwoFingers, {170, 110}, 0, 1},
        // Parallel, then opposite: the kind changed between two moves, nothing happens.
        {"undecided", {100, 120}, {200, 120}, {{{110, 120}, {210, 120}}, {{90, 120}, {210, 120}}}, State::undecided,
         {150, 100}, 0, 1},
        // Anchors on one line through the text's centre fix no turn: the text stays.
        {"through the centre", {100, 100}, {200, 100}, {{{90, 100}, {210, 100}}, {{80, 100}, {220, 100}}},
         State::turningAndScaling, {150, 100}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placeText();
        states.clear();
        touches->down(1, onOverlay(c.first));
        touches->down(2, onOverlay(c.second));
        Point at1 = c.first, at2 = c.second;
        for (const auto& step : c.steps) {
            if (!(step.first == at1)) touches->move(1, onOverlay(at1 = step.first));
            if (!(step.second == at2)) touches->move(2, onOverlay(at2 = step.second));
        }
        EXPECT_EQ(recognizer->textOverlayState(), c.state);
        const AffineTransform& m = recognizer->model;
        EXPECT_NEAR(m.tx, c.centre.x, 1e-9);
        EXPECT_NEAR(m.ty, c.centre.y, 1e-9);
        EXPECT_NEAR(angleOf(m), c.angle, 1e-9);
        EXPECT_NEAR(scaleOf(m), c.scale, 1e-9);
        EXPECT_NEAR(std::hypot(m.c, m.d), c.scale, 1e-9) << "no skew";
        touches->up(1);
        touches->up(2);
        EXPECT_EQ(recognizer->state(), platform::GestureState::Possible) << "reset once both lifted";
        EXPECT_EQ(recognizer->textOverlayState(), State::undecided);
    }
}

// A second finger landing while one moves the text turns and scales from its first
// move, about the anchors both fingers took.
TEST_F(TextOverlayGestures, ASecondFingerDuringAMoveTurnsAndScalesAtOnce) {
    placeText();
    touches->down(1, onOverlay({140, 100}));
    touches->move(1, onOverlay({145, 100}));
    EXPECT_EQ(recognizer->textOverlayState(), State::movingWithOneFinger);
    EXPECT_NEAR(recognizer->model.tx, 155, 1e-9) << "one finger moves the text with it";
    touches->down(2, onOverlay({205, 130}));
    EXPECT_EQ(recognizer->textOverlayState(), State::turningAndScaling) << "at once, no moves needed";
    touches->move(2, onOverlay({265, 160}));
    EXPECT_NEAR(scaleOf(recognizer->model), 2, 1e-9) << "on the first move";
    EXPECT_NEAR(angleOf(recognizer->model), 0, 1e-9);
    EXPECT_NEAR(recognizer->model.tx, 165, 1e-9);
    EXPECT_NEAR(recognizer->model.ty, 100, 1e-9);
    touches->up(1);
    touches->up(2);
    EXPECT_EQ(states, (std::vector<int64_t>{State::movingWithOneFinger, State::turningAndScaling, State::undecided}));
}

// The desktop's pairs feed the same recogniser: Ctrl-drag turns and scales about the
// text's centre, Shift-drag is a two-finger move, a touchpad pinch turns and scales
// about the pointer from its first step (and follows the fingers' pan).
TEST_F(TextOverlayGestures, ModifierDragsAndTouchpadPinchesActAsTwoFingers) {
    placeText();
    const Point centre = onOverlay({150, 100});
    platform::TouchSequencer::Sample ctrl;
    ctrl.modifierFlags = platform::KeyModifierCommand;  // Ctrl, as the window host reports it
    // From 40 points right of the centre to 80 points below it: a quarter turn, twice
    // as large, about the centre.
    touches->down(1, centre + Point{40, 0}, ctrl);
    touches->move(1, centre + Point{40, 40}, ctrl);
    touches->move(1, centre + Point{0, 80}, ctrl);
    EXPECT_EQ(recognizer->textOverlayState(), State::turningAndScaling);
    EXPECT_NEAR(recognizer->model.tx, 150, 1e-9);
    EXPECT_NEAR(recognizer->model.ty, 100, 1e-9);
    EXPECT_NEAR(angleOf(recognizer->model), M_PI / 2, 1e-9);
    EXPECT_NEAR(scaleOf(recognizer->model), 2, 1e-9);
    touches->up(1);

    placeText();
    states.clear();
    platform::TouchSequencer::Sample shift;
    shift.modifierFlags = platform::KeyModifierShift;
    touches->down(1, centre, shift);
    for (int i = 1; i <= 3; ++i) touches->move(1, centre + Point{10.0 * i, 0}, shift);
    EXPECT_EQ(states, std::vector<int64_t>{State::movingWithTwoFingers}) << "a two-finger move, once";
    // The proposing first move stays behind; the canvas is shown twice as large.
    EXPECT_NEAR(recognizer->model.tx, 150 + 10, 1e-9);
    touches->up(1);

    placeText();
    states.clear();
    pointer = onOverlay({170, 100});
    native(platform::ScrollPhase::Began);
    EXPECT_EQ(recognizer->textOverlayState(), State::turningAndScaling) << "a pinch from the start";
    native(platform::ScrollPhase::Changed, platform::NativeGestureKind::Magnify, 1.0);
    native(platform::ScrollPhase::Changed, platform::NativeGestureKind::Rotate, M_PI / 2);
    native(platform::ScrollPhase::Changed, platform::NativeGestureKind::Pan, 0, {20, 0});
    // Twice as large and turned about the pointer (20 canvas points right of the
    // centre), then moved 10 canvas points right.
    EXPECT_NEAR(scaleOf(recognizer->model), 2, 1e-9);
    EXPECT_NEAR(angleOf(recognizer->model), M_PI / 2, 1e-9);
    EXPECT_NEAR(recognizer->model.tx, 170 + 10, 1e-9);
    EXPECT_NEAR(recognizer->model.ty, 100 - 40, 1e-9);
    EXPECT_EQ(recognizer->state(), platform::GestureState::Changed);
    native(platform::ScrollPhase::Ended);
    EXPECT_EQ(recognizer->state(), platform::GestureState::Possible);
    EXPECT_EQ(states, (std::vector<int64_t>{State::turningAndScaling, State::undecided})) << "a pinch never stamps";
}

// ---- on a real canvas screen

class TextOverlayOnCanvas : public FillPanel {
protected:
    TextOverlayOnCanvas() {
        paperSize = "480x360x240";
        windowFrame = {0, 0, 480, 360};
    }
    std::shared_ptr<TextOverlayView> presentText(const std::string& typed = "Hi") {
        presentTextOverlay(screen, Text::allTexts().front());
        frames(20);
        auto controller = presentedTextOverlay(*screen);
        if (!controller) return nullptr;
        auto view = controller->textOverlayView();
        view->textView()->setText(typed);
        view->sizeToFit();
        // Upright at the paper's centre, 64 points of canvas space high.
        view->setModel(AffineTransform::identity());
        view->sizeToFit();
        window->layoutIfNeeded();
        return view;
    }
    Point textCentre(const TextOverlayView& view) const {
        return view.convertPointTo(view.model().concat(view.canvasTransform()).apply({0, 0}), nullptr);
    }
    // What a drawn frame does: the engine's frames, then the layout (which places the box).
    void settle() {
        frames(5);
        window->layoutIfNeeded();
    }
    int inkedPixels() {
        int inked = 0;
        const auto pixels = layerPixels(1);
        for (std::size_t i = 3; i < pixels.size(); i += 4) inked += pixels[i] > 0;
        return inked;
    }
};

// The font takes the scale a gesture leaves, between 64 and 1024 points; what it cannot
// take stays in the model; a skew is dropped; the place and the turn are kept.
TEST_F(TextOverlayOnCanvas, TheFontTakesTheScaleWithinItsBounds) {
    auto view = presentText();
    ASSERT_TRUE(view);
    struct Case {
        const char* name;
        AffineTransform model;
        double fontSize, modelScaleX, modelScaleY;
    };
    const double turn = 0.3;
    const std::vector<Case> cases = {
        {"a tenth of 64 points", AffineTransform::scale(0.1, 0.1), 64, 0.1, 0.1},
        {"twice", AffineTransform::scale(2, 2), 128, 1, 1},
        {"turned", AffineTransform::scale(1.51, 1.51).concat(AffineTransform::rotation(turn)), 96, 1.51 * 64 / 96,
         1.51 * 64 / 96},
        {"past 1024 points", AffineTransform::scale(20, 20), 1024, 1.25, 1.25},
        {"skewed", AffineTransform{1, 0, 0.5, 1, 0, 0}, 64, 1, std::hypot(0.5, 1.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to 64 points and moved off the centre.
        view->setModel(AffineTransform::scale(64 / view->fontSize(), 64 / view->fontSize()));
        view->sizeToFit();
        ASSERT_EQ(view->fontSize(), 64);
        view->setModel(c.model.concat(AffineTransform::translation(12, -7)));
        const double angle = angleOf(view->model());
        view->sizeToFit();
        EXPECT_EQ(view->fontSize(), c.fontSize);
        const AffineTransform& m = view->model();
        EXPECT_NEAR(std::hypot(m.a, m.b), c.modelScaleX, 1e-6);
        EXPECT_NEAR(std::hypot(m.c, m.d), c.modelScaleY, 1e-6);
        EXPECT_NEAR(m.a * m.c + m.b * m.d, 0, 1e-9) << "no skew";
        EXPECT_NEAR(angleOf(m), angle, 1e-9);
        EXPECT_NEAR(m.tx, 12, 1e-9);
        EXPECT_NEAR(m.ty, -7, 1e-9);
    }
}

// Two fingers dragged the same way over the text stamp it once where it was, with one
// undo step, and the text moves on with them; a second such drag stamps again. A
// Ctrl-drag turns and scales it, and the font takes the scale when the drag ends.
TEST_F(TextOverlayOnCanvas, ATwoFingerMoveStampsTheTextOnceAndMovesOn) {
    auto view = presentText();
    ASSERT_TRUE(view);
    ASSERT_EQ(inkedPixels(), 0);
    platform::TouchSequencer touches(window);
    for (int drag = 1; drag <= 2; ++drag) {
        SCOPED_TRACE(drag);
        const Point centre = textCentre(*view);
        touches.down(1, centre + Point{-20, 0});
        touches.down(2, centre + Point{20, 5});
        for (int i = 1; i <= 4; ++i) {
            touches.move(1, centre + Point{-20.0 + 5 * i, 0});
            touches.move(2, centre + Point{20.0 + 5 * i, 5});
            frames(1);
        }
        touches.up(1);
        touches.up(2);
        settle();
        EXPECT_EQ(document->undoManager().undoCount(), size_t(drag)) << "one undo step per stamp";
        EXPECT_NEAR(textCentre(*view).x, centre.x + 15, 1e-6) << "the text moved on";
        EXPECT_TRUE(isPresentingTextOverlay(*screen));
    }
    const int stamped = inkedPixels();
    EXPECT_GT(stamped, 50) << "the stamps are in the layer";

    const Point centre = textCentre(*view);
    platform::TouchSequencer::Sample ctrl;
    ctrl.modifierFlags = platform::KeyModifierCommand;
    touches.down(3, centre + Point{30, 0}, ctrl);
    touches.move(3, centre + Point{30, 30}, ctrl);
    frames(1);
    touches.move(3, centre + Point{0, 60}, ctrl);
    frames(1);
    touches.up(3);
    settle();
    EXPECT_EQ(view->fontSize(), 128) << "twice as large";
    EXPECT_NEAR(angleOf(view->model()), M_PI / 2, 1e-6);
    EXPECT_NEAR(textCentre(*view).x, centre.x, 1e-6);
    EXPECT_EQ(inkedPixels(), stamped) << "turning stamps nothing";
    EXPECT_EQ(document->undoManager().undoCount(), 2u);

    // Each stamp is one step: two undos leave the layer as it was.
    document->undoManager().undo();
    document->undoManager().undo();
    settle();
    EXPECT_EQ(inkedPixels(), 0);
}

// Zooming the canvas carries the text with the paper: the overlay follows the canvas
// view's transform and the model stays.
TEST_F(TextOverlayOnCanvas, TheTextStaysOnThePaperWhenTheCanvasZooms) {
    auto view = presentText();
    ASSERT_TRUE(view);
    view->setModel(AffineTransform::rotation(0.4).concat(AffineTransform::translation(30, -20)));
    const AffineTransform model = view->model();
    const AffineTransform before = screen->canvasView()->canvasTransform();
    screen->canvasView()->zoomIn(1.5);
    frames(60);
    const AffineTransform after = screen->canvasView()->canvasTransform();
    ASSERT_GT(std::hypot(after.a, after.b), std::hypot(before.a, before.b) * 1.2) << "the canvas zoomed";
    EXPECT_EQ(view->canvasTransform(), after);
    EXPECT_EQ(view->model(), model);
    window->layoutIfNeeded();
    EXPECT_EQ(view->contentView()->transform(), model.concat(after)) << "the box drawn where the paper is";
}

// A touch outside the box while the text is edited ends editing and stops there: it
// moves neither the text nor the paper. A pointer only hovering there leaves the
// editing alone.
TEST_F(TextOverlayOnCanvas, OutsideTheBoxATouchEndsEditingAndAHoverDoesNot) {
    auto view = presentText();
    ASSERT_TRUE(view);
    view->selectAll();
    ASSERT_TRUE(view->textView()->isEditing());
    // Below the box, where only the canvas is under the overlay.
    const Point outside = textCentre(*view) + Point{0, 100};
    ASSERT_EQ(window->hitTest(outside), screen->canvasView()) << "a hover goes through to the canvas";
    platform::Event hover;
    hover.type = platform::EventType::Hover;
    hover.pointerLocation = outside;
    window->sendHoverEvent(hover);
    EXPECT_TRUE(view->textView()->isEditing()) << "hovering ends nothing";

    const AffineTransform before = view->model();
    platform::TouchSequencer touches(window);
    touches.down(1, outside);
    touches.move(1, outside + Point{30, -20});
    frames(1);
    touches.up(1);
    settle();
    EXPECT_FALSE(view->textView()->isEditing());
    EXPECT_EQ(view->model(), before) << "the text stays";
    EXPECT_EQ(inkedPixels(), 0) << "nothing drawn";
    EXPECT_TRUE(isPresentingTextOverlay(*screen));
}

}  // namespace
}  // namespace lumigra::testing
