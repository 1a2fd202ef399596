#pragma once

// First-order lag: each output moves from the previous output toward the new input by
// a factor e^(-dt/T). With the canvas setting "PT1Adaptive" on, the time constant T
// follows the pen's speed: a slow pen is smoothed with the long constant, a fast pen
// follows with the short one.

#include "engine/elements/EngineFilter.h"

class PT1 final : public EngineFilter {
public:
    // Intervals below this count as this long when the filter estimates the pen's speed,
    // so a batch arriving at (almost) the same time as the previous one neither divides
    // by zero nor reads as an absurd speed.
    static constexpr double kMinimumSampleInterval = 0.0005; // seconds

    void beginStroke(uint64_t timestampUs) override;
    void filter(const EngineFloatList& input, EngineFloatList& output, uint64_t timestampUs) override;

    float timeConstant() const { return timeConstant_; }

private:
    void step(float x, float y, double dt);
    double adaptiveTimeConstant(double speed) const;

    bool first_ = true;
    float outputX_ = 0.0f;
    float outputY_ = 0.0f;
    float lastInputX_ = 0.0f;
    float lastInputY_ = 0.0f;
    float timeConstant_ = 0.03f;
    uint64_t lastTime_ = 0;
    float minTimeConstant_ = 0.03f;
    float maxTimeConstant_ = 0.4f;
    float minSpeed_ = 0.0f;
    float maxSpeed_ = 1000.0f;
};

EngineFilter* pt1Create();
void pt1Free(EngineElement* element);
