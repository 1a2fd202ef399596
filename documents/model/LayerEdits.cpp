/*
 * Maps a numeric field code and a float onto one undoable engine setter; a null canvas or an
 * unlisted code changes nothing.
 */
#include "documents/model/LayerEdits.h"

#include "engine/undo/EngineUndo.h"

namespace lumigra {

void canvasSetLayerFieldWithUndo(EngineCanvas* canvas, uint32_t index, int field, float value) {
    if (!canvas) return;
    switch (field) {
    // The cast truncates, so 4.9 selects mode 4; the value must be above -1 to convert.
    case 1: ::canvasSetLayerCompositingModeWithUndo(canvas, index, uint32_t(value)); break;
    case 4: ::canvasSetLayerOpacityWithUndo(canvas, index, value); break;
    case 5: ::canvasSetLayerHiddenWithUndo(canvas, index, value != 0); break;
    case 7: ::canvasSetLayerAlphaLockedWithUndo(canvas, index, value != 0); break;
    case 8: ::canvasSetLayerGroupedWithUndo(canvas, index, value != 0); break;
    default: break;
    }
}

}  // namespace lumigra
