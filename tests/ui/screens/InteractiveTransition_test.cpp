/*
 * Plays a fade, slides and pushes between two bare screens under virtual time, and checks
 * progress, completion and final frames. The fixture joins a container, an old and a new screen, a
 * half-second fade and a controller that plays the part of the user's gesture. start() builds a
 * context and hands it to the fade; scrubTo() then moves the gesture, and a finish or cancel call
 * releases it. The outcome arrives in `results` through the context's callback, true for finished
 * and false for cancelled. Animations move on when a test advances the clock, so timing checks sit
 * on both sides of the expected end.
 */
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"
#include "ui/screens/transitions/InteractiveTransition.h"
#include "ui/screens/transitions/SimpleTransitions.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

// Fades the old screen out over half a second.
struct FadeOut : InteractiveTransition {
    double transitionDuration(TransitionContext*) override { return 0.5; }
    std::shared_ptr<ViewPropertyAnimator> makeAnimator(TransitionContext& context) override {
        auto view = context.viewForKey(TransitionKey::From);
        // The linear curve makes alpha equal to 1 minus progress, which the alpha checks rely on.
        // The lambda holds a shared pointer, so the view lives at least as long as the animation
        // block.
        return ViewPropertyAnimator::create(0.5, TimingFunction::linear(), [view] { view->setAlpha(0); });
    }
};

struct Gesture : InteractiveTransitionController {
    // Weak, so this controller does not keep the transition alive. The fixture holds the owning
    // pointer, and lock() gives null once the transition is gone.
    std::weak_ptr<InteractiveTransition> transition;
    bool interactive = true;
    std::shared_ptr<InteractiveTransition> interactiveTransition() const override { return transition.lock(); }
    void setInteractiveTransition(const std::shared_ptr<InteractiveTransition>& t) override { transition = t; }
    bool wantsInteractiveStart() const override { return interactive; }
};

class InteractiveTransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameClock::shared().useVirtualTime();
        container = View::withFrame(Rect(0, 0, 400, 300));
        from = ViewController::make();
        to = ViewController::make();
        container->addSubview(from->view());
        transition = std::make_shared<FadeOut>();
        gesture = std::make_shared<Gesture>();
        transition->setController(gesture);
    }
    // A context from `from` to `to` that records how it completes.
    void makeContext(bool interactive) {
        TransitionContext::Setup setup;
        setup.container = container;
        setup.from = from;
        setup.to = to;
        setup.animated = true;
        setup.interactive = interactive;
        // Appends instead of overwriting, so a second completion shows up as an extra entry. The
        // callback captures the fixture itself and must not run after the fixture is destroyed.
        setup.onComplete = [this](bool done) { results.push_back(done); };
        context = std::make_shared<TransitionContext>(std::move(setup));
    }
    void start(bool interactive) {
        gesture->interactive = interactive;
        makeContext(interactive);
        transition->startInteractiveTransition(*context);
    }
    // Reads the layer's presentation value, which follows the running animation, so it can be
    // checked halfway through.
    double shownAlpha() const { return from->view()->layer()->presentation<double>("opacity"); }
    // Moves the gesture to `fraction` and lets the shown progress settle there.
    void scrubTo(double fraction) {
        transition->updateInteractiveTransition(fraction);
        FrameClock::shared().advance(2);
    }

    std::shared_ptr<View> container;
    std::shared_ptr<ViewController> from, to;
    std::shared_ptr<FadeOut> transition;
    std::shared_ptr<Gesture> gesture;
    std::shared_ptr<TransitionContext> context;
    std::vector<bool> results;
};

}  // namespace

TEST_F(InteractiveTransitionTest, ShownProgressApproachesTheGestureWithoutOvershoot) {
    start(true);
    // No test calls setInteractiveTransition(), so this shows that the transition registered
    // itself with its controller.
    EXPECT_EQ(gesture->interactiveTransition(), transition);
    EXPECT_TRUE(transition->isDrivenByDisplayLink());
    transition->updateInteractiveTransition(1);
    FrameClock::shared().advanceFrames(1);
    // The first frame covers a sixth of the gap from 0 to 1: progress is about 0.167 and alpha
    // about 0.833.
    EXPECT_NEAR(transition->progress(), 1.0 / 6, 1e-9);
    EXPECT_NEAR(shownAlpha(), 1 - 1.0 / 6, 1e-6);
    for (int i = 0; i < 200; ++i) {
        FrameClock::shared().advanceFrames(1);
        ASSERT_LE(transition->progress(), 1.0);
    }
    // The gesture has not been released, so even progress close to 1 must not complete the
    // transition.
    EXPECT_TRUE(results.empty());
}

