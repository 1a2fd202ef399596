#pragma once
// Painting the tool's colour or pattern through a mask: the closed lasso (fill tool stroke)
// and the bucket fill (fill tool tap). Both commit into the current layer with one "Set
// layer" undo for the rectangle they touch.

#include <cstdint>

struct EngineCanvas;
struct EngineLayer;
struct EnginePreset;

// The bucket fill's mask: a one-buffer RGBA layer of the layer's size and scale, opaque
// white where the region around (x, y) (GL rows, bottom-up) is filled. rect (x, y, w, h in
// GL rows) receives the filled box, transparent whether the seed pixel was transparent. An
// empty layer fills whole.
EngineLayer* layerFloodFill(EngineLayer* layer, int32_t x, int32_t y, float* rect, int* transparent);

// Binds target and draws a paper-size mask (or any layer of target's size) over all of it
// with the mask's own program, blending and colour.
void layerDrawMaskOver(EngineLayer* target, EngineLayer* mask);

// Fills the closed lasso with the active tool (else the stylus tool, else the finger tool).
void canvasFillSelection(EngineCanvas* canvas);
// Flood fill from (x, y) in paper pixels, top-down, with the active tool (else the stylus,
// else the finger tool). Without a current layer or a tool nothing happens.
void canvasFloodFill(EngineCanvas* canvas, float x, float y);

// Paints the tool's fill through mask into the current layer within a rectangle of GL rows,
// with the tool's darkened edges when asked. The caller adds the rectangle to the dirty
// rectangle.
void canvasCommitFillMask(EngineCanvas* canvas, EnginePreset* tool, EngineLayer* mask, int32_t x, int32_t y,
                          int32_t w, int32_t h, bool darkenEdges);
