#pragma once

// The filter family: smooths stroke points before they are cut into segments. Points
// travel as flat lists of floats, x and y alternating, in canvas units. A filter appends
// its output points to the output list and never changes the input.

#include "engine/elements/EngineElement.h"

#include <cstdint>
#include <vector>

using EngineFloatList = std::vector<float>;

class EngineFilter : public EngineElement {
public:
    // Starts a stroke; timestamp of its first point in microseconds.
    virtual void beginStroke(uint64_t timestampUs) {}
    // One batch of new points; timestamp of the newest one in microseconds.
    virtual void filter(const EngineFloatList& input, EngineFloatList& output, uint64_t timestampUs) = 0;
    virtual void endStroke() {}
};

using EngineFilterCreate = EngineFilter* (*)();
