#pragma once
// Fill and cut tools: their strokes draw the canvas's lasso (one outline per symmetry copy
// for a fill tool, one for a cut tool) and apply it at the stroke's end; their taps put a
// floating sticker down, flood-fill, or lift the layer into a sticker.

struct EnginePreset;
struct EngineTouchEvent;

// A fresh lasso for the current preset's stroke.
void presetBeginLasso(EnginePreset* preset);
// Adds the preset's new points (canvas units) to the lasso as view pixels, with their
// symmetric copies; the final point of an ended stroke closes it. Keeps only the last point.
void presetExtendLasso(EnginePreset* preset, bool ending);
// Cuts (reporting the new sticker) or fills the closed lasso, then frees it.
void presetApplyLasso(EnginePreset* preset);
// The tap of a fill or cut tool at a view point.
void presetTapSelection(EnginePreset* preset, const EngineTouchEvent* point);
