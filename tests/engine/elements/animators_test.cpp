/*
 * Drives Speed animators with hand-timed strokes and checks the values that reach a recording
 * element. A stroke begins, points set the speed, and segment updates or recorded values then push
 * results through the target's property setter. SpeedCurve is tested by itself first, then Speed's
 * easing, pressure and tap behaviour, then what happens when the target, setter or key is missing
 * or mismatched. The final test sends the same calls through a composite with a nested composite
 * inside.
 */
#include "ElementTestSupport.h"

#include "engine/elements/CompositeAnimator.h"
#include "engine/elements/CompositeFilter.h"
#include "engine/elements/Speed.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using lumigra::testing::CapturedLog;
using lumigra::testing::OtherKindElement;
using lumigra::testing::RecordingElement;

// Stroke timestamps are in microseconds, so speeds below come out in units per second.
constexpr uint64_t kSecond = 1000000;

// For gamma 2 the S curve's lower half works out as 0.5 × (2 × 0.25)² = 0.125, and the upper half
// mirrors it: 1 − 0.125 = 0.875. The middle stays at 0.5, and gamma 1 leaves the base unchanged.
TEST(SpeedCurve, ShapesTheBase)
{
    struct Case {
        int type;
        float gamma, base, expected;
    };
    const Case cases[] = {
        {SpeedCurve::SCurve, 1, 0.75f, 0.75f}, {SpeedCurve::SCurve, 2, 0.25f, 0.125f},
        {SpeedCurve::SCurve, 2, 0.75f, 0.875f}, {SpeedCurve::SCurve, 2, 0.5f, 0.5f},
        {SpeedCurve::Power, 2, 0.5f, 0.25f},    {SpeedCurve::Power, 1, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        SpeedCurve curve;
        curve.type = c.type;
        curve.gamma = c.gamma;
        EXPECT_NEAR(curve.shape(c.base), c.expected, 1e-6) << "type " << c.type << " gamma " << c.gamma;
    }
}

TEST(SpeedCurve, MapsClampsAndFiltersAfterTheFirstEvaluation)
{
    SpeedCurve curve;
    curve.type = SpeedCurve::Power;
    curve.fromValue = 10;
    curve.toValue = 2;
    curve.filter = SpeedCurve::filterFromDamping(60); // 0.25
    // Base 0.5 lies halfway from 10 to 2, which is 6. The true flag marks the first evaluation, so
    // there is no older value to blend with and previous is set to 6 as well.
    curve.evaluate(0.5f, true);
    EXPECT_FLOAT_EQ(curve.current, 6); // first evaluation taken as is
    EXPECT_FLOAT_EQ(curve.previous, 6);
    curve.evaluate(1.0f, false);       // new value 2: a quarter of the way from 6
    EXPECT_FLOAT_EQ(curve.current, 5);
    EXPECT_FLOAT_EQ(curve.previous, 6);
    curve.gamma = -1;                  // 0.5^-1 = 2 would overshoot: clamped to the range
    // A filter of 0 takes the new value whole. Left at 0.25, the curve would move from 5 to just
    // 4.25 and hide the clamp.
    curve.filter = 0;
    curve.evaluate(0.5f, false);
    // Unclamped, the value would be 10 + 2 × (2 − 10) = −6. The range runs downwards here, so the
    // clamp has to work with toValue as the lower bound.
    EXPECT_FLOAT_EQ(curve.current, 2);
}

class SpeedTest : public ::testing::Test {
protected:
    // Object, setter and key are all set, because a Speed lacking any of them writes nothing to
    // its target.
    SpeedTest()
    {
        speed.setTargetObject(&target);
        speed.setTargetSetter(target.propertySetter());
        speed.setKey("brushWidth");
    }

    // Begins at t = 0; the first point at 1 s only places the pen.
    void begin(bool pencil = false)
    {
        speed.beginStroke(0, pencil);
        speed.addPoint({0, 0, kSecond, 0, 1, pencil});
    }
    // y stays 0, so the distance between two points is simply the difference of their x values.
    void point(float x, uint64_t t, float pressure = 0, bool pencil = false)
    {
        speed.addPoint({x, 0, t, pressure, 1, pencil});
    }
    // Position runs from 0 to 1 between the previous and the current speed value, and length is
    // added to the stroke distance, so repeated calls are not independent. The returned value is
    // −1 if the target was never written.
    float along(float position, float length, bool pencil = false)
    {
        speed.updateAlongSegment({position, 0, 0, length, 0, pencil});
        return target.lastValue();
    }

    // Declared before speed, which keeps a pointer to it, so the target is destroyed last.
    RecordingElement target;
    Speed speed;
};

TEST_F(SpeedTest, DefaultsMapSlowToTheToValueEndAndFastToTheFromValueEnd)
{
    begin();
    // 0.5 units over the 2 s since the stroke began: 0.25 units/s → base 0.75 → 0.75.
    point(0.5f, 2 * kSecond);
    ASSERT_EQ(target.changes.size(), 1u); // the first sample applies at once
    EXPECT_NEAR(target.lastValue(), 0.75f, 1e-6);
    EXPECT_FLOAT_EQ(target.changes.back().distance, 0);

    point(2.5f, 3 * kSecond); // 2 units/s: above toSpeed → 0
    EXPECT_NEAR(along(0.0f, 0), 0.75f, 1e-6);
    // Halfway between the previous value 0.75 and the new value 0.
    EXPECT_NEAR(along(0.5f, 0), 0.375f, 1e-6);
    EXPECT_NEAR(along(1.0f, 0), 0.0f, 1e-6);
    EXPECT_NEAR(along(7.0f, 0), 0.0f, 1e-6); // positions clamp to [0, 1]
}

// The second and third points carry an equal and an older timestamp. Accepting them would mean
// dividing by zero or negative time, so neither the count nor the target changes.
TEST_F(SpeedTest, SampleNoNewerThanTheLastIsIgnored)
{
    begin();
    point(0.5f, 2 * kSecond);
    point(9.0f, 2 * kSecond);
    point(9.0f, kSecond);
    EXPECT_EQ(speed.count(), 2);
    EXPECT_EQ(target.changes.size(), 1u);
}

// With both bounds at 5 the range has no width to divide by. The stroke moves at 100 / 2 = 50
// units/s, and the base is expected to be 0, which maps to the from value 3.
TEST_F(SpeedTest, EqualSpeedBoundsGiveTheFromValueEnd)
{
    speed.settings.speedCurve.fromInput = 5;
    speed.settings.speedCurve.toInput = 5;
    speed.setFromValue(3);
    speed.setToValue(7);
    begin();
    point(100, 2 * kSecond);
    EXPECT_FLOAT_EQ(target.lastValue(), 3);
}

TEST_F(SpeedTest, FirstSampleUsesTheStartCoefficientAndNeverATinyInterval)
{
    speed.settings.speedCurve.fromInput = 0;
    speed.settings.speedCurve.toInput = 100;
    // Limits the first sample to 0.5 × toInput = 50 units/s.
    speed.settings.startSpeedMaxCoef = 0.5f;
    speed.beginStroke(1000, false);
    speed.addPoint({0, 0, 1001, 0, 1, false});
    speed.addPoint({0.01f, 0, 1002, 0, 1, false}); // 2 µs after the stroke began
    // 0.01 units over at least 0.5 ms is 20 units/s (not 5000): base 0.8 → value 0.8.
    EXPECT_NEAR(target.lastValue(), 0.8f, 1e-5);

    // The limit applies to a stroke's first sample, so a second Speed with the same settings
    // starts its own stroke. Its 500 units/s is cut to 50, which gives base 1 − 50 / 100 = 0.5.
    Speed fast;
    fast.setTargetObject(&target);
    fast.setTargetSetter(target.propertySetter());
    fast.setKey("brushWidth");
    fast.settings = speed.settings;
    fast.beginStroke(0, false);
    fast.addPoint({0, 0, kSecond, 0, 1, false});
    fast.addPoint({1000, 0, 2 * kSecond, 0, 1, false}); // 500 units/s, capped at 50 on the first sample
    EXPECT_NEAR(target.lastValue(), 0.5f, 1e-6);
}

TEST_F(SpeedTest, StartEaseRisesAlongAQuarterCircle)
{
    speed.settings.startDistance = 20;
    speed.settings.startValue = 0;
    // Equal from and to values hold the curve at 4 whatever the speed, so the ease is the one
    // thing that changes the result.
    speed.setFromValue(4);
    speed.setToValue(4);
    begin();
    point(0.5f, 2 * kSecond);
    // The ease is the square root of 1 − (1 − 10 / 20)² = 0.75, scaled from the start value 0 up
    // to 4.
    EXPECT_NEAR(along(1, 10), 4 * std::sqrt(0.75f), 1e-5); // distance 10 of 20
    EXPECT_NEAR(along(1, 10), 4, 1e-5);                    // distance 20: the curve value
    EXPECT_FLOAT_EQ(speed.distance(), 20);
}

// The end ease depends on the distance left to the pen, so the whole stroke is recorded before
// anything is applied. Of 60 units, the records have 45, 30, 15 and 0 left; with an end distance
// of 30 the first two keep the value 2, the third gives 2 × √(1 − 0.5²), and the last reaches 0.
TEST_F(SpeedTest, EndEaseReachesTheEndValueAtThePen)
{
    speed.settings.endDistance = 30;
    speed.settings.endValue = 0;
    speed.setFromValue(2);
    speed.setToValue(2);
    EXPECT_FLOAT_EQ(speed.endDistance(), 30);
    begin();
    point(0.5f, 2 * kSecond);

    // Four records of 15 units each: at distances 15, 30, 45, 60.
    std::vector<EngineAnimatorValues> records(4);
    for (auto& values : records)
        speed.recordValues({1, 0, 0, 15, 0, false}, values);
    const float expected[] = {2, 2, 2 * std::sqrt(0.75f), 0};
    for (size_t i = 0; i < records.size(); ++i) {
        speed.applyRecordedValues({1, 0, 0, 15, 0, false}, records[i]);
        EXPECT_NEAR(target.lastValue(), expected[i], 1e-5) << "record " << i;
        EXPECT_FLOAT_EQ(target.changes.back().distance, 15.0f * (i + 1));
    }
}

TEST_F(SpeedTest, PressureCombinesWithSpeedByModeAndRatio)
{
    // Speed curve value 0.75 (0.25 units/s), pressure curve value 0.4 (pressure 0.4).
    struct Case {
        int mode;
        float ratio;
        bool pencil;
        float expected;
    };
    const Case cases[] = {
        {1, 1, true, 0.75f * 0.4f}, // multiply
        {1, 1, false, 0.75f},       // a finger has no pressure: speed only
        {0, 0.25f, true, 0.75f * 0.75f + 0.4f * 0.25f},
        {0, 1, true, 0.4f},
        {0, 0, true, 0.75f},
    };
    for (const Case& c : cases) {
        // A new element and Speed for each case make the checked value a first sample, untouched
        // by the case before.
        RecordingElement element;
        Speed s;
        s.setTargetObject(&element);
        s.setTargetSetter(element.propertySetter());
        s.setKey("color.a");
        s.settings.pressureMode = c.mode;
        s.settings.pressureRatio = c.ratio;
        s.settings.pressureCurve.type = SpeedCurve::Power;
        s.beginStroke(0, c.pencil);
        s.addPoint({0, 0, kSecond, 0.4f, 1, c.pencil});
        s.addPoint({0.5f, 0, 2 * kSecond, 0.4f, 1, c.pencil});
        EXPECT_NEAR(element.lastValue(), c.expected, 1e-5)
            << "mode " << c.mode << " ratio " << c.ratio << " pencil " << c.pencil;
    }
}

// A tap has no movement to measure, so the midpoint (2 + 12) / 2 = 7 is written once, without a
// stroke having begun.
TEST_F(SpeedTest, TapAppliesTheMiddleOfTheRange)
{
    speed.setFromValue(2);
    speed.setToValue(12);
    speed.applyMidValue();
    ASSERT_EQ(target.changes.size(), 1u);
    EXPECT_EQ(target.changes[0].key, "brushWidth");
    EXPECT_FLOAT_EQ(target.changes[0].value, 7);
    EXPECT_FLOAT_EQ(target.changes[0].distance, 0);
}

TEST(SpeedBindingTest, SpeedWithoutAUsableTargetSetsNothingAndIsReportedAtLoad)
{
    RecordingElement animatable;
    OtherKindElement otherKind;
    EngineHeld<EngineFilter> filter{compositeFilterCreate(), compositeFilterFree};
    struct Case {
        EngineElement* target;
        EnginePropertySetter setter;
        SpeedBinding expected;
        const char* logged;
    };
    const Case cases[] = {
        {nullptr, nullptr, SpeedBinding::NoTarget, "names no element"},
        {filter.element, nullptr, SpeedBinding::TargetWithoutSetter, "no animatable properties"},
        {&animatable, nullptr, SpeedBinding::TargetWithoutSetter, "no animatable properties"},
        {&otherKind, animatable.propertySetter(), SpeedBinding::SetterOfAnotherKind, "another kind"},
        {&animatable, animatable.propertySetter(), SpeedBinding::Usable, nullptr},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        Speed s;
        s.setTargetObject(c.target);
        s.setTargetSetter(c.setter);
        s.setKey("brushWidth");
        EXPECT_EQ(speedCheckBinding(s), c.expected);
        // Checking just classifies the binding; accepting also reports a bad one under the given
        // name. That is why a single log line is expected after both calls.
        EXPECT_EQ(speedAcceptBinding(s, "brush1"), c.expected == SpeedBinding::Usable);
        if (c.logged != nullptr) {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].find("⚠️XML PARSER DELEGATE: Speed object brush1"), std::string::npos);
            EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        // Whatever the binding, a stroke and a tap run without writing elsewhere.
        s.beginStroke(0, false);
        s.addPoint({0, 0, kSecond, 0, 1, false});
        s.addPoint({1, 0, 2 * kSecond, 0, 1, false});
        s.updateAlongSegment({1, 0, 0, 1, 0, false});
        s.applyMidValue();
    }
    // The three writes are the first sample, the segment update and the tap. The case that has
    // this element but no setter adds none.
    EXPECT_EQ(animatable.changes.size(), 3u); // only the usable case wrote
    filter.release();
}

