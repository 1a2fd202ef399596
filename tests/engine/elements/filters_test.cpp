#include "ElementTestSupport.h"

#include "engine/elements/Chaikin.h"
#include "engine/elements/CompositeFilter.h"
#include "engine/elements/PT1.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using lumigra::testing::FakeCanvasAccess;

// The input is taken by value, so a filter that alters its input list leaves the caller's list
// alone.
EngineFloatList run(EngineFilter& filter, EngineFloatList input, uint64_t timestampUs)
{
    EngineFloatList output;
    filter.filter(input, output, timestampUs);
    return output;
}

void expectPoints(const EngineFloatList& actual, const EngineFloatList& expected)
{
    // Stops this helper before the loop could index past a shorter list; the calling test itself
    // carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "value " << i;
}

// Two rounds of cutting at a quarter and three quarters: from (0,0) to (8,0) the first gives x = 2
// and 6, the second 3 and 5. With (8,8) added, the corner yields (6,0), (8,2), (8,6), whose two
// sides give the four new points. Earlier points are not sent again.
TEST(Chaikin, CutsCornersOfThePointsSoFar)
{
    Chaikin chaikin;
    chaikin.beginStroke(0);
    // An open line keeps its first point.
    expectPoints(run(chaikin, {0, 0}, 0), {0, 0});
    expectPoints(run(chaikin, {8, 0}, 1), {3, 0, 5, 0});
    expectPoints(run(chaikin, {8, 8}, 2), {6.5, 0.5, 7.5, 1.5, 8, 3, 8, 5});
    // Only the last three points count: (8,0), (8,8), (16,8).
    expectPoints(run(chaikin, {16, 8}, 3), {8.5, 6.5, 9.5, 7.5, 11, 8, 13, 8});
}

TEST(Chaikin, BatchGivesTheSamePointsAsSinglesAndStrokesStartAfresh)
{
    Chaikin chaikin;
    chaikin.beginStroke(0);
    const EngineFloatList input{0, 0, 8, 0, 8, 8};
    // One, two and four points come out for the three inputs, joined in order, just as three
    // separate calls would give.
    expectPoints(run(chaikin, input, 0), {0, 0, 3, 0, 5, 0, 6.5, 0.5, 7.5, 1.5, 8, 3, 8, 5});
    chaikin.endStroke();

    chaikin.beginStroke(10);
    // Had the last stroke's points been kept, this would return corner points on the way from
    // (8,8) instead of the point itself.
    expectPoints(run(chaikin, {100, 100}, 10), {100, 100});
    expectPoints(run(chaikin, {108, 100}, 11), {103, 100, 105, 100});
}

class PT1Test : public ::testing::Test {
protected:
    PT1Test() { filter.bindCanvas(canvas.engineCanvas()); }

    FakeCanvasAccess access;
    FakeEngineCanvas canvas;
    PT1 filter;
};

TEST_F(PT1Test, FixedTimeConstantLagsBehindTheInput)
{
    canvas.settings["PT1Adaptive"] = 0;
    filter.beginStroke(0);
    expectPoints(run(filter, {0, 0}, 0), {0, 0});
    const EngineFloatList out = run(filter, {10, 20}, 16667);
    // The share of the old value that remains after 16.667 ms with a time constant of 30 ms. The
    // output therefore covers about 43% of the way: 4.26 and 8.52.
    const double a = std::exp(-0.016667 / 0.03);
    EXPECT_NEAR(a, 0.574, 1e-3);
    expectPoints(out, {float(10 * (1 - a)), float(20 * (1 - a))});
    EXPECT_FLOAT_EQ(filter.timeConstant(), 0.03f);
}

// The constant runs from 0.4 down to 0.03 as the speed crosses the range. For 600 in 200 to 1000
// the fraction is 400 / 800 = 0.5, giving 0.4 − 0.5 × 0.37 = 0.215. With equal bounds there is no
// width to divide by, so the speed is just compared with the bound.
TEST_F(PT1Test, AdaptiveTimeConstantFollowsTheSpeedRange)
{
    struct Case {
        float minSpeed, maxSpeed;
        float unitsPerSecond;
        float expectedT;
    };
    const Case cases[] = {
        {0, 1000, 0, 0.4f},          // standing still: the long constant
        {0, 1000, 1000, 0.03f},      // at the top of the range: the short one
        {0, 1000, 5000, 0.03f},      // above it
        {0, 1000, 500, 0.215f},      // half way
        {200, 1000, 600, 0.215f},    // the fraction starts at the minimum speed
        {200, 1000, 100, 0.4f},      // below the minimum
        {500, 500, 400, 0.4f},       // an empty range is a threshold
        {500, 500, 600, 0.03f},
    };
    for (const Case& c : cases) {
        canvas.settings["PT1MinSpeed"] = c.minSpeed;
        canvas.settings["PT1MaxSpeed"] = c.maxSpeed;
        filter.beginStroke(0);
        run(filter, {0, 0}, 0);
        // One point 10 ms later, c.unitsPerSecond × 0.01 units away.
        const EngineFloatList out = run(filter, {c.unitsPerSecond * 0.01f, 0}, 10000);
        EXPECT_NEAR(filter.timeConstant(), c.expectedT, 1e-5)
            << "range " << c.minSpeed << "–" << c.maxSpeed << " at " << c.unitsPerSecond;
        EXPECT_TRUE(std::isfinite(out[0]));
    }
}

