#pragma once

#include <cstdint>

// Composition of runs of plain layers in one pass each. A plain layer covers the paper
// one to one in normal, multiply or screen mode, with no grain, mask, alpha layer or
// special blending; as many of them as the GL has texture units for (one holds the
// backdrop), up to kCompositionBatchMaximum, go through one draw that reads each layer
// and the backdrop once, instead of one draw and one framebuffer switch per layer. The
// result is byte for byte what drawing them one by one gives.
struct EngineCanvas;
struct EngineLayer;

inline constexpr int kCompositionBatchMaximum = 15;

// Whether batches may be drawn on this canvas: batching is on and a batch has been
// found to match layer-by-layer composition on its GL (checked once, on first use).
bool compositionBatchingVerified(EngineCanvas* canvas);
// How many layers one batch may hold on this canvas's GL (known once verified).
int compositionBatchLength(const EngineCanvas* canvas);
bool compositionIsPlainLayer(const EngineLayer* layer, const EngineLayer* target);
// Draws the layers, bottom first, over the backdrop's current buffer into the target's
// other one, inside whatever scissor box is set; with swapFirst the target's buffers are
// swapped first (the backdrop is then the target's newest pixels). With no backdrop the
// layers start from the target's paper colour, as if it had just been cleared. Answers false, having
// drawn nothing, when no batch program could be built.
bool compositionDrawBatch(EngineCanvas* canvas, EngineLayer* target, EngineLayer* backdrop, bool swapFirst,
                          EngineLayer* const* layers, int count);
// Whether a target just cleared could instead be left alone and a batch started from its
// paper colour (compositionDrawBatch with no backdrop): plain paper colour, no paper
// texture or alpha layer, and every channel 0 or 1, which a texture read gives back
// exactly. That saves the clear and one texture read per pixel.
bool compositionCanStartFromPaperColor(const EngineLayer* target);
// Releases the canvas's batch programs; the caller holds the canvas's GL context.
void compositionReleasePrograms(EngineCanvas* canvas);
// Batching is on by default; off, every layer is drawn on its own (for comparisons).
void compositionSetBatching(bool enabled);
bool compositionBatching();