TEST_F(InteractiveTransitionTest, ReleasedHalfwayPlaysTheRestAtNormalSpeed) {
    struct Case {
        bool cancel;
        bool completed;
        double alpha;
    };
    for (const Case c : {Case{false, true, 0.0}, Case{true, false, 1.0}}) {
        SCOPED_TRACE(c.cancel ? "cancel" : "finish");
        // Google Test has already run SetUp once; running it again gives this case new screens and
        // a new transition. It leaves `results` alone, hence the separate clear.
        SetUp();
        results.clear();
        start(true);
        scrubTo(0.5);
        EXPECT_NEAR(shownAlpha(), 0.5, 1e-3);
        if (c.cancel) transition->cancelInteractiveTransition();
        else transition->finishInteractiveTransition();
        // Half the travel at normal speed: half of 0.5 s.
        FrameClock::shared().advance(0.22);
        // After 0.22 s the remaining 0.25 s are not quite over; the next step brings the total to
        // 0.28 s.
        EXPECT_TRUE(results.empty());
        FrameClock::shared().advance(0.06);
        ASSERT_EQ(results, std::vector<bool>{c.completed});
        EXPECT_EQ(context->transitionWasCancelled(), c.cancel);
        EXPECT_DOUBLE_EQ(from->view()->alpha(), c.alpha);
        EXPECT_FALSE(transition->isDrivenByDisplayLink());
    }
}

TEST_F(InteractiveTransitionTest, OnlyTheFirstOfCancelAndFinishCounts) {
    start(true);
    scrubTo(0.3);
    // Playing back from 0.3 takes 0.3 * 0.5 = 0.15 s, well within the first second. The finish
    // call that follows must neither turn the result into true nor add another one, and the last
    // second would expose a late completion.
    transition->cancelInteractiveTransition();
    transition->finishInteractiveTransition();
    FrameClock::shared().advance(1);
    EXPECT_EQ(results, std::vector<bool>{false});
    FrameClock::shared().advance(1);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(InteractiveTransitionTest, NonInteractiveStartPlaysTheWholeAnimationAndCompletesOnce) {
    start(false);
    EXPECT_FALSE(transition->isDrivenByDisplayLink());
    FrameClock::shared().advance(0.25);
    EXPECT_NEAR(shownAlpha(), 0.5, 0.02);
    EXPECT_TRUE(results.empty());
    // Together with the first 0.25 s this makes 0.55 s, just past the half-second duration.
    FrameClock::shared().advance(0.3);
    EXPECT_EQ(results, std::vector<bool>{true});
    FrameClock::shared().advance(1);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(InteractiveTransitionTest, SlidesAndPushesMoveTheRightScreens) {
    struct Case {
        bool push;
        int direction;
        // Where the new screen is before it moves, and where the old one ends up.
        Rect toStart, fromEnd;
    };
    const Rect full(0, 0, 400, 300);
    const Case cases[] = {
        {false, 0, Rect(0, 300, 400, 300), full},    // new screen rises from below
        {false, 3, Rect(-400, 0, 400, 300), full},   // new screen from the left
        {false, 4, full, Rect(0, -300, 400, 300)},   // old screen leaves upward, new one still
        {false, 7, full, Rect(400, 0, 400, 300)},    // old screen out to the right
        {true, 2, Rect(400, 0, 400, 300), Rect(-400, 0, 400, 300)},  // both move left
        {true, 0, Rect(0, -300, 400, 300), Rect(0, 300, 400, 300)},  // new comes down
        {true, 9, full, full},                                      // nothing moves
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.push ? "push " : "slide ") + std::to_string(c.direction));
        SetUp();
        from->view()->setFrame(full);
        std::shared_ptr<AnimatedTransitioning> t;
        if (c.push) t = PushTransition::pushTransitionWithDirection(c.direction);
        else t = SlideTransition::slideTransitionWithDirection(c.direction);
        EXPECT_DOUBLE_EQ(t->transitionDuration(nullptr), 0.5);
        makeContext(false);
        results.clear();
        t->animateTransition(*context);
        // Read before the clock moves, so this is the starting place. A position is the view's
        // centre: the first case starts at (0, 300, 400, 300), whose centre is (200, 450).
        const Point shownCentre = to->view()->layer()->presentation<Point>("position");
        EXPECT_EQ(shownCentre, Point(c.toStart.midX(), c.toStart.midY()));
        FrameClock::shared().advance(0.6);
        // Holds for push direction 9 as well: a transition that moves nothing must still report
        // completion.
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_EQ(to->view()->frame(), full);
        EXPECT_EQ(from->view()->frame(), c.fromEnd);
        EXPECT_FALSE(from->view()->superview());
        if (!c.push && c.direction >= 4) EXPECT_EQ(container->subviews().front(), to->view());
    }
}