TEST_F(PT1Test, BatchArrivingWithNoTimePassedStaysFinite)
{
    filter.beginStroke(5000);
    run(filter, {1, 1}, 5000);
    // Same timestamp, a standing and a moving point: no 0/0 and no infinite speed.
    const EngineFloatList out = run(filter, {1, 1, 3, 1}, 5000);
    ASSERT_EQ(out.size(), 4u);
    for (float v : out)
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(filter.timeConstant()));
    // A smoothed x must lie between the previous output 1 and the input 3.
    EXPECT_GE(out[2], 1.0f);
    EXPECT_LE(out[2], 3.0f);
}

TEST_F(PT1Test, EmptyBatchOnlyAdvancesTheClock)
{
    canvas.settings["PT1Adaptive"] = 0;
    filter.beginStroke(0);
    run(filter, {0, 0}, 0);
    // If this call left the clock alone, the next point would get 116.667 ms and land near 9.8
    // instead of 4.26.
    EXPECT_TRUE(run(filter, {}, 100000).empty());
    // The next point shares only the 16.667 ms since the empty call.
    const EngineFloatList out = run(filter, {10, 0}, 116667);
    expectPoints(out, {float(10 * (1 - std::exp(-0.016667 / 0.03))), 0});
}

TEST_F(PT1Test, CompositeOfChaikinThenPT1SharesTheCallTimeAmongTheFourPoints)
{
    canvas.settings["PT1Adaptive"] = 0;
    EngineFilter* composite = compositeFilterCreate();
    composite->bindCanvas(canvas.engineCanvas());
    // Children filter in the order they are added: PT1 smooths the points that Chaikin has cut.
    compositeFilterAddChild(composite, chaikinCreate, chaikinFree);
    compositeFilterAddChild(composite, pt1Create, pt1Free);

    composite->beginStroke(0);
    expectPoints(run(*composite, {0, 0}, 0), {0, 0});        // Chaikin keeps the first point; PT1 passes it
    const EngineFloatList second = run(*composite, {8, 0}, 10000); // (3,0) (5,0), 5 ms each
    const double a2 = std::exp(-0.005 / 0.03);
    const double x1 = 3 + (0 - 3) * a2;
    expectPoints(second, {float(x1), 0, float(5 + (x1 - 5) * a2), 0});

    const EngineFloatList third = run(*composite, {8, 8}, 26667);
    // Four Chaikin points share 16.667 ms: dt = 4.16675 ms each.
    const double a = std::exp(-0.0041667 / 0.03);
    const double chaikinPoints[4][2] = {{6.5, 0.5}, {7.5, 1.5}, {8, 3}, {8, 5}};
    // PT1 continues from its own last output, not from Chaikin's last point (5,0).
    double x = second[2], y = second[3];
    EngineFloatList expected;
    for (const auto& p : chaikinPoints) {
        x = p[0] + (x - p[0]) * a;
        y = p[1] + (y - p[1]) * a;
        expected.push_back(float(x));
        expected.push_back(float(y));
    }
    expectPoints(third, expected);
    composite->endStroke();
    // Created without an EngineHeld, so the composite is freed by hand, before the fixture's
    // canvas goes away.
    compositeFilterFree(composite);
}

TEST(CompositeFilter, PassesPointsThroughWithoutChildrenAndBindsChildrenToItsCanvas)
{
    FakeEngineCanvas canvas;
    EngineHeld<EngineFilter> slot{compositeFilterCreate(), compositeFilterFree};
    EXPECT_TRUE(elementIsKind(slot, compositeFilterFree));
    EXPECT_FALSE(elementIsKind(slot, chaikinFree));
    expectPoints(run(*slot.element, {1, 2, 3, 4}, 0), {1, 2, 3, 4});

    // One child is added before the canvas is bound and one after, because each takes a different
    // path to get it: bindCanvas passes it down, adding a child hands it on.
    EngineFilter* early = compositeFilterAddChild(slot.element, pt1Create, pt1Free);
    slot.element->bindCanvas(canvas.engineCanvas());
    EngineFilter* late = compositeFilterAddChild(slot.element, chaikinCreate, chaikinFree);
    EXPECT_EQ(early->canvas(), canvas.engineCanvas());
    EXPECT_EQ(late->canvas(), canvas.engineCanvas());

    // Only a composite takes children.
    EngineHeld<EngineFilter> plain{chaikinCreate(), chaikinFree};
    EXPECT_EQ(compositeFilterAddChild(plain.element, pt1Create, pt1Free), nullptr);
    plain.release();
    slot.release();
    EXPECT_FALSE(slot);
}

} // namespace
