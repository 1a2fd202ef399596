#pragma once

// The fill contour: a fill tool names a second preset (its contour path) that strokes
// the lasso's outline, so a filled area gets a drawn edge. Callers hold the engine lock
// with the canvas's GL context current, and the lasso placed on paper pixels (as the
// selection mask rendering leaves it).

#include <cstdint>

struct EnginePreset;
struct EngineLayer;

// One point of the lasso walk: phase 0 begins, 1 moves and 2 ends a stroke of the
// contour preset at (x, y) in paper pixels, delivered as a finger touch of its canvas at
// the timestamp (microseconds). The walk gives its points a steady 60 Hz clock: with no
// time passing between samples, speed-driven widths and opacities would never be set.
struct EngineContourPoint {
    EnginePreset* contour = nullptr;
    int32_t phase = 0;
    float x = 0, y = 0;
    uint64_t timestamp = 0;
};
void presetContourPoint(const EngineContourPoint& point);

// Strokes the canvas's lasso with the preset's contour preset into layer. out (when
// given) receives the drawn area in paper pixels, clipped to the paper, or
// (0, 0, −1, −1) when nothing was drawn: no lasso, no contour path, a contour preset
// that does not load.
void presetDrawContour(EnginePreset* preset, EngineLayer* layer, float out[4]);
