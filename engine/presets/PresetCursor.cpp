#include "engine/presets/PresetCursor.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/overlays/Cursor.h"
#include "engine/presets/PresetStroke.h"

namespace {

// The cursor measures in paper pixels at view scale 1: half the dab's width. The tip
// only loads when its name changed.
void shapeCursor(EnginePreset* preset, const EngineTouchEvent* point) {
    if (!preset || !preset->canvas || !preset->canvas->cursor) return;
    EngineCanvas* canvas = preset->canvas;
    cursorSetSize(canvas->cursor, presetGetBrushDisplayWidth(preset, true) * canvas->scale / 2);
    cursorSetTip(canvas->cursor, presetGetBrush(preset));
    cursorUpdateOrientation(canvas->cursor, point, presetGetBrush(preset));
}

}  // namespace

void presetUpdateCursor(EnginePreset* preset) { shapeCursor(preset, nullptr); }

// Size and tip are refreshed too, so a size or tool change shows at the next hover.
void presetSetCursorAt(EnginePreset* preset, const EngineTouchEvent* point) { shapeCursor(preset, point); }
