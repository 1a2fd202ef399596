// Undo of the layer list: create, delete, move, clear, copy and merge.
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

namespace {

// Shared by the create and delete commands. The canvas stays first so that undoSetCanvas can
// replace it.
struct LayerIndexArgument {
    EngineCanvas* canvas;
    uint32_t index;
};

struct LayerMoveArgument {
    EngineCanvas* canvas;
    int32_t from, to;
};

// The perform functions are named after the edit they undo, not after what they do:
// performCreateLayer deletes and performDeleteLayer creates. Each registers the other kind as its
// inverse, hence the forward declarations.
void performCreateLayer(void* argument);
void performDeleteLayer(void* argument);

void registerCreateLayer(EngineCanvas* canvas, uint32_t index) {
    undoRegister(canvas, performCreateLayer, deallocPlain<LayerIndexArgument>, new LayerIndexArgument{canvas, index},
                 kUndoCreateLayer);
}

void registerDeleteLayer(EngineCanvas* canvas, uint32_t index) {
    undoRegister(canvas, performDeleteLayer, deallocPlain<LayerIndexArgument>, new LayerIndexArgument{canvas, index},
                 kUndoDeleteLayer);
}

// Undoing a creation deletes the layer again, keeping what brings it back.
void performCreateLayer(void* argument) {
    auto* record = static_cast<LayerIndexArgument*>(argument);
    EngineCanvas* canvas = record->canvas;
    canvasSynchronized(canvas, [&] {
        EngineLayer* layer = undoLayerAt(canvas, record->index);
        if (!layer) return;
        // Has to come before the deletion, because it stores the layer's pixels and properties for
        // the redo.
        canvasRegisterDeleteLayerUndo(canvas, record->index);
        canvasDeleteLayer(canvas, record->index);
        // The layer is freed: the host gets it as an identity only.
        undoReportLayer(canvas, canvas->callbacks.layerWasDeleted, layer, 0, static_cast<int32_t>(record->index), -1);
    });
}

// Undoing a deletion re-creates an empty layer; the state registered with it (which
// runs next) fills it in.
void performDeleteLayer(void* argument) {
    auto* record = static_cast<LayerIndexArgument*>(argument);
    EngineCanvas* canvas = record->canvas;
    canvasSynchronized(canvas, [&] {
        // An index equal to the count is allowed and puts the layer on top; only a position beyond
        // that is refused.
        if (record->index > canvasGetLayerCount(canvas)) return;
        registerCreateLayer(canvas, record->index);
        EngineLayer* layer = canvasCreateLayer(canvas, record->index);
        undoReportLayer(canvas, canvas->callbacks.layerWasCreated, layer, 0, static_cast<int32_t>(record->index), -1);
    });
}

void performMoveLayer(void* argument) {
    auto* record = static_cast<LayerMoveArgument*>(argument);
    EngineCanvas* canvas = record->canvas;
    canvasSynchronized(canvas, [&] {
        // The ends are swapped: a move from 1 to 3 is undone by moving 3 to 1. The called function
        // registers the inverse itself, so nothing is registered here, and the layer is then found
        // at the original from.
        canvasMoveLayerWithUndo(canvas, static_cast<uint32_t>(record->to), static_cast<uint32_t>(record->from));
        EngineLayer* moved = undoLayerAt(canvas, static_cast<uint32_t>(record->from));
        undoReportLayer(canvas, canvas->callbacks.layerWasMoved, moved, 0, record->to, record->from);
    });
}

}  // namespace

// The order matters. The host undoes a group last first, so the deletion registered second
// re-creates an empty layer, and the state registered first then fills it. The other way round,
// the state would be applied to whatever layer sits at that index.
void canvasRegisterDeleteLayerUndo(EngineCanvas* canvas, uint32_t index) {
    if (!undoIsRegistering(canvas)) return;
    UndoGroup group(canvas);
    canvasRegisterLayerStateUndo(canvas, index);
    registerDeleteLayer(canvas, index);
}

void canvasCreateLayerWithUndo(EngineCanvas* canvas, uint32_t index) {
    canvasSynchronized(canvas, [&] {
        // Tested before registering, so a refused creation leaves no command that would later
        // delete some other layer.
        if (index > canvasGetLayerCount(canvas)) return;
        registerCreateLayer(canvas, index);
        canvasCreateLayer(canvas, index);
    });
}

void canvasDeleteLayerWithUndo(EngineCanvas* canvas, uint32_t index) {
    canvasSynchronized(canvas, [&] {
        if (!undoLayerAt(canvas, index)) return;
        canvasRegisterDeleteLayerUndo(canvas, index);
        canvasDeleteLayer(canvas, index);
    });
}

void canvasClearLayerWithUndo(EngineCanvas* canvas, uint32_t index) {
    canvasSynchronized(canvas, [&] {
        if (!undoLayerAt(canvas, index)) return;
        {
            // The state is stored before the clear, which would otherwise leave only blank pixels
            // to save. The inner braces end the group's scope before the layer is cleared.
            UndoGroup group(canvas);
            canvasRegisterLayerStateUndo(canvas, index);
        }
        canvasClearLayer(canvas, index);
    });
}

void canvasMoveLayerWithUndo(EngineCanvas* canvas, uint32_t from, uint32_t to) {
    canvasSynchronized(canvas, [&] {
        uint32_t count = canvasGetLayerCount(canvas);
        if (from >= count || to >= count || from == to) return;
        undoRegister(canvas, performMoveLayer, deallocPlain<LayerMoveArgument>,
                     new LayerMoveArgument{canvas, static_cast<int32_t>(from), static_cast<int32_t>(to)},
                     kUndoMoveLayer);
        canvasMoveLayer(canvas, from, to);
    });
}

void canvasCopyLayerWithUndo(EngineCanvas* canvas, uint32_t from, uint32_t to) {
    canvasSynchronized(canvas, [&] {
        if (!undoLayerAt(canvas, from) || to > canvasGetLayerCount(canvas)) return;
        UndoGroup group(canvas);
        // The copy comes first here, unlike in the other edits, because the state registered below
        // is that of the new layer at to. On undo that state is applied first, and then
        // performCreateLayer deletes the copy.
        canvasCopyLayer(canvas, from, to);
        registerCreateLayer(canvas, to);
        canvasRegisterLayerStateUndo(canvas, to);
    });
}

void canvasMergeLayersWithUndo(EngineCanvas* canvas, uint32_t from, uint32_t to) {
    canvasSynchronized(canvas, [&] {
        uint32_t count = canvasGetLayerCount(canvas);
        if (from >= count || to >= count || from == to) return;
        UndoGroup group(canvas);
        // Both layers are stored before the merge changes them. On undo the source comes back
        // first, which makes to a correct index again: merging 1 into 3 leaves the result at 2,
        // and re-creating layer 1 pushes it back to 3, where its old state is then restored.
        canvasRegisterLayerStateUndo(canvas, to);
        canvasRegisterDeleteLayerUndo(canvas, from);
        canvasMergeLayers(canvas, from, to);
    });
}
