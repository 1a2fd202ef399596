/*
 * Feeds touches, scroll steps, touchpad gestures and right clicks into a window and checks which
 * recognizers fire, in what states and with what values. Fingers go through the TouchSequencer;
 * the other kinds are sent as events built by hand. Recognizers sit on one view that fills the
 * window and also logs the touches it receives, so taking a touch away from the view can be seen.
 * Time stands still until a test advances the shared clock, and that settles double taps, long
 * presses and animations. The last tests destroy the window in the middle of a gesture.
 */
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/input/SwipeGestureRecognizer.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/input/TouchSequencer.h"
#include "platform/view/input/TwoFingerGestureRecognizers.h"

#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {
// Records the phase of each touch callback in order, so a test can tell a touch that ended from
// one that was cancelled.
struct TouchLog : View {
    std::vector<std::string> events;
    void touchesBegan(const TouchSet&, const Event&) override { events.push_back("began"); }
    void touchesMoved(const TouchSet&, const Event&) override { events.push_back("moved"); }
    void touchesEnded(const TouchSet&, const Event&) override { events.push_back("ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { events.push_back("cancelled"); }
};

// Holds the window, the view under test and the finger input. The view is held here as well as by
// the window, so it and its recognizers can outlive the window, which the closing tests rely on.
class GestureTest : public ::testing::Test {
protected:
    // One test also calls this by hand to get a new window, so it has to replace all three members
    // and not assume that they are empty.
    void SetUp() override {
        FrameClock::shared().useVirtualTime();
        window = Window::create(Rect(0, 0, 400, 400));
        target = View::make<TouchLog>();
        target->setFrame(Rect(0, 0, 400, 400));
        window->addSubview(target);
        touches = std::make_unique<TouchSequencer>(window);
    }
    // A press of 0.05 seconds, too short for a long press.
    void tap(Point at) {
        touches->down(1, at);
        FrameClock::shared().advance(0.05);
        touches->up(1);
    }
    // Moves in equal steps and equal times. Each position is worked out from the start and not
    // from the step before, so rounding does not add up and the last step, where i / steps is 1,
    // lands on the end point.
    void drag(Point from, Point to, int steps = 10, double seconds = 0.2) {
        touches->down(1, from);
        for (int i = 1; i <= steps; ++i) {
            // The clock moves before the touch does, so the movement has a speed; with no time
            // between samples a swipe could not be told from a jump.
            FrameClock::shared().advance(seconds / steps);
            touches->move(1, from + (to - from) * (double(i) / steps));
        }
        touches->up(1);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TouchLog> target;
    std::unique_ptr<TouchSequencer> touches;
};
}  // namespace

TEST_F(GestureTest, SingleTapWaitsForDoubleTapToFail) {
    std::vector<std::string> fired;
    auto single = TapGestureRecognizer::create([&](GestureRecognizer&) { fired.push_back("single"); });
    auto twice = TapGestureRecognizer::create([&](GestureRecognizer&) { fired.push_back("double"); });
    twice->numberOfTapsRequired = 2;
    // Makes the single tap hold back its action until the double tap has given up.
    single->requireGestureRecognizerToFail(twice);
    target->addGestureRecognizer(single);
    target->addGestureRecognizer(twice);

    tap({50, 50});
    EXPECT_TRUE(fired.empty());  // still waiting: a second tap could follow
    // No second tap came within 0.4 seconds, so the double tap fails and releases the single one.
    FrameClock::shared().advance(0.4);
    EXPECT_EQ(fired, std::vector<std::string>{"single"});

    fired.clear();
    tap({50, 50});
    FrameClock::shared().advance(0.1);
    // Two points off and a short pause later still counts as the second tap of a pair.
    tap({52, 50});
    // Gives a single tap that was wrongly left waiting the time to fire before the list is
    // checked.
    FrameClock::shared().advance(0.5);
    EXPECT_EQ(fired, std::vector<std::string>{"double"});
}

TEST_F(GestureTest, PanBeginsAfterHysteresisCancelsViewTouchesAndReportsTranslation) {
    std::vector<GestureState> states;
    Point lastTranslation;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer& r) {
        states.push_back(r.state());
        // Read inside the action, because the recognizer resets once the fingers are up.
        lastTranslation = static_cast<PanGestureRecognizer&>(r).translationInView(target.get());
    });
    // Has no action; it is here to lose against the pan and to be looked at afterwards.
    auto tapRecognizer = TapGestureRecognizer::create();
    target->addGestureRecognizer(pan);
    target->addGestureRecognizer(tapRecognizer);
    drag({100, 100}, {160, 130});
    // At the least a beginning, a change and an end.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), GestureState::Began);
    EXPECT_EQ(states.back(), GestureState::Ended);
    // The whole way from the first touch, 160 - 100 and 130 - 100: the distance spent on reaching
    // the threshold is included.
    EXPECT_EQ(lastTranslation, Point(60, 30));
    // The view saw the touch until the pan took it, and never its end.
    EXPECT_EQ(target->events.front(), "began");
    EXPECT_EQ(target->events.back(), "cancelled");
    EXPECT_EQ(std::count(target->events.begin(), target->events.end(), "ended"), 0);
    EXPECT_EQ(tapRecognizer->state(), GestureState::Possible);  // reset after the sequence
}

