#pragma once
// The canvas's floating sticker and the lasso cut and lift that make one. Placements are in
// view pixels; rectangles handed back are paper pixels, top-down. All take the engine lock;
// those touching GL run synchronized.

#include <cstdint>

struct EngineCanvas;
struct EngineSticker;

bool canvasHasSticker(EngineCanvas* canvas);
EngineSticker* canvasGetSticker(EngineCanvas* canvas);

// Merges a floating sticker first, then makes a new one of the host's pixels (top row first)
// and fits it to the paper. None for pixels the sticker cannot take.
EngineSticker* canvasCreateSticker(EngineCanvas* canvas, uint32_t width, uint32_t height, uint32_t format,
                                   const uint8_t* pixels, bool copyable, bool autorotate);
void canvasSetStickerTransform(EngineCanvas* canvas, float cx, float cy, float w, float h, float rotation);
// Shows the sticker on the paper's centre, turned with it, as large as the paper holds.
void canvasFitSticker(EngineCanvas* canvas);
// Tinted stickers take the stylus tool's colour (else the finger tool's).
void canvasSetStickerTinted(EngineCanvas* canvas, bool tinted);
// A copy of the sticker into the current layer, as one undo group with its placement.
void canvasStampSticker(EngineCanvas* canvas);
// Stamps the sticker (its pixels' undo still registered) and lets it go.
void canvasMergeSticker(EngineCanvas* canvas);
// Lets the sticker go without stamping it or registering anything.
void canvasRemoveSticker(EngineCanvas* canvas);

// Cuts the lasso's content out of the current layer into a floating sticker shown over the
// pixels it came from; reports the pixels through layerWasCut. None without a lasso or
// current layer, or when the lasso misses the layer.
EngineSticker* canvasCutSelection(EngineCanvas* canvas);
// Lifts every pixel of the current layer with some alpha into a floating sticker; none for
// a layer without any (no undo group is left open).
EngineSticker* canvasLiftLayerToSticker(EngineCanvas* canvas);

// The sticker's view placement, as the view operations and the sticker gestures move it.
void canvasReadStickerTransform(EngineCanvas* canvas, float centre[2], float size[2], float* rotation);
void canvasWriteStickerTransform(EngineCanvas* canvas, const float centre[2], const float size[2], float rotation);

// The callbacks the tools and the undo commands report stickers through (slots 15, 16).
void canvasReportStickerCreated(EngineCanvas* canvas, EngineSticker* sticker, bool allowPatternCreation);
void canvasReportStickerDeleted(EngineCanvas* canvas, EngineSticker* sticker);

// Stamps the floating sticker into the current layer: with grouping, its placement's undo
// and the pixels' undo form one group; without, only the pixels' undo is registered.
void stickerStampIntoCurrentLayer(EngineCanvas* canvas, bool grouping);
