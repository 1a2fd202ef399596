/*
 * Turns pen samples into property values in two steps. addPoint updates the speed and pressure
 * curves from each new sample; the segment calls then interpolate between the last two curve
 * values, add the start ease and blend in pressure. The result is either applied at once or
 * recorded, and a recorded value gets its end ease when it is applied later, once more of the
 * stroke's length is known. Writes go through apply, which checks the binding and limits the
 * range.
 */
#include "engine/elements/Speed.h"

#include "engine/resources/EngineLog.h"

#include <algorithm>
#include <cmath>
#include <new>

float SpeedCurve::shape(float base) const
{
    if (type == Power)
        return std::pow(base, gamma);
    // The two halves mirror each other and meet at 0.5. With gamma 2, base 0.25 gives 0.125 and
    // base 0.75 gives 0.875. A type other than Power lands here too.
    if (base < 0.5f)
        return 0.5f * std::pow(2.0f * base, gamma);
    return 1.0f - 0.5f * std::pow(std::fabs(2.0f * base - 2.0f), gamma);
}

void SpeedCurve::evaluate(float base, bool firstInStroke)
{
    // fromValue may be the larger end, and std::clamp needs its bounds in order.
    const float low = std::min(fromValue, toValue);
    const float high = std::max(fromValue, toValue);
    const float value = std::clamp(fromValue + (toValue - fromValue) * shape(base), low, high);
    // On the first evaluation prior equals the new value, so previous and current match and the
    // first stretch is constant. Later, with filter 0.25, current 2 and a new value of 4, current
    // becomes 2.5 and previous 2.
    const float prior = firstInStroke ? value : current;
    current = filter > 0.0f ? filter * value + (1.0f - filter) * prior : value;
    previous = prior;
}

void Speed::setKey(const char* key)
{
    if (key != nullptr)
        key_ = key;
    else
        key_.reset();
}

void Speed::beginStroke(uint64_t timestampUs, bool)
{
    distance_ = 0.0f;
    count_ = 0;
    lastTime_ = timestampUs;
}

void Speed::addPoint(const EngineAnimatorPoint& point)
{
    // A sample no newer than the last one carries no speed.
    if (point.timestampUs <= lastTime_)
        return;
    ++count_;
    if (count_ == 1) {
        lastX_ = point.x;
        lastY_ = point.y;
        return;
    }
    const uint64_t previousTime = lastTime_;
    lastTime_ = point.timestampUs;
    lastLength_ = std::hypot(point.x - lastX_, point.y - lastY_) * point.distanceScale;
    lastX_ = point.x;
    lastY_ = point.y;

    const bool firstSample = count_ == 2;
    SpeedCurve& speedCurve = settings.speedCurve;
    const float fromSpeed = speedCurve.fromInput;
    const float toSpeed = speedCurve.toInput;
    float base = 0.0f;
    // Nearly equal speeds would divide by almost zero below; base then stays 0.
    if (std::fabs(fromSpeed - toSpeed) >= 1e-5f) {
        const float low = std::min(fromSpeed, toSpeed);
        float high = std::max(fromSpeed, toSpeed);
        if (firstSample)
            high *= settings.startSpeedMaxCoef;
        // Moving 2 units in 0.1 ms counts as 0.5 ms, so it reads as 4000 units per second instead
        // of 20000.
        const double interval = std::max(static_cast<double>(point.timestampUs - previousTime) / 1e6,
                                         kMinimumSampleInterval);
        const float speed = static_cast<float>(lastLength_ / interval);
        // Upper bound last: a start coefficient below 1 may pull it under the lower one.
        const float clamped = std::min(std::max(speed, low), high);
        // With fromInput 0 and toInput 1000, a speed of 250 gives base 0.75.
        base = (clamped - toSpeed) / (fromSpeed - toSpeed);
    }

    // Only the curves that combinedValue will read are evaluated. In mode 0 a ratio of 1 or more
    // uses pressure alone, 0 or less uses speed alone, and a ratio between them needs both.
    // Without pressure the speed curve is used whatever the settings.
    const bool bothCurves = settings.pressureMode == 1 ||
                            (settings.pressureRatio > 0.0f && settings.pressureRatio < 1.0f);
    if (!point.hasPressure || bothCurves || settings.pressureRatio <= 0.0f)
        speedCurve.evaluate(base, firstSample);
    if (point.hasPressure && (bothCurves || settings.pressureRatio >= 1.0f))
        settings.pressureCurve.evaluate(point.pressure, firstSample);

    // Sets the stroke's opening value on the target right away. The segment has no length, so
    // distance_ does not move.
    if (firstSample)
        updateAlongSegment({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, point.hasPressure});
}

