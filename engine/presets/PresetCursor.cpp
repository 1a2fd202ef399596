#include "engine/presets/PresetCursor.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/overlays/Cursor.h"
#include "engine/presets/PresetStroke.h"

void presetUpdateCursor(EnginePreset* preset) {
    if (!preset || !preset->canvas || !preset->canvas->cursor) return;
    EngineCanvas* canvas = preset->canvas;
    // The cursor measures in paper pixels at view scale 1: half the dab's width.
    cursorSetSize(canvas->cursor, presetGetBrushDisplayWidth(preset, true) * canvas->scale / 2);
    cursorSetTip(canvas->cursor, presetGetBrush(preset));
    cursorUpdateOrientation(canvas->cursor, nullptr, presetGetBrush(preset));
}

void presetSetCursorAt(EnginePreset* preset, const EngineTouchEvent* point) {
    if (!preset || !preset->canvas || !preset->canvas->cursor) return;
    cursorUpdateOrientation(preset->canvas->cursor, point, presetGetBrush(preset));
}
