// "Set color map": the colour map as it was at its previous commit.
#include "engine/canvas/EngineCanvas.h"
#include "engine/tools/ColorMap.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

namespace {

struct ColorMapArgument {
    EngineCanvas* canvas;
    CacheBlock* block;
};

void deallocColorMap(void* argument) {
    auto* record = static_cast<ColorMapArgument*>(argument);
    colorMapFreeSnapshot(record->block);
    delete record;
}

void performColorMap(void* argument) {
    auto* record = static_cast<ColorMapArgument*>(argument);
    EngineCanvas* canvas = record->canvas;
    canvasSynchronized(canvas, [&] {
        // A snapshot that cannot be read leaves the map as it is; the inverse then
        // holds the map's current state, so a redo changes nothing either.
        colorMapRestore(record->block);
        undoRegister(canvas, performColorMap, deallocColorMap, new ColorMapArgument{canvas, colorMapSnapshot()},
                     kUndoSetColorMap);
    });
}

}  // namespace

void canvasRegisterColorMapUndo(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        if (!undoIsRegistering(canvas)) return;
        if (!colorMapIsDirty() && colorMapIsEmpty()) return;
        undoRegister(canvas, performColorMap, deallocColorMap, new ColorMapArgument{canvas, colorMapSnapshot()},
                     kUndoSetColorMap);
    });
}