// A missing key stops the writes but not the bookkeeping: the stroke distance still grows by the
// segment's length.
TEST(SpeedBindingTest, SpeedWithoutAKeyRunsButSetsNothing)
{
    RecordingElement target;
    Speed s;
    s.setTargetObject(&target);
    s.setTargetSetter(target.propertySetter());
    s.beginStroke(0, false);
    s.addPoint({0, 0, kSecond, 0, 1, false});
    s.addPoint({1, 0, 2 * kSecond, 0, 1, false});
    s.updateAlongSegment({1, 0, 0, 1, 0, false});
    EXPECT_TRUE(target.changes.empty());
    EXPECT_FLOAT_EQ(s.distance(), 1);
}

TEST(CompositeAnimatorTest, ForwardsStrokeOperationsToEveryChild)
{
    FakeEngineCanvas canvas;
    RecordingElement width, alpha;
    EngineHeld<EngineAnimator> slot{compositeAnimatorCreate(), compositeAnimatorFree};
    // Bound before children are added, so the canvas has to be handed on to each new child,
    // including the one inside the nested composite.
    slot.element->bindCanvas(canvas.engineCanvas());
    auto* first = static_cast<Speed*>(compositeAnimatorAddChild(slot.element, speedCreate, speedFree));
    auto* nested = compositeAnimatorAddChild(slot.element, compositeAnimatorCreate, compositeAnimatorFree);
    auto* second = static_cast<Speed*>(compositeAnimatorAddChild(nested, speedCreate, speedFree));
    EXPECT_EQ(second->canvas(), canvas.engineCanvas());
    EXPECT_TRUE(elementIsKind(slot, compositeAnimatorFree));

    first->setTargetObject(&width);
    first->setTargetSetter(width.propertySetter());
    first->setKey("brushWidth");
    first->setFromValue(2);
    first->setToValue(4);
    first->settings.endDistance = 10;
    second->setTargetObject(&alpha);
    second->setTargetSetter(alpha.propertySetter());
    second->setKey("color.a");
    second->settings.endDistance = 25;

    // Setters of a single Speed mean nothing to the composite.
    slot.element->setToValue(100);
    slot.element->applyMidValue();
    EXPECT_FLOAT_EQ(width.lastValue(), 3);
    EXPECT_FLOAT_EQ(alpha.lastValue(), 0.5f);
    // The composite reports the longest end distance among its children, here 25 from the nested
    // Speed rather than 10.
    EXPECT_FLOAT_EQ(slot.element->endDistance(), 25);

    slot.element->beginStroke(0, false);
    slot.element->addPoint({0, 0, kSecond, 0, 1, false});
    slot.element->addPoint({0.5f, 0, 2 * kSecond, 0, 1, false});
    EngineAnimatorValues values;
    slot.element->recordValues({1, 0, 0, 5, 0, false}, values);
    // One value for each Speed, counting the nested one; applying relies on the children reading
    // them back in the same order.
    EXPECT_EQ(values.size(), 2u);
    // This single record is the whole stroke, so no distance remains and both end eases have
    // reached their end value.
    slot.element->applyRecordedValues({1, 0, 0, 5, 0, false}, values);
    EXPECT_FLOAT_EQ(width.lastValue(), 0); // the end value at the pen
    EXPECT_FLOAT_EQ(alpha.lastValue(), 0);
    slot.element->endStroke();
    slot.release();
}

} // namespace
