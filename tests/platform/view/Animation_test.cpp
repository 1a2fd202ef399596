/*
 * Checks animations against a virtual clock, so the tests wait for no real time and can predict
 * the value at a given moment. They change a view in an animation block, or add an animation to a
 * layer, then advance the shared FrameClock and compare what is shown with a computed value. The
 * model value jumps to its target at once while the presentation value travels there, so the two
 * are read separately. The clock is shared by all tests, which is why virtual time is switched on
 * before each one.
 */
#include "support/GeometryPrinters.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/animation/ViewPropertyAnimator.h"
#include "platform/view/core/View.h"

#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { FrameClock::shared().useVirtualTime(); }
    // Reads the value on screen at the current clock time; view.alpha() would give the model
    // value, which is already the target.
    static double shownAlpha(const View& v) { return v.layer()->presentation<double>("opacity"); }
    static Point shownCenter(const View& v) { return v.layer()->presentation<Point>("position"); }
};

// Reference ease-in-ease-out (cubic Bézier 0.42, 0, 0.58, 1) at time fraction t.
double easeInOut(double t) {
    // The curve gives both time and progress as functions of a parameter s, so s is first searched
    // for by bisection. This works because x rises steadily with s, and 100 halvings go beyond the
    // precision of a double.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 100; ++i) {
        double x = 3 * (1 - s) * (1 - s) * s * 0.42 + 3 * (1 - s) * s * s * 0.58 + s * s * s;
        (x < t ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    // The control points have heights 0 and 1, so one term vanishes and the other keeps its full
    // weight. For t = 0.5, s is 0.5 and the result is 0.375 + 0.125 = 0.5.
    return 3 * (1 - s) * s * s + s * s * s;
}
}  // namespace

TEST_F(AnimationTest, QuarterSecondEaseInOutAtGivenFrames) {
    auto view = View::withFrame(Rect(0, 0, 10, 10));
    bool done = false, finishedFlag = false;
    View::animate(0.25, [&] { view->setAlpha(0); }, [&](bool finished) {
        done = true;
        finishedFlag = finished;
    });
    EXPECT_EQ(view->alpha(), 0);  // the model value changes at once
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 1);
    // A quarter of the duration, and exact in binary, so four steps add up to exactly 0.25 and the
    // end falls on the last one.
    FrameClock::shared().advance(0.0625);
    EXPECT_NEAR(shownAlpha(*view), 1 - easeInOut(0.25), 1e-6);
    FrameClock::shared().advance(0.0625);
    EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-6);  // the curve is symmetric
    FrameClock::shared().advance(0.0625);
    EXPECT_NEAR(shownAlpha(*view), 1 - easeInOut(0.75), 1e-6);
    EXPECT_FALSE(done);
    FrameClock::shared().advance(0.0625);
    EXPECT_TRUE(done);
    EXPECT_TRUE(finishedFlag);
    EXPECT_FALSE(view->layer()->hasAnimations());
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 0);
}

TEST_F(AnimationTest, DelayHoldsTheStartValueAndReplacementReportsUnfinished) {
    auto view = View::withFrame(Rect(0, 0, 10, 10));
    std::vector<bool> results;
    // Duration 0.2 after a delay of 0.1. At 0.05 the view still waits at its start; at 0.15 it is
    // 0.05 / 0.2, a quarter, of the way.
    ViewAnimation::animate(0.2, 0.1, {}, [&] { view->setCenter({100, 5}); }, [&](bool f) { results.push_back(f); });
    FrameClock::shared().advance(0.05);
    EXPECT_EQ(shownCenter(*view), Point(5, 5));
    FrameClock::shared().advance(0.1);  // a quarter through
    double x = shownCenter(*view).x;
    EXPECT_GT(x, 5);
    EXPECT_LT(x, 100);
    // A new animation of the same property starts from what is on screen.
    View::animate(0.2, [&] { view->setCenter({0, 5}); }, [&](bool f) { results.push_back(f); });
    EXPECT_NEAR(shownCenter(*view).x, x, 1e-9);
    FrameClock::shared().advance(0.25);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[0]);
    EXPECT_TRUE(results[1]);
}

TEST_F(AnimationTest, SpringOvershootsThenSettlesOnTarget) {
    auto view = View::withFrame(Rect(0, 0, 10, 10));
    // The centre travels 100 points, from 5 to 105. An ideal spring with damping ratio 0.4
    // overshoots by about a quarter, to around 130, well between the bounds below.
    ViewAnimation::animateSpring(1.0, 0, 0.4, 0, {}, [&] { view->setCenter({105, 5}); });
    double maxX = 0;
    // 59 frames of 1/60 s stop just short of the full second, so the spring is still running; the
    // extra 0.1 s afterwards carries it past its end.
    for (int i = 0; i < 59; ++i) {
        FrameClock::shared().advanceFrames(1);
        maxX = std::max(maxX, shownCenter(*view).x);
    }
    EXPECT_GT(maxX, 110);   // past the target
    EXPECT_LT(maxX, 160);
    FrameClock::shared().advance(0.1);
    EXPECT_EQ(shownCenter(*view), Point(105, 5));
    ViewAnimation::animateSpring(1.0, 0, 1.0, 0, {}, [&] { view->setCenter({5, 5}); });
    double minX = 1e9;
    for (int i = 0; i < 70; ++i) {
        FrameClock::shared().advanceFrames(1);
        minX = std::min(minX, shownCenter(*view).x);
    }
    EXPECT_GE(minX, 5 - 1e-9);  // critical damping never overshoots
}