TEST_F(GestureTest, SimultaneousRecognitionNeedsTheDelegatesConsent) {
    int pinches = 0, rotations = 0;
    auto pinch = PinchGestureRecognizer::create([&](GestureRecognizer&) { ++pinches; });
    auto rotate = RotationGestureRecognizer::create([&](GestureRecognizer&) { ++rotations; });
    target->addGestureRecognizer(pinch);
    target->addGestureRecognizer(rotate);
    // Two fingers on opposite sides of (200, 200) turn and spread at once, which suits both
    // recognizers. After ten steps the angle is 0.05 * 10 = 0.5 radians and the radius has grown
    // from 50 to 80, a scale of 1.6.
    auto twist = [&] {
        touches->down(1, {150, 200});
        touches->down(2, {250, 200});
        for (int i = 1; i <= 10; ++i) {
            FrameClock::shared().advance(0.02);
            double a = 0.05 * i, r = 50 + 3 * i;
            touches->move(1, {200 - r * std::cos(a), 200 - r * std::sin(a)});
            touches->move(2, {200 + r * std::cos(a), 200 + r * std::sin(a)});
        }
        touches->up(1);
        touches->up(2);
    };
    twist();
    EXPECT_GT(pinches + rotations, 0);
    // Which of the two comes first depends on their thresholds, so the test accepts either, but
    // not both.
    EXPECT_TRUE(pinches == 0 || rotations == 0);  // the first to recognise wins

    pinches = rotations = 0;
    // Consent from one side is enough: the rotation gets no such callback.
    pinch->shouldRecognizeSimultaneously = [](GestureRecognizer&, GestureRecognizer&) { return true; };
    twist();
    EXPECT_GT(pinches, 0);
    EXPECT_GT(rotations, 0);
    // The full turn is reported, including the part made before the rotation was recognised.
    EXPECT_NEAR(rotate->rotation, 0.5, 1e-6);
}

TEST_F(GestureTest, SwipeRecognisesItsDirectionOnlyAndLongPressNeedsStillness) {
    std::vector<std::string> fired;
    auto left = SwipeGestureRecognizer::create(SwipeLeft, [&](GestureRecognizer&) { fired.push_back("left"); });
    target->addGestureRecognizer(left);
    // Three quick drags: left with a little drift, right, and down with a little drift to the
    // left. The first alone may fire.
    drag({300, 200}, {200, 205}, 5, 0.1);
    drag({100, 200}, {200, 200}, 5, 0.1);
    drag({200, 100}, {195, 300}, 5, 0.1);
    EXPECT_EQ(fired, std::vector<std::string>{"left"});
    // Taken off so that the swipe has no part in the long press checks.
    target->removeGestureRecognizer(left.get());

    auto press = LongPressGestureRecognizer::create([&](GestureRecognizer& r) {
        // A long press reports its end as well, so counting the beginning alone gives one entry
        // per press.
        if (r.state() == GestureState::Began) fired.push_back("press");
    });
    target->addGestureRecognizer(press);
    touches->down(1, {50, 50});
    FrameClock::shared().advance(0.3);
    // The finger has moved 30 points after 0.3 seconds. Holding still for another 0.5 afterwards
    // must not bring the press back.
    touches->move(1, {80, 50});  // moved away before the duration: no press
    FrameClock::shared().advance(0.5);
    touches->up(1);
    touches->down(1, {50, 50});
    // Held still for 0.55 seconds, which is long enough for the press to begin before the finger
    // lifts.
    FrameClock::shared().advance(0.55);
    touches->up(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"left", "press"}));
}

