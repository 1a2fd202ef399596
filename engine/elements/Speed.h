#pragma once

// Maps the pen's speed and pressure through two curves onto one numeric property of one
// target element, with quarter-circle eases over the first and the last stretch of the
// stroke.

#include "engine/elements/EngineAnimator.h"

#include <limits>
#include <optional>
#include <string>

// One response curve: a base in [0, 1] is shaped (power or S-curve), mapped onto
// [fromValue, toValue] and low-pass filtered from one evaluation to the next.
struct SpeedCurve {
    enum Type : int32_t { Power = 0, SCurve = 1 };

    float fromValue = 0.0f;
    float toValue = 1.0f;
    float fromInput = 0.0f; // speeds: fromInput maps to base 1
    float toInput = 1.0f;   // and toInput to base 0
    float filter = 1.0f;    // weight of a new value; at or below 0 no filtering
    float previous = 0.0f;  // filtered value before the last evaluation
    float current = 0.0f;   // filtered value
    float gamma = 1.0f;
    int32_t type = SCurve;

    // Documents may give the filter as a damping d instead: filter = d / 240.
    static constexpr float filterFromDamping(float damping) { return damping / 240.0f; }

    float shape(float base) const;
    // The first evaluation of a stroke is taken unfiltered.
    void evaluate(float base, bool firstInStroke);
    // Linear between previous and current at q in [0, 1].
    float valueAt(float q) const { return previous + q * (current - previous); }
};

struct SpeedSettings {
    float startValue = 0.0f;
    float startDistance = 0.0f;
    float endValue = 0.0f;
    float endDistance = 0.0f;
    float startSpeedMaxCoef = 1.0f;
    float pressureRatio = 1.0f;
    int32_t pressureMode = 0; // 1: the speed value times the pressure value
    // The range the target property can take; every value applied is kept inside it.
    float lowestValue = -std::numeric_limits<float>::infinity();
    float highestValue = std::numeric_limits<float>::infinity();
    SpeedCurve speedCurve;
    SpeedCurve pressureCurve; // its input is the pressure itself; fromInput/toInput unused
};

class Speed final : public EngineAnimator {
public:
    // Speeds below this interval between samples count as this long, so the first
    // samples of a stroke never divide by a zero or tiny interval.
    static constexpr double kMinimumSampleInterval = 0.0005; // seconds

    SpeedSettings settings;

    void setTargetObject(EngineElement* target) override { target_ = target; }
    void setTargetSetter(EnginePropertySetter setter) override { setter_ = setter; }
    void setKey(const char* key) override;
    void setFromValue(float value) override { settings.speedCurve.fromValue = value; }
    void setToValue(float value) override { settings.speedCurve.toValue = value; }
    void setCurveGamma(float gamma) override { settings.speedCurve.gamma = gamma; }
    void setCurveType(int type) override { settings.speedCurve.type = type; }

    void beginStroke(uint64_t timestampUs, bool pencil) override;
    void addPoint(const EngineAnimatorPoint& point) override;
    void updateAlongSegment(const EngineAnimatorSegment& segment) override;
    void applyMidValue() override;
    void recordValues(const EngineAnimatorSegment& segment, EngineAnimatorValues& values) override;
    void applyRecordedValues(const EngineAnimatorSegment& segment, const EngineAnimatorValues& values) override;
    float endDistance() const override { return settings.endDistance; }

    EngineElement* target() const { return target_; }
    EnginePropertySetter setter() const { return setter_; }
    const std::optional<std::string>& key() const { return key_; }
    float distance() const { return distance_; }
    float lastLength() const { return lastLength_; }
    int32_t count() const { return count_; }

private:
    float combinedValue(const EngineAnimatorSegment& segment);
    void apply(float value, float distance) const;

    EngineElement* target_ = nullptr;
    EnginePropertySetter setter_ = nullptr;
    std::optional<std::string> key_;
    float lastLength_ = 0.0f;
    float distance_ = 0.0f;
    int32_t count_ = 0;
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;
    uint64_t lastTime_ = 0;
};

EngineAnimator* speedCreate();
void speedFree(EngineElement* element);

// Why a Speed would set nothing: no target, a target without a property setter, or a
// setter that is not the target's own (it would write into a record of another kind).
enum class SpeedBinding { Usable, NoTarget, TargetWithoutSetter, SetterOfAnotherKind };
SpeedBinding speedCheckBinding(const Speed& speed);

// For the preset reader: true when the Speed can change its target. Otherwise logs a
// warning naming the "object" id and the reason, and the reader drops the Speed.
bool speedAcceptBinding(const Speed& speed, const char* objectId);
