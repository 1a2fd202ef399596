#pragma once

// Undoable edits of one engine layer's fields by their field code (1 mode, 4 opacity,
// 5 hidden, 7 alpha lock, 8 grouped; opacity 0–1), through the engine's own undoable
// setters. Pixel edits use the engine's "Set layer" command directly
// (engine/undo/EngineUndo.h), so every layer edit takes one undo road. Call under the
// engine lock.

#include <cstdint>

struct EngineCanvas;

namespace lumigra {

void canvasSetLayerFieldWithUndo(EngineCanvas* canvas, uint32_t index, int field, float value);

}  // namespace lumigra