// Adds the segment's length to distance_, so call it once per segment: both updating and recording
// the same segment would count its length twice.
float Speed::combinedValue(const EngineAnimatorSegment& segment)
{
    const float q = std::clamp(segment.position, 0.0f, 1.0f);
    float value = settings.speedCurve.valueAt(q);
    float pressureValue = settings.pressureCurve.valueAt(q);
    distance_ += std::hypot(segment.endX - segment.startX, segment.endY - segment.startY);

    // Quarter-circle ease away from startValue. With startDistance 100 and distance 20, remaining
    // is 0.8 and k is 0.6, so 40% of startValue is mixed with 60% of the curve value.
    if (settings.startDistance > 0.0f && distance_ < settings.startDistance) {
        const float remaining = 1.0f - distance_ / settings.startDistance;
        const float k = std::sqrt(1.0f - remaining * remaining);
        value = settings.startValue * (1.0f - k) + value * k;
        pressureValue = settings.startValue * (1.0f - k) + pressureValue * k;
    }

    if (segment.hasPressure) {
        const float ratio = settings.pressureRatio;
        if (settings.pressureMode == 1)
            value = pressureValue * value;
        else if (ratio > 0.0f && ratio < 1.0f)
            value = static_cast<float>(double(value) * (1.0 - ratio) + double(pressureValue) * ratio);
        else if (ratio >= 1.0f)
            value = pressureValue;
    }
    return value;
}

void Speed::apply(float value, float distance) const
{
    // Only the target's own setter may write: a setter of another kind would treat the
    // target as a record it is not.
    if (speedCheckBinding(*this) != SpeedBinding::Usable || !key_)
        return;
    // Pressure products and slider scaling may reach past the property's range.
    if (value < settings.lowestValue)
        value = settings.lowestValue;
    else if (value > settings.highestValue)
        value = settings.highestValue;
    setter_({target_, key_->c_str(), value, distance});
}

void Speed::updateAlongSegment(const EngineAnimatorSegment& segment)
{
    apply(combinedValue(segment), distance_);
}

void Speed::applyMidValue()
{
    // Uses the speed curve's ends only; from 2 to 6 gives 4, which apply still limits to the
    // property's range.
    apply((settings.speedCurve.fromValue + settings.speedCurve.toValue) / 2.0f, 0.0f);
}

void Speed::recordValues(const EngineAnimatorSegment& segment, EngineAnimatorValues& values)
{
    const float value = combinedValue(segment);
    // Animators sharing a target and key share this entry, so the last one to record replaces the
    // others' value.
    values[{target_, key_.value_or(std::string())}] = {value, distance_};
}

void Speed::applyRecordedValues(const EngineAnimatorSegment&, const EngineAnimatorValues& values)
{
    const auto found = values.find({target_, key_.value_or(std::string())});
    if (found == values.end())
        return;
    float value = found->second.value;
    const float recordedDistance = found->second.distance;
    const float endDistance = settings.endDistance;
    // distance_ has moved on with the segments recorded since, so the difference is how far this
    // value lies behind the newest one. With endDistance 50 and remaining 10, e is 0.8 and k is
    // 0.6; at remaining 0 the result is exactly endValue.
    const float remaining = distance_ - recordedDistance;
    if (endDistance > 0.0f && remaining < endDistance) {
        const float e = std::min(1.0f - remaining / endDistance, 1.0f);
        const float k = std::sqrt(std::max(0.0f, 1.0f - e * e));
        value = settings.endValue * (1.0f - k) + value * k;
    }
    apply(value, recordedDistance);
}

SpeedBinding speedCheckBinding(const Speed& speed)
{
    // Must come first, since the next check calls the target.
    if (speed.target() == nullptr)
        return SpeedBinding::NoTarget;
    const EnginePropertySetter own = speed.target()->propertySetter();
    if (own == nullptr || speed.setter() == nullptr)
        return SpeedBinding::TargetWithoutSetter;
    if (speed.setter() != own)
        return SpeedBinding::SetterOfAnotherKind;
    return SpeedBinding::Usable;
}

bool speedAcceptBinding(const Speed& speed, const char* objectId)
{
    // The messages print the id with %s, which must not receive a null pointer.
    const char* id = objectId != nullptr ? objectId : "(none)";
    switch (speedCheckBinding(speed)) {
    case SpeedBinding::Usable:
        return true;
    case SpeedBinding::NoTarget:
        engineLog(2, "XML PARSER DELEGATE", "Speed object %s names no element read before it; Speed dropped.\n", id);
        break;
    case SpeedBinding::TargetWithoutSetter:
        engineLog(2, "XML PARSER DELEGATE", "Speed object %s has no animatable properties; Speed dropped.\n", id);
        break;
    case SpeedBinding::SetterOfAnotherKind:
        engineLog(2, "XML PARSER DELEGATE", "Speed object %s is bound to the setter of another kind; Speed dropped.\n", id);
        break;
    }
    return false;
}

EngineAnimator* speedCreate()
{
    return new (std::nothrow) Speed();
}

void speedFree(EngineElement* element)
{
    delete static_cast<Speed*>(element);
}
