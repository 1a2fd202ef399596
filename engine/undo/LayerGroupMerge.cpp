// Merging a clipping group (a base layer and the grouped layers above it) into one
// layer, with undo.
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/CanvasScratch.h"
#include "engine/canvas/EngineStrokePass.h"
#include "engine/layers/EngineLayer.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

namespace {

const float kMergeTransparent[4] = {0, 0, 0, 0};

// Makes a cleared transparent layer of the paper's size, or returns null when it cannot be
// created. The caller owns the result.
EngineLayer* paperSizedLayer(EngineCanvas* canvas) {
    EngineLayer* layer = layerCreate(GL_RGBA, kMergeTransparent, nullptr, false, static_cast<float>(canvas->paperWidth),
                                     static_cast<float>(canvas->paperHeight), canvas->scale);
    if (layer) layerClear(layer);
    return layer;
}

// False past the end of the list as well, which is what stops the upward count of grouped layers
// at the top.
bool groupedAt(EngineCanvas* canvas, uint32_t position) {
    EngineLayer* layer = undoLayerAt(canvas, position);
    return layer && layerIsGrouped(layer);
}

}  // namespace

// Works in three stages: find the group, draw it into a new layer, then register the undo and swap
// the new layer in. The early returns all come before the first registration, so a refused merge
// leaves no undo command behind.
void canvasMergeLayerGroupWithUndo(EngineCanvas* canvas, uint32_t index) {
    canvasSynchronized(canvas, [&] {
        if (index < 1 || !undoLayerAt(canvas, index) || !canvasScratchLayer(canvas)) return;
        // Walks down to the first layer that is not grouped, stopping at 1 at the lowest. With
        // layer 1 plain and 2 and 3 grouped, index 3 gives base 1 and a groupedCount of 2.
        uint32_t base = index;
        while (base > 1 && groupedAt(canvas, base)) --base;
        if (base == index && !groupedAt(canvas, index + 1)) return;
        uint32_t groupedCount = 0;
        while (groupedAt(canvas, base + 1 + groupedCount)) ++groupedCount;
        if (groupedCount == 0) return;

        EngineLayer* baseLayer = undoLayerAt(canvas, base);
        // Both targets are allocated before the undo group opens and before any layer is touched,
        // so a failed allocation can simply back out.
        EngineLayer* targets[2] = {paperSizedLayer(canvas), paperSizedLayer(canvas)};
        if (!targets[0] || !targets[1]) {
            layerFree(targets[0]);
            layerFree(targets[1]);
            return;
        }
        UndoGroup group(canvas);
        layerSetAuxiliaryLayer(baseLayer, nullptr);
        // targets[1] holds the accumulation so far; each grouped layer is blended over it
        // into the other one, and the two trade places.
        int accumulated = 1;
        // A hidden base adds no paint of its own: the accumulation starts out transparent, and the
        // visible grouped layers are still drawn over it.
        if (!layerIsHidden(baseLayer)) {
            layerBind(targets[1]);
            const float* b = layerGetBounds(targets[1]);
            layerDrawRect(baseLayer, false, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]);
            layerSetEmpty(targets[1], false);
        }
        glEnable(GL_CULL_FACE);
        EngineLayer* scratch = canvasScratchLayer(canvas);
        for (uint32_t n = base + 1; n <= base + groupedCount; ++n) {
            EngineLayer* layer = undoLayerAt(canvas, n);
            if (layerIsHidden(layer)) continue;
            layerClear(scratch);
            canvasDrawClippedLayer(canvas, baseLayer, layer);
            EngineLayer* into = targets[1 - accumulated];
            // The scratch layer borrows the grouped layer's opacity and mode for this one draw,
            // with the accumulation as its auxiliary layer. It belongs to the canvas, so all three
            // settings are put back afterwards.
            layerSetAuxiliaryLayer(scratch, targets[accumulated]);
            layerSetOpacity(scratch, layerGetOpacity(layer));
            layerSetCompositingMode(scratch, layerGetCompositingMode(layer));
            layerBind(into);
            const float* b = layerGetBounds(into);
            layerDrawRect(scratch, false, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]);
            layerSetAuxiliaryLayer(scratch, nullptr);
            layerSetOpacity(scratch, 1);
            layerSetCompositingMode(scratch, 0);
            layerSetEmpty(into, false);
            accumulated = 1 - accumulated;
        }
        layerClear(scratch);

        // Registered while the old layers still exist, since their pixels are stored here. Undo
        // runs the commands last first: base + 1 is re-created, then base + 2 and so on upwards,
        // so each index is valid when its turn comes, and the base's state is restored last.
        canvasRegisterLayerStateUndo(canvas, base);
        for (uint32_t n = base + groupedCount; n > base; --n) canvasRegisterDeleteLayerUndo(canvas, n);
        bool currentInGroup = false;
        for (uint32_t n = base; n <= base + groupedCount; ++n)
            currentInGroup = currentInGroup || undoLayerAt(canvas, n) == canvas->currentLayer;
        // The index stays at base + 1 because each deletion moves the layers above down by one.
        for (uint32_t n = 0; n < groupedCount; ++n) canvasDeleteLayer(canvas, base + 1);

        // The merged layer takes the base's place; the base's opacity is drawn into it.
        EngineLayer* merged = targets[accumulated];
        layerFree(targets[1 - accumulated]);
        // Checked again because the selection may have come to rest on the base during the
        // deletions. It has to happen before the base is freed below.
        currentInGroup = currentInGroup || canvas->currentLayer == baseLayer;
        listRemoveAt(canvas->layers, base);
        listInsert(canvas->layers, engineWord(merged), base);
        layerFree(baseLayer);
        layerSetDirty(merged, true);
        canvasSetNeedsDisplayInRect(canvas, 0, 0, -1, -1);
        if (currentInGroup) {
            // The old current layer is gone, so the selection moves to the merged one before the
            // stroke pass is prepared again.
            canvas->currentLayer = merged;
            if (canvas->strokePass) canvas->strokePass->prepare(canvas);
        }
    });
}
