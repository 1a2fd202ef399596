#pragma once

// Undoable edits of one engine layer: its fields and its pixels. Each edit registers its
// inverse through the canvas's undo callback (the one road every engine edit takes to
// the document's undo manager), and performing that inverse registers the redo the
// same way. Call under the engine lock, with the canvas's drawable bound for pixels.
//
// These stand in for the engine's own undoable layer edits until it offers them; the
// action names are the engine's.

#include <cstdint>

struct EngineCanvas;

namespace lumigra {

// Field codes as the layer-field callback reports them (1 mode, 4 opacity, 5 hidden,
// 7 alpha lock, 8 grouped). Opacity is 0–1.
void canvasSetLayerFieldWithUndo(EngineCanvas* canvas, uint32_t index, int field, float value);
// Keeps the pixels the rectangle (buffer pixels, rows in memory order) holds now, so
// undo puts them back ("Set layer").
void canvasRegisterLayerPixelsUndo(EngineCanvas* canvas, uint32_t index, int x, int y, int width, int height);
// Clears the layer after registering its pixels for undo.
void canvasClearLayerWithUndo(EngineCanvas* canvas, uint32_t index);

}  // namespace lumigra
