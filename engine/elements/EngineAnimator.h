#pragma once

// The animator family: changes properties of a preset's elements while a stroke is
// drawn. The preset calls addPoint for every input point and one segment operation for
// every segment before the brush draws it; an animator writes through its target's
// property setter.

#include "engine/elements/EngineElement.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct EngineAnimatorPoint {
    float x = 0.0f; // canvas units
    float y = 0.0f;
    uint64_t timestampUs = 0;
    float pressure = 0.0f; // 0–1, after the pressure ramp
    float distanceScale = 1.0f;
    bool hasPressure = false;
};

struct EngineAnimatorSegment {
    float position = 0.0f; // 0–1 along the part of the stroke being drawn
    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    bool hasPressure = false;
};

// What delayed rendering records per segment: for each animated (target, key), the
// value and the stroke distance it belongs to. Several animators share one map.
struct EngineRecordedValue {
    float value = 0.0f;
    float distance = 0.0f;
};
using EngineAnimatorValues = std::map<std::pair<const EngineElement*, std::string>, EngineRecordedValue>;

class EngineAnimator : public EngineElement {
public:
    virtual void setTargetObject(EngineElement* target) {}
    virtual void setTargetSetter(EnginePropertySetter setter) {}
    virtual void setKey(const char* key) {}
    virtual void setFromValue(float value) {}
    virtual void setToValue(float value) {}
    virtual void setCurveGamma(float gamma) {}
    virtual void setCurveType(int type) {}

    virtual void beginStroke(uint64_t timestampUs, bool pencil) {}
    virtual void addPoint(const EngineAnimatorPoint& point) {}
    virtual void updateAlongSegment(const EngineAnimatorSegment& segment) {}
    // A tap: every animated property gets the middle of its range.
    virtual void applyMidValue() {}
    virtual void recordValues(const EngineAnimatorSegment& segment, EngineAnimatorValues& values) {}
    virtual void applyRecordedValues(const EngineAnimatorSegment& segment, const EngineAnimatorValues& values) {}
    virtual void endStroke() {}

    // The stretch before the end of a stroke over which the animator eases out; above 0
    // the preset renders with a delay.
    virtual float endDistance() const { return 0.0f; }
};

using EngineAnimatorCreate = EngineAnimator* (*)();