// A right click recognises the long press of the view under the pointer, or of the
// nearest view above it that has one, at once and at the click; taps do not see it.
TEST_F(GestureTest, ASecondaryPressIsTheLongPressOfTheViewUnderThePointer) {
    auto cell = View::make();
    cell->setFrame(Rect(100, 100, 80, 80));
    target->addSubview(cell);
    auto image = View::make();  // a subview without recognizers, as a cell's content
    // Covers 110 to 150 of the window both ways, so a click at (125, 130) hits this view and has
    // to find the recognizer on the cell above it.
    image->setFrame(Rect(10, 10, 40, 40));
    cell->addSubview(image);
    std::vector<std::string> fired;
    Point at;
    auto press = LongPressGestureRecognizer::create([&](GestureRecognizer& r) {
        // Taken at the beginning, and relative to the view the recognizer is on, not to the
        // subview that was hit.
        if (r.state() == GestureState::Began) at = r.locationInView(r.view().get());
        fired.push_back(r.state() == GestureState::Began ? "began" : r.state() == GestureState::Ended ? "ended" : "other");
    });
    cell->addGestureRecognizer(press);
    // Would show up in the list if the right click were also passed on as an ordinary touch.
    auto single = TapGestureRecognizer::create([&](GestureRecognizer&) { fired.push_back("tap"); });
    cell->addGestureRecognizer(single);

    EXPECT_TRUE(window->sendSecondaryPress({125, 130}));
    // Both states arrive within the one call, without the clock being moved.
    EXPECT_EQ(fired, (std::vector<std::string>{"began", "ended"}));
    // The window point less the cell's origin: (125 - 100, 130 - 100).
    EXPECT_EQ(at, (Point{25, 30})) << "in the cell's coordinates";
    EXPECT_EQ(press->state(), GestureState::Possible) << "ready for the next press";

    fired.clear();
    // This point is still on the target view, but outside the cell. The false result tells the
    // caller that nothing took the click.
    EXPECT_FALSE(window->sendSecondaryPress({300, 300})) << "no long press under the pointer";
    // A disabled recognizer counts as absent, even directly under the pointer.
    press->setEnabled(false);
    EXPECT_FALSE(window->sendSecondaryPress({125, 130}));
    EXPECT_TRUE(fired.empty());
    // A refusing delegate keeps it from beginning.
    press->setEnabled(true);
    // Asked before the press begins, so a refusal leaves the list empty instead of adding a
    // cancelled state.
    press->shouldBegin = [](GestureRecognizer&) { return false; };
    EXPECT_FALSE(window->sendSecondaryPress({125, 130}));
    EXPECT_TRUE(fired.empty());
    // Touches afterwards still work as before.
    press->shouldBegin = nullptr;
    tap({140, 140});
    // Time for a press or tap still pending to fire; the quick tap must be the one entry.
    FrameClock::shared().advance(0.5);
    EXPECT_EQ(fired, std::vector<std::string>{"tap"});
}

