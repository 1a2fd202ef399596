#pragma once
// Drawing the lasso: its fill (the tessellated outline in the selection's grey level) and
// its outline with animated marching ants, both placed by the selection's transform, into
// whatever framebuffer is bound. Callers hold the engine lock with the GL context current.
// Viewport rectangles are (x, y, w, h) in the target's coordinates with y pointing down.

#include <cstdint>
#include <functional>

struct EngineSelection;

enum : uint32_t { kSelectionDrawFill = 1, kSelectionDrawOutline = 2 };

void selectionSetCenter(EngineSelection* selection, float x, float y);
void selectionGetCenter(const EngineSelection* selection, float* x, float* y);
void selectionSetScale(EngineSelection* selection, float x, float y);
void selectionGetScale(const EngineSelection* selection, float* x, float* y);
// Stored in [0, 2π).
void selectionSetRotation(EngineSelection* selection, float radians);
float selectionGetRotation(const EngineSelection* selection);
// The marching ants' phase: the canvas clock in seconds.
void selectionSetDashPhase(EngineSelection* selection, float phase);

void selectionDraw(EngineSelection* selection, uint32_t flags, float x, float y, float w, float h);
// With the jitter flag set: eight additive passes at one eighth alpha, each with the
// viewport moved by a sub-pixel offset, so the fill comes out antialiased. Without it,
// selectionDraw. Leaves the blend at (one, one minus source alpha).
void selectionDrawJittered(EngineSelection* selection, uint32_t flags, float x, float y, float w, float h);
// The box (x, y, w, h in the target's coordinates) that drawing the outline can touch,
// jitter and line width included; false when there is no outline to draw.
bool selectionGetOutlineBounds(const EngineSelection* selection, float out[4]);

// Every point of every path, placed by the selection's transform, in path order with the
// marks of pathEnumerate (first, inner, last).
using EngineSelectionPointVisitor = std::function<void(int mark, float x, float y)>;
void selectionTransformPoints(EngineSelection* selection, const EngineSelectionPointVisitor& visitor);

// The programs the drawing takes on first use; selectionFree gives them back.
void selectionReleasePrograms(EngineSelection* selection);
