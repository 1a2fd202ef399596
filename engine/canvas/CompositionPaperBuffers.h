#pragma once

#include <cstdint>

// The paper's two buffers between compositions.
//
// Composition draws the paper's dirty rectangle by bouncing between its two buffers, so
// before it starts both must hold the picture everywhere outside that rectangle; after
// it, only the current buffer holds the new pixels inside it. Rather than copying the
// current buffer over the other after every composition (a draw over the rectangle, the
// whole paper on a full redraw), the canvas remembers where the other buffer is stale
// and brings it up to date only when a later composition would otherwise leave stale
// pixels outside its rectangle. A full redraw, which rewrites everything, copies nothing.
struct EngineCanvas;

// A box of paper pixels, rows counted from the bottom as GL counts them; w or h ≤ 0 is none.
struct CompositionBox {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// The paper box the coming composition draws: the scissor box when one is set, clipped to
// the paper, else the whole paper.
CompositionBox compositionPaperDrawBox(const EngineCanvas* canvas);
// Before composing `box` into the paper: copies the stale part of the other buffer from
// the current one unless the box covers it. The caller holds the canvas's GL context;
// the scissor box is restored.
void compositionPaperPrepare(EngineCanvas* canvas, const CompositionBox& box);
// After composing `box`: the other buffer may now differ from the current one there.
void compositionPaperComposed(EngineCanvas* canvas, const CompositionBox& box);
// The other buffer was used for something else (its pixels are gone everywhere).
void compositionPaperOtherBufferLost(EngineCanvas* canvas);
// Both buffers hold the same pixels (a new paper).
void compositionPaperBuffersMatch(EngineCanvas* canvas);