TEST_F(GestureTest, ScrollEventsDriveAPanThatAcceptsThemAndIgnoreOneThatDoesNot) {
    // Keeps its defaults and so serves as the control: it must ignore scroll events.
    auto fingersOnly = PanGestureRecognizer::create();
    auto scrolling = PanGestureRecognizer::create();
    scrolling->allowedScrollTypesMask = ScrollTypeContinuous;
    // An empty set of touch types shuts out fingers, which leaves scrolling as the one way to
    // drive this pan.
    scrolling->allowedTouchTypes = {};
    std::vector<Point> moves;
    scrolling->addTarget([&](GestureRecognizer& r) {
        auto& pan = static_cast<PanGestureRecognizer&>(r);
        moves.push_back(pan.translationInView(nullptr));
        // Setting the translation back to zero makes each report the movement since the last one,
        // as scrolling code does, instead of the running total.
        pan.setTranslation({}, nullptr);
    });
    target->addGestureRecognizer(fingersOnly);
    target->addGestureRecognizer(scrolling);
    // Stamps each event with the clock's present time and sends it to the window at a point over
    // the target.
    auto scroll = [&](ScrollPhase phase, Point delta) {
        Event e;
        e.type = EventType::Scroll;
        e.scrollPhase = phase;
        e.scrollDelta = delta;
        e.pointerLocation = {100, 100};
        e.timestamp = FrameClock::shared().now();
        window->sendScrollEvent(e);
    };
    scroll(ScrollPhase::Began, {-4, 0});
    scroll(ScrollPhase::Changed, {-6, 1});
    scroll(ScrollPhase::Ended, {0, 0});
    // The very first step is reported in full, (-4, 0), so a scroll needs no threshold to begin.
    // The end adds no movement.
    EXPECT_EQ(moves, (std::vector<Point>{{-4, 0}, {-6, 1}, {0, 0}}));
    EXPECT_EQ(fingersOnly->state(), GestureState::Possible);
    drag({10, 10}, {100, 10});  // a finger does not reach the scroll-only pan
    // The drag is long enough to begin a pan, yet the count stays at the three scroll reports.
    EXPECT_EQ(moves.size(), 3u);
}

