#pragma once

#include <cstdint>

// Undo commands. The engine keeps no undo stack: every undoable edit hands the host an
// EngineUndoCommand through its registerUndo callback. Performing a command restores
// the old state and registers its own inverse the same way, so the host's manager gets
// the redo for free. Commands that belong together are bracketed by the host's
// beginUndoGrouping/endUndoGrouping. Pixel states are kept in cache blocks.
//
// Without a registerUndo callback the edits still happen and nothing is registered.
// Layer indexes are list positions, bottom first; an index past the end finds no layer
// and changes nothing. Pixel rectangles are in layer pixels with rows counted from the
// bottom, as GL keeps them.
struct EngineCanvas;

// Command names, the titles the host shows.
inline constexpr const char* kUndoCreateLayer = "Create layer";
inline constexpr const char* kUndoDeleteLayer = "Delete layer";
inline constexpr const char* kUndoMoveLayer = "Move layer";
inline constexpr const char* kUndoSetLayer = "Set layer";
inline constexpr const char* kUndoSetLayerHidden = "Set layer hidden";
inline constexpr const char* kUndoSetLayerCompositingMode = "Set layer compositing mode";
inline constexpr const char* kUndoSetLayerOpacity = "Set layer opacity";
inline constexpr const char* kUndoSetLayerAlphaLocked = "Set layer alpha locked";
inline constexpr const char* kUndoSetLayerGrouped = "Set layer grouped";
inline constexpr const char* kUndoSetColorMap = "Set color map";
inline constexpr const char* kUndoAddSticker = "Add sticker";
inline constexpr const char* kUndoRemoveSticker = "Remove sticker";
inline constexpr const char* kUndoTransformSticker = "Transform sticker";
inline constexpr const char* kUndoSetGuides = "Set guides";
inline constexpr const char* kUndoSetGuidesScale = "Set guides scale";
inline constexpr const char* kUndoShowHideGuides = "Show/Hide guides";

// Layer list edits: each registers its inverse, then performs the edit.
void canvasCreateLayerWithUndo(EngineCanvas* canvas, uint32_t index);
void canvasDeleteLayerWithUndo(EngineCanvas* canvas, uint32_t index);
void canvasClearLayerWithUndo(EngineCanvas* canvas, uint32_t index);
void canvasMoveLayerWithUndo(EngineCanvas* canvas, uint32_t from, uint32_t to);
void canvasCopyLayerWithUndo(EngineCanvas* canvas, uint32_t from, uint32_t to);
void canvasMergeLayersWithUndo(EngineCanvas* canvas, uint32_t from, uint32_t to);
// Merges the clipping group that index belongs to into its base layer.
void canvasMergeLayerGroupWithUndo(EngineCanvas* canvas, uint32_t index);

// Layer properties: each registers the old value, then sets the new one.
void canvasSetLayerHiddenWithUndo(EngineCanvas* canvas, uint32_t index, bool hidden);
void canvasSetLayerCompositingModeWithUndo(EngineCanvas* canvas, uint32_t index, uint32_t mode);
void canvasSetLayerOpacityWithUndo(EngineCanvas* canvas, uint32_t index, float opacity);
void canvasSetLayerAlphaLockedWithUndo(EngineCanvas* canvas, uint32_t index, bool locked);
void canvasSetLayerGroupedWithUndo(EngineCanvas* canvas, uint32_t index, bool grouped);

// "Set layer": snapshots a rectangle of a layer (rows bottom-up) and registers its
// restore; changes nothing. A negative index names a layer of the wet stroke pass. The
// rectangle is clipped to the layer; a negative width or height stores no pixels.
void canvasRegisterLayerPixelsUndo(EngineCanvas* canvas, int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
// The layer's pixels and every property, as one undoable state.
void canvasRegisterLayerStateUndo(EngineCanvas* canvas, uint32_t index);
// The group that brings a deleted layer back: its state and its re-creation.
void canvasRegisterDeleteLayerUndo(EngineCanvas* canvas, uint32_t index);
// "Set color map": when the colour map has paint or changes, its committed state.
void canvasRegisterColorMapUndo(EngineCanvas* canvas);

// The floating sticker. Its placement is kept relative to the paper, so an undo after the
// view moved puts it back on the same paper pixels.
// "Add sticker" (its undo removes the floating sticker), then the sticker of the host's pixels.
void canvasAddStickerWithUndo(EngineCanvas* canvas, uint32_t width, uint32_t height, uint32_t format,
                              const uint8_t* pixels, bool copyable, bool autorotate);
// "Remove sticker" with the sticker's state, then lets it go without stamping it.
void canvasRemoveStickerWithUndo(EngineCanvas* canvas);
void canvasRegisterAddStickerUndo(EngineCanvas* canvas);
// Takes the sticker's pixel copy over into the command.
void canvasRegisterRemoveStickerUndo(EngineCanvas* canvas);
void canvasRegisterTransformStickerUndo(EngineCanvas* canvas);
// Puts the floating sticker down. One that was cut or lifted and not changed since is
// rolled back through the host (its cut undone, the layer as it was), but only while the
// cut is still the newest thing registered; otherwise it is stamped into the current layer
// with "Remove sticker" in one undo group.
void canvasPutDownSticker(EngineCanvas* canvas);

// Guides overlay: each registers the current value, then sets the new one.
void canvasSetGuidesTextureWithUndo(EngineCanvas* canvas, const char* name);
void canvasSetGuidesScaleWithUndo(EngineCanvas* canvas, float scale);
void canvasSetGuidesHiddenWithUndo(EngineCanvas* canvas, bool hidden);

// Stores the canvas in a command argument's first field (a host replaying commands on a
// new canvas).
void undoSetCanvas(void* argument, EngineCanvas* canvas);
