#pragma once

// What a stroke point goes through before a tool sees it: the grid ruler snaps it and
// the host's rulers may move it; tools then multiply points and dabs by the symmetry
// mode, and a pattern-editing canvas wraps dabs that cross the paper's edge.

#include <cstdint>

struct EngineCanvas;
struct EngineTouchEvent;
struct EngineBrushStamp;

// Adjusts the event's x, y (view pixels) in place.
void canvasApplyStrokeConstraints(EngineCanvas* canvas, EngineTouchEvent* event);
void canvasSnapToGrid(EngineCanvas* canvas, EngineTouchEvent* event);

// 1 for mode 0, else 2 × mode.
int canvasGetSymmetryCount(EngineCanvas* canvas);
constexpr int kSymmetryMaxCopies = 8;
// Copies of a point in canvas units; points receives 2 × count floats (room for
// kSymmetryMaxCopies copies).
void canvasGetSymmetricPoints(EngineCanvas* canvas, float x, float y, float* points, int* count);
// Copies of a dab (and, in a pattern-editing canvas, their wrapped duplicates); dabs
// has room for kBrushMaxStampCopies.
void canvasGetSymmetricDabs(EngineCanvas* canvas, const EngineBrushStamp& dab, EngineBrushStamp* dabs, int* count);
// Points the brushes' symmetry hook at canvasGetSymmetricDabs.
void canvasInstallSymmetricDabs();
