#pragma once

#include "engine/canvas/EngineStrokePass.h"

#include <cstdint>

// The stroke passes: where a stroke in progress paints and how it is merged into the
// current layer. Type 0 is the empty pass, 1 the override-draw pass (the host paints
// into the stroke layer), 2 the plain pass (one stroke layer), 3 the alpha pass (with
// an alpha coverage layer), 5 the wet pass (wet paint that stays open until dried).
//
// Pass layers are one-buffer RGBA layers of the current layer's size and scale; the
// stroke layer's backdrop is the current layer, the preview layer's the paper layer,
// and the composition shows the preview layer in place of the current layer.

struct EngineLayer;

// A plain pass for type 2 or 4, an alpha pass for 3, a wet pass for 5, the empty pass
// for anything else. beginFlag (1 for a tap) is handed to the brush's alpha-mode query.
EngineStrokePass* strokePassCreate(int32_t type, uint8_t beginFlag);
EngineStrokePass* strokePassCreateOverride(int32_t compositingMode, float opacity);

// The layers the wet-pass undo commands snapshot: override pass, index 0 → its stroke
// layer; wet pass, −2 → the wet base layer, −1 → the alpha layer while a merge is
// pending, else (the merge becomes pending when flag is 0) the alpha layer for flag 0
// and the wet alpha layer otherwise. None for anything else.
EngineLayer* strokePassGetLayer(EngineStrokePass* pass, int32_t index, uint8_t flag);

// Whether a wet pass still has a merge of its alpha layer pending.
bool strokePassHasPendingMerge(const EngineStrokePass* pass);

// Clips layer by the ruler mask: nothing without a mask (or, with scissorToDirty,
// without a canvas dirty rectangle of positive size, which then bounds the clip).
void canvasClipByRulerMask(EngineCanvas* canvas, EngineLayer* rulerMask, EngineLayer* layer, bool scissorToDirty);

// A commit rectangle in layer pixels: x from the left, y counted in GL rows from the
// bottom (the "Set layer" undo and the GL scissor box use this orientation).
struct StrokePassPixelRect {
    int32_t x = 0, y = 0, w = -1, h = -1;
    bool empty() const { return w <= 0 || h <= 0; }
};

// The commit rectangle for (x, y, w, h) in canvas points, top-down: scaled by the
// canvas scale (left and top rounded down less one pixel, width and height rounded up
// plus two), clipped to the layer, then turned into bottom-up rows. An empty result is (0, 0, −1, −1).
StrokePassPixelRect strokePassCommitRect(const EngineLayer* layer, float scale, float x, float y, float w, float h);
