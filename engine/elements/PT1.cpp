#include "engine/elements/PT1.h"

#include "engine/elements/ElementCanvasAccess.h"

#include <algorithm>
#include <cmath>
#include <new>

void PT1::beginStroke(uint64_t timestampUs)
{
    minTimeConstant_ = elementCanvasFloatSetting(canvas(), "PT1MinTimeConstant", 0.03f);
    maxTimeConstant_ = elementCanvasFloatSetting(canvas(), "PT1MaxTimeConstant", 0.4f);
    minSpeed_ = elementCanvasFloatSetting(canvas(), "PT1MinSpeed", 0.0f);
    maxSpeed_ = elementCanvasFloatSetting(canvas(), "PT1MaxSpeed", 1000.0f);
    first_ = true;
    lastTime_ = timestampUs;
}

void PT1::filter(const EngineFloatList& input, EngineFloatList& output, uint64_t timestampUs)
{
    // A clock that steps back counts as no time passing.
    const uint64_t elapsedUs = timestampUs > lastTime_ ? timestampUs - lastTime_ : 0;
    lastTime_ = timestampUs;
    const size_t points = input.size() / 2;
    if (points == 0)
        return;
    // The batch shares the time since the last call evenly.
    const double elapsed = std::max(static_cast<double>(elapsedUs) / 1e6, kMinimumSampleInterval);
    const double dt = elapsed / static_cast<double>(points);
    for (size_t i = 0; i < points; ++i) {
        step(input[2 * i], input[2 * i + 1], dt);
        output.push_back(outputX_);
        output.push_back(outputY_);
    }
}

double PT1::adaptiveTimeConstant(double speed) const
{
    const double low = std::min(minSpeed_, maxSpeed_);
    const double high = std::max(minSpeed_, maxSpeed_);
    // Fraction of the way from the slow end to the fast end of the speed range. An empty
    // range is a threshold: at or above it the pen is fast.
    double fraction;
    if (high - low > 0.0)
        fraction = (std::clamp(speed, low, high) - low) / (high - low);
    else
        fraction = speed >= high ? 1.0 : 0.0;
    return fraction * minTimeConstant_ + (1.0 - fraction) * maxTimeConstant_;
}

void PT1::step(float x, float y, double dt)
{
    if (first_) {
        outputX_ = x;
        outputY_ = y;
        lastInputX_ = x;
        lastInputY_ = y;
        first_ = false;
        return;
    }
    double timeConstant = minTimeConstant_;
    if (elementCanvasBoolSetting(canvas(), "PT1Adaptive", true)) {
        const double distance = std::hypot(double(x) - lastInputX_, double(y) - lastInputY_);
        timeConstant = adaptiveTimeConstant(distance / dt);
    }
    timeConstant_ = static_cast<float>(timeConstant);
    const double a = timeConstant_ > 0.001f ? std::exp(-dt / timeConstant_) : 0.0;
    outputX_ = static_cast<float>(x + (double(outputX_) - x) * a);
    outputY_ = static_cast<float>(y + (double(outputY_) - y) * a);
    lastInputX_ = x;
    lastInputY_ = y;
}

EngineFilter* pt1Create()
{
    return new (std::nothrow) PT1();
}

void pt1Free(EngineElement* element)
{
    delete static_cast<PT1*>(element);
}
