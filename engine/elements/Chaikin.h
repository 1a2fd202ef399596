#pragma once

// Corner cutting: every new point yields up to four points on the quadratic curve
// through the last three input points, so a polyline of pen samples comes out rounded.

#include "engine/elements/EngineFilter.h"

#include <array>

class Chaikin final : public EngineFilter {
public:
    void beginStroke(uint64_t timestampUs) override;
    void filter(const EngineFloatList& input, EngineFloatList& output, uint64_t timestampUs) override;
    void endStroke() override;

private:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    void addPoint(Point point, EngineFloatList& output);

    // Only the last three points of the stroke matter; count says how many of the
    // stroke's points were seen (capped at 3).
    std::array<Point, 3> history_{};
    int count_ = 0;
};

EngineFilter* chaikinCreate();
void chaikinFree(EngineElement* element);