TEST_F(AnimationTest, PerformWithoutAnimationInsideABlockAppliesAtOnce) {
    auto view = View::withFrame(Rect(0, 0, 10, 10));
    View::animate(1, [&] {
        View::performWithoutAnimation([&] { view->setAlpha(0.3); });
        // Set after the inner block has ended, so it animates again: the shown centre is still the
        // start value because the clock has not moved.
        view->setCenter({50, 50});
    });
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 0.3);
    EXPECT_EQ(shownCenter(*view), Point(5, 5));
}

TEST_F(AnimationTest, FrozenLayerTimeScrubsAnimationsThroughTimeOffset) {
    auto view = View::withFrame(Rect(0, 0, 10, 10));
    // At speed 0 the clock no longer drives the layer's time, and timeOffset alone selects the
    // moment shown: 0.25 into a linear fade from 1 to 0 gives 0.75.
    view->layer()->speed = 0;
    auto fade = BasicAnimation::withKeyPath("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;
    fade->duration = 1;
    fade->timingFunction = TimingFunction::linear();
    fade->beginTime = 1e-9;  // at the start of the frozen layer's time line
    view->layer()->addAnimation(fade, "fade");
    view->layer()->timeOffset = 0.25;
    EXPECT_NEAR(shownAlpha(*view), 0.75, 1e-6);
    view->layer()->timeOffset = 0.8;
    FrameClock::shared().advance(5);  // time passes, the frozen layer does not move
    EXPECT_NEAR(shownAlpha(*view), 0.2, 1e-6);
    EXPECT_TRUE(view->layer()->hasAnimations());
}

TEST_F(AnimationTest, KeyframesAndGroupsFollowTheirTimeLines) {
    auto layer = Layer::create();
    auto keys = KeyframeAnimation::withKeyPath("position.x");
    keys->values = {0.0, 100.0, 50.0};
    // Fractions of the duration, one per value. At 0.25 the layer is halfway from 0 to 100, so at
    // 50; at 0.75 it is halfway from 100 to 50, so at 75.
    keys->keyTimes = {0, 0.5, 1};
    keys->duration = 1;
    auto group = std::make_shared<AnimationGroup>();
    group->animations = {keys};
    group->duration = 1;
    group->timingFunction = TimingFunction::linear();
    layer->addAnimation(group, "g");
    FrameClock::shared().advance(0.25);
    EXPECT_NEAR(layer->presentation<Point>("position").x, 50, 1e-6);
    FrameClock::shared().advance(0.5);
    EXPECT_NEAR(layer->presentation<Point>("position").x, 75, 1e-6);
}

TEST_F(AnimationTest, PropertyAnimatorScrubsReversesAndFinishesAtStart) {
    auto view = View::withFrame(Rect(0, 0, 10, 10));
    auto animator = ViewPropertyAnimator::create(1.0, TimingFunction::linear(), [&] { view->setAlpha(0); });
    std::vector<AnimatingPosition> ends;
    animator->addCompletion([&](AnimatingPosition p) { ends.push_back(p); });
    animator->setFractionComplete(0.4);
    EXPECT_NEAR(shownAlpha(*view), 0.6, 1e-9);
    // The delay is a fraction of the whole run, so this part uses the second half. At 0.75 it is
    // (0.75 - 0.5) / 0.5, half done, and x is 5 + 50 = 55.
    animator->addAnimations([&] { view->setCenter({105, 5}); }, 0.5);  // starts halfway
    EXPECT_EQ(shownCenter(*view), Point(5, 5));
    animator->setFractionComplete(0.75);
    EXPECT_NEAR(shownCenter(*view).x, 55, 1e-9);
    // Runs back from 0.75: after 0.5 s the fraction is 0.25 and alpha 0.75. Another 0.25 s reaches
    // the start, so the 0.3 s step passes it and completes there.
    animator->setReversed(true);
    animator->startAnimation();
    FrameClock::shared().advance(0.5);
    EXPECT_NEAR(shownAlpha(*view), 0.75, 1e-6);
    FrameClock::shared().advance(0.3);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], AnimatingPosition::Start);
    EXPECT_DOUBLE_EQ(view->alpha(), 1);  // model back at the start values
    EXPECT_EQ(view->center(), Point(5, 5));
}

TEST_F(AnimationTest, DisplayLinkFiresEachFrameUntilInvalidated) {
    int frames = 0;
    double lastDuration = 0;
    auto link = DisplayLink::create([&](DisplayLink& l) {
        ++frames;
        lastDuration = l.targetTimestamp() - l.timestamp();
        // The link stops itself from within its own callback. Five frames are advanced, so a link
        // that went on firing would count past 3.
        if (frames == 3) l.invalidate();
    });
    link->start();
    FrameClock::shared().advanceFrames(5);
    EXPECT_EQ(frames, 3);
    EXPECT_NEAR(lastDuration, 1.0 / 60, 1e-9);
}