// A touchpad's own pinch and rotation: steps add up, the first gesture to pass its
// threshold wins the stream, and the end ends it.
TEST_F(GestureTest, NativeTouchpadStepsDriveThePinchOrTheRotationUnderThePointer) {
    // One touchpad event: a magnify step carries a change of scale, a rotate step an angle in
    // radians, and the first and last events of a stream carry no amount.
    struct Step {
        ScrollPhase phase;
        NativeGestureKind kind;
        double delta;
    };
    // The states are the last ones the actions saw, with Failed standing for an action that never
    // ran. The scale and rotation are compared just for a recognizer that did run.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        GestureState pinchEnd, rotationEnd;
        double scale, rotation;
    };
    const double degree = M_PI / 180;
    // Steps are added, not multiplied: 1 + 0.1 + 0.2 gives 1.3, where a product would give 1.32.
    // Two turns of 100° give 200° and do not wrap round to -160°. A cancelled stream keeps what it
    // had, 1 - 0.3 = 0.7.
    const std::vector<Case> cases{
        {"spread", {{ScrollPhase::Began, NativeGestureKind::None, 0}, {ScrollPhase::Changed, NativeGestureKind::Magnify, 0.1},
                    {ScrollPhase::Changed, NativeGestureKind::Magnify, 0.2}, {ScrollPhase::Ended, NativeGestureKind::None, 0}},
         GestureState::Ended, GestureState::Failed, 1.3, 0},
        {"turn past half a turn", {{ScrollPhase::Began, NativeGestureKind::None, 0},
                                   {ScrollPhase::Changed, NativeGestureKind::Rotate, 100 * degree},
                                   {ScrollPhase::Changed, NativeGestureKind::Rotate, 100 * degree},
                                   {ScrollPhase::Ended, NativeGestureKind::None, 0}},
         GestureState::Failed, GestureState::Ended, 1, 200 * degree},
        {"too little", {{ScrollPhase::Began, NativeGestureKind::None, 0}, {ScrollPhase::Changed, NativeGestureKind::Magnify, 0.01},
                        {ScrollPhase::Changed, NativeGestureKind::Rotate, 0.02}, {ScrollPhase::Ended, NativeGestureKind::None, 0}},
         GestureState::Failed, GestureState::Failed, 1.01, 0.02},
        {"cancelled", {{ScrollPhase::Began, NativeGestureKind::None, 0}, {ScrollPhase::Changed, NativeGestureKind::Magnify, -0.3},
                       {ScrollPhase::Cancelled, NativeGestureKind::None, 0}},
         GestureState::Cancelled, GestureState::Failed, 0.7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pinch = PinchGestureRecognizer::create();
        auto rotation = RotationGestureRecognizer::create();
        std::vector<GestureState> pinchStates, rotationStates;
        double scale = 0, turned = 0;
        // Captures by reference, since a copied pointer inside its own action would make the
        // recognizer keep itself alive.
        pinch->addTarget([&](GestureRecognizer& r) {
            pinchStates.push_back(r.state());
            scale = pinch->scale;
        });
        rotation->addTarget([&](GestureRecognizer& r) {
            rotationStates.push_back(r.state());
            turned = rotation->rotation;
        });
        target->addGestureRecognizer(pinch);
        target->addGestureRecognizer(rotation);
        for (const auto& step : c.steps) {
            Event e;
            e.type = EventType::NativeGesture;
            e.scrollPhase = step.phase;
            e.gestureKind = step.kind;
            e.gestureDelta = step.delta;
            e.pointerLocation = {100, 100};
            // Each step comes 0.02 seconds after the one before, so the timestamps keep rising as
            // in a real stream.
            FrameClock::shared().advance(0.02);
            e.timestamp = FrameClock::shared().now();
            window->sendNativeGestureEvent(e);
        }
        // A recognizer that failed never calls its action, so an empty list is read as Failed.
        EXPECT_EQ(pinchStates.empty() ? GestureState::Failed : pinchStates.back(), c.pinchEnd);
        EXPECT_EQ(rotationStates.empty() ? GestureState::Failed : rotationStates.back(), c.rotationEnd);
        // Without a call the variable still holds its starting 0, which says nothing about the
        // recognizer.
        if (!pinchStates.empty()) {
            EXPECT_NEAR(scale, c.scale, 1e-9);
        }
        if (!rotationStates.empty()) {
            EXPECT_NEAR(turned, c.rotation, 1e-9);
        }
        // The view lasts through all the cases; recognizers left on it would compete with those of
        // the next one.
        target->removeGestureRecognizer(pinch.get());
        target->removeGestureRecognizer(rotation.get());
    }
}

TEST_F(GestureTest, TouchesAreIgnoredWhileAnAnimationForbidsInteraction) {
    int taps = 0;
    target->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));
    // The animation lasts 0.5 seconds, and the tap after it takes just 0.05, so it falls wholly
    // inside.
    View::animate(0.5, [&] { target->setAlpha(0.5); });
    tap({50, 50});
    EXPECT_EQ(taps, 0);
    // Past the end of the animation, after which the view must take touches again without further
    // help.
    FrameClock::shared().advance(0.6);
    tap({50, 50});
    EXPECT_EQ(taps, 1);
}

// A screen may keep its views (and their recognizers) after its window closed in the
// middle of a gesture; what the recognizer does afterwards must not reach the window's
// input routing, which went with the window.
TEST_F(GestureTest, ARecognizerWhoseWindowClosedMidGestureStillChangesState) {
    std::vector<GestureState> states;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer& r) { states.push_back(r.state()); });
    target->addGestureRecognizer(pan);
    touches->down(1, {100, 100});
    for (int i = 1; i <= 5; ++i) {
        FrameClock::shared().advance(0.02);
        // Ten points a step, so that the pan has begun and is well under way before the window
        // goes.
        touches->move(1, {100.0 + 10 * i, 100});
    }
    ASSERT_EQ(pan->state(), GestureState::Changed);

    // Watches the window without owning it, so the test can prove that it is really gone and not
    // kept by something else.
    std::weak_ptr<Window> closed = window;
    touches.reset();
    window.reset();
    ASSERT_TRUE(closed.expired());

    // Disabling in mid-gesture must cancel and tell the action, although there is no window left
    // to inform.
    pan->setEnabled(false);
    EXPECT_EQ(pan->state(), GestureState::Cancelled);
    EXPECT_EQ(states.back(), GestureState::Cancelled);
    pan->setEnabled(true);
    // Reset and a state set by hand take the same path as live input would, once more without a
    // window.
    pan->reset();
    pan->setState(GestureState::Began);
    EXPECT_EQ(pan->state(), GestureState::Began);
}

