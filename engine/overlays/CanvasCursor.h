#pragma once

// The canvas's one cursor as the interaction states use it: a tool cursor for the zoom
// and hand modes, a brush cursor for the hover state. Each marks nothing dirty: the
// cursor is drawn over the paper every frame. Callers hold the engine lock.

#include <cstdint>

struct EngineCanvas;
struct EngineCursor;

// Frees the canvas's cursor and makes a new one of the mode at the canvas scale.
EngineCursor* canvasReplaceCursor(EngineCanvas* canvas, uint32_t mode);
void canvasFreeCursor(EngineCanvas* canvas);
// Only when the canvas's cursor has that mode (the hover state leaves a tool's cursor).
void canvasFreeCursorOfMode(EngineCanvas* canvas, uint32_t mode);
void canvasMoveCursor(EngineCanvas* canvas, float x, float y);