// A screen may close its window from a gesture's action (a scroll or a pinch that ends
// a preview, a hover that dismisses a panel) while the window is routing that very
// event, the last of its gesture; the rest of the routing must still run on live state.
TEST_F(GestureTest, AWindowClosedFromAPointerGestureActionFinishesRoutingTheEvent) {
    // The recognizer is made by a function because each round needs a new one built around that
    // round's action, and the three kinds are different types.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<GestureRecognizer>(GestureRecognizer::Action)> recognizer;
        EventType type;
        std::vector<ScrollPhase> phases;
    };
    // The hover has a single event, so its first is also its last; the other two have begun and
    // changed by the time the window closes.
    const std::vector<Case> cases{
        {"scroll",
         [](GestureRecognizer::Action a) {
             auto pan = PanGestureRecognizer::create(std::move(a));
             pan->allowedScrollTypesMask = ScrollTypeContinuous;
             return pan;
         },
         EventType::Scroll, {ScrollPhase::Began, ScrollPhase::Changed, ScrollPhase::Ended}},
        {"touchpad pinch", [](GestureRecognizer::Action a) { return PinchGestureRecognizer::create(std::move(a)); },
         EventType::NativeGesture, {ScrollPhase::Began, ScrollPhase::Changed, ScrollPhase::Ended}},
        {"hover", [](GestureRecognizer::Action a) { return HoverGestureRecognizer::create(std::move(a)); },
         EventType::Hover, {ScrollPhase::Changed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before ended with the window and the sequencer gone, so each starts from a new
        // set, with a new target too.
        SetUp();
        bool lastEvent = false;
        // Reads the flag at the time of the call. Before the last event it does nothing; then it
        // drops the sequencer and the window from inside the window's own routing call.
        auto closer = c.recognizer([&](GestureRecognizer&) {
            if (!lastEvent) return;
            touches.reset();
            window.reset();  // the screen lets go of its window
        });
        target->addGestureRecognizer(closer);
        // Taken while the window is alive; afterwards it is the one way left to ask about it.
        std::weak_ptr<Window> closing = window;
        for (size_t i = 0; i < c.phases.size(); ++i) {
            // One event is filled in for all three kinds, and the type decides which of the
            // window's entry points receives it. The amounts are large so that the scroll and the
            // pinch are recognised and their actions run.
            Event e;
            e.type = c.type;
            e.scrollPhase = c.phases[i];
            e.scrollDelta = {-30, 0};
            e.gestureKind = NativeGestureKind::Magnify;
            e.gestureDelta = 0.5;
            e.hoverInside = true;
            e.pointerLocation = {100, 100};
            FrameClock::shared().advance(0.02);
            e.timestamp = FrameClock::shared().now();
            // Set before sending, because the action runs during the send.
            lastEvent = i + 1 == c.phases.size();
            // Only the screen holds the window while it routes the event.
            Window* routing = window.get();
            if (c.type == EventType::Scroll) routing->sendScrollEvent(e);
            else if (c.type == EventType::NativeGesture) routing->sendNativeGestureEvent(e);
            else routing->sendHoverEvent(e);
        }
        // Guards against a round that passes because the action never ran or something else still
        // held the window.
        EXPECT_TRUE(closing.expired()) << "the last event's action closed the window";
        // The fixture still owns the target, so taking the recognizer off also checks that the
        // view works after its window has gone.
        target->removeGestureRecognizer(closer.get());
    }
}
