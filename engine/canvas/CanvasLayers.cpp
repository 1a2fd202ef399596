/*
 * Creates, deletes, reorders, copies and merges the layers of a canvas, and reads or changes their
 * properties by list index. The layer list and currentLayer are the shared state: code that
 * changes which layer is current then runs prepareStrokePass, and code that alters visible content
 * marks the layer's frame dirty. Structural edits run inside canvasSynchronized, while most
 * property access goes through canvasLocked by way of changeLayer and readLayer. Some operations
 * call canvasCreateLayer from inside their own synchronized block, so canvasSynchronized has to
 * allow nesting.
 */
#include "engine/canvas/EngineCanvas.h"

#include "engine/canvas/EngineStrokePass.h"
#include "engine/layers/EngineLayer.h"

#include <cstring>
#include <vector>

namespace {

const float kTransparent[4] = {0, 0, 0, 0};

// The list stores layers as plain words, so this turns one back into a pointer. Callers take null
// to mean that the index has no layer.
EngineLayer* layerAt(EngineCanvas* canvas, uint32_t index) {
    return enginePointer<EngineLayer>(listGet(canvas->layers, index));
}

void markDirty(EngineCanvas* canvas, const EngineLayer* layer) {
    float frame[4];
    layerGetFrame(layer, frame);
    canvasUnionDirtyRect(canvas, frame[0], frame[1], frame[2], frame[3]);
}

// Has to run after currentLayer is assigned, because the pass is handed only the canvas and so can
// learn of the new layer only from there. A canvas without a stroke pass is left alone.
void prepareStrokePass(EngineCanvas* canvas) {
    if (canvas->strokePass) canvas->strokePass->prepare(canvas);
}

// Makes a cleared, paper-sized layer that is not yet in the list, so the caller must insert or
// free it. Returns null while the paper has no size or when creation fails.
EngineLayer* newDrawingLayer(EngineCanvas* canvas) {
    if (canvas->paperWidth <= 0 || canvas->paperHeight <= 0) return nullptr;
    EngineLayer* layer = layerCreate(GL_RGBA, kTransparent, nullptr, false, static_cast<float>(canvas->paperWidth),
                                     static_cast<float>(canvas->paperHeight), canvas->scale);
    // The layer was created without pixel data, so it is cleared before anything reads or draws
    // over it.
    if (layer) layerClear(layer);
    return layer;
}

// A property change on the layer at index, when there is one, under the lock; redraw
// marks the layer's area dirty for the next frame.
template <class Change>
void changeLayer(EngineCanvas* canvas, uint32_t index, bool redraw, Change change) {
    canvasLocked([&] {
        if (EngineLayer* layer = layerAt(canvas, index)) {
            change(layer);
            // Marked after the change, so the frame is the one the layer has once the change is
            // made.
            if (redraw) markDirty(canvas, layer);
        }
    });
}

// A property of the layer at index, or absent when there is no such layer.
template <class T, class Read>
T readLayer(EngineCanvas* canvas, uint32_t index, T absent, Read read) {
    return canvasLocked([&] {
        EngineLayer* layer = layerAt(canvas, index);
        return layer ? static_cast<T>(read(layer)) : absent;
    });
}

}  // namespace

// Inserts an empty layer at index and makes it current; an index equal to the count appends. On
// failure the list and the current layer stay as they were.
EngineLayer* canvasCreateLayer(EngineCanvas* canvas, uint32_t index) {
    return canvasSynchronized(canvas, [&]() -> EngineLayer* {
        // A position past the end creates nothing: a layer outside the list would be
        // drawn into but never shown, saved or freed.
        if (index > listCount(canvas->layers)) return nullptr;
        EngineLayer* layer = newDrawingLayer(canvas);
        if (!layer) return nullptr;
        listInsert(canvas->layers, engineWord(layer), index);
        canvas->currentLayer = layer;
        prepareStrokePass(canvas);
        return layer;
    });
}

void canvasClearLayer(EngineCanvas* canvas, uint32_t index) {
    canvasSynchronized(canvas, [&] {
        EngineLayer* layer = layerAt(canvas, index);
        if (!layer) return;
        layerClear(layer);
        markDirty(canvas, layer);
    });
}

void canvasDeleteLayer(EngineCanvas* canvas, uint32_t index) {
    canvasSynchronized(canvas, [&] {
        EngineLayer* layer = layerAt(canvas, index);
        if (!layer) return;
        // The frame is read from the layer itself, so this must come before layerFree.
        markDirty(canvas, layer);
        bool wasCurrent = layer == canvas->currentLayer;
        listRemoveAt(canvas->layers, index);
        layerFree(layer);
        if (!wasCurrent) return;
        uint32_t count = listCount(canvas->layers);
        // The layer that moved into the freed index becomes current, or the new last one if the
        // end was removed. With three layers, deleting index 0 selects the new index 0; deleting
        // index 2 leaves a count of 2 and selects index 1.
        canvas->currentLayer = count == 0 ? nullptr : layerAt(canvas, index < count ? index : count - 1);
        prepareStrokePass(canvas);
    });
}

// Here to is the layer's final index, counted after its removal: moving 0 to 2 in A, B, C first
// leaves B, C and then gives B, C, A. The current layer is held by pointer, so it stays selected
// wherever it lands.
void canvasMoveLayer(EngineCanvas* canvas, uint32_t from, uint32_t to) {
    canvasSynchronized(canvas, [&] {
        uint32_t count = listCount(canvas->layers);
        if (from >= count || to >= count || from == to) return;
        EngineLayer* layer = layerAt(canvas, from);
        listRemoveAt(canvas->layers, from);
        listInsert(canvas->layers, engineWord(layer), to);
        markDirty(canvas, layer);
    });
}

void canvasCopyLayer(EngineCanvas* canvas, uint32_t from, uint32_t to) {
    canvasSynchronized(canvas, [&] {
        // Fetched as a pointer before the insertion, which may shift its index: copying 0 to 0
        // puts the copy at 0 and the source at 1.
        EngineLayer* source = layerAt(canvas, from);
        if (!source || to > listCount(canvas->layers)) return;
        // This also makes the copy the current layer and prepares the stroke pass for it.
        EngineLayer* copy = canvasCreateLayer(canvas, to);
        if (!copy) return;
        std::vector<uint8_t> pixels(layerGetPixelByteCount(source));
        layerReadPixels(source, 0, 0, static_cast<int>(layerGetPixelWidth(source)),
                        static_cast<int>(layerGetPixelHeight(source)), pixels.data());
        layerWritePixels(copy, pixels.data());
        // The new layer starts out cleared, so the source's empty flag is carried over along with
        // the pixels.
        copy->empty = source->empty;
        copy->hidden = source->hidden;
        layerSetCompositingMode(copy, layerGetCompositingMode(source));
        layerSetOpacity(copy, layerGetOpacity(source));
        copy->alphaLocked = source->alphaLocked;
        copy->grouped = source->grouped;
        markDirty(canvas, source);
    });
}

// Draws both layers into a new one placed at to, then removes and frees the two sources. The
// merged layer becomes current. Both indices must exist and differ, otherwise nothing happens.
void canvasMergeLayers(EngineCanvas* canvas, uint32_t from, uint32_t to) {
    canvasSynchronized(canvas, [&] {
        uint32_t count = listCount(canvas->layers);
        if (from >= count || to >= count || from == to) return;
        // Both pointers are taken before canvasCreateLayer inserts the merged layer, since that
        // shifts the indices from to onwards.
        EngineLayer* upper = layerAt(canvas, from);
        EngineLayer* lower = layerAt(canvas, to);
        EngineLayer* merged = canvasCreateLayer(canvas, to);
        // The lower layer goes into a work layer first: the upper one reads it as its
        // backdrop while writing the merged layer, and GL cannot read and write one
        // texture in the same draw.
        EngineLayer* backdrop = newDrawingLayer(canvas);
        if (!merged || !backdrop) {
            layerFree(backdrop);
            return;
        }
        markDirty(canvas, upper);
        glEnable(GL_CULL_FACE);
        const float* b = layerGetBounds(merged);
        EngineLayer* lowerBackdrop = lower->auxiliaryLayer;
        // The lower layer is drawn with no backdrop of its own, so the work layer receives it
        // alone; its previous backdrop is put back after the draw.
        layerSetAuxiliaryLayer(lower, nullptr);
        layerBind(backdrop);
        layerDrawRect(lower, false, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]);
        // Drawing goes into a layer's other buffer, so the swap makes the result current for the
        // upper layer to read.
        layerSwapBuffers(backdrop);
        layerSetAuxiliaryLayer(lower, lowerBackdrop);

        EngineLayer* upperBackdrop = upper->auxiliaryLayer;
        layerSetAuxiliaryLayer(upper, backdrop);
        layerBind(merged);
        layerDrawRect(upper, false, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]);
        layerSwapBuffers(merged);
        // Restored before the work layer is freed, so the upper layer does not keep a pointer to
        // it.
        layerSetAuxiliaryLayer(upper, upperBackdrop);
        merged->empty = 0;
        merged->dirty = 1;
        layerFree(backdrop);

        // Indices are looked up again because the list has changed. Merging 2 into 1 in A, B, C
        // gives A, M, B, C after the insertion, and A, M once C and B are removed.
        listRemoveAt(canvas->layers, static_cast<uint32_t>(listIndexOf(canvas->layers, engineWord(upper))));
        listRemoveAt(canvas->layers, static_cast<uint32_t>(listIndexOf(canvas->layers, engineWord(lower))));
        layerFree(upper);
        layerFree(lower);
        canvas->currentLayer = merged;
        prepareStrokePass(canvas);
    });
}

// An index without a layer leaves the canvas with no current layer, and the stroke pass is still
// prepared for that state.
void canvasSelectLayer(EngineCanvas* canvas, uint32_t index) {
    canvasSynchronized(canvas, [&] {
        canvas->currentLayer = layerAt(canvas, index);
        prepareStrokePass(canvas);
    });
}

int canvasGetCurrentLayerIndex(EngineCanvas* canvas) {
    return canvasLocked([&] {
        return canvas->currentLayer ? listIndexOf(canvas->layers, engineWord(canvas->currentLayer)) : -1;
    });
}

uint32_t canvasGetLayerCount(EngineCanvas* canvas) {
    return canvasLocked([&] { return listCount(canvas->layers); });
}

// The canvas keeps ownership. The lock ends on return, so the pointer must not be used after
// canvasDeleteLayer or canvasMergeLayers has freed the layer.
EngineLayer* canvasGetLayer(EngineCanvas* canvas, uint32_t index) {
    return canvasLocked([&] { return layerAt(canvas, index); });
}

// Returns a layer only while the stroke pass is of type 1, and null otherwise.
EngineLayer* canvasGetOverrideDrawLayer(EngineCanvas* canvas) {
    return canvasLocked([&]() -> EngineLayer* {
        return canvas->strokePass && canvas->strokePass->type == 1 ? canvas->strokePass->overrideDrawLayer() : nullptr;
    });
}

void canvasSetLayerHidden(EngineCanvas* canvas, uint32_t index, bool hidden) {
    changeLayer(canvas, index, true, [&](EngineLayer* layer) { layerSetHidden(layer, hidden); });
}

bool canvasIsLayerHidden(EngineCanvas* canvas, uint32_t index) {
    return readLayer(canvas, index, false, [](EngineLayer* layer) { return layerIsHidden(layer); });
}

// Uses canvasSynchronized where the other property setters go through changeLayer and
// canvasLocked.
void canvasSetLayerCompositingMode(EngineCanvas* canvas, uint32_t index, uint32_t mode) {
    canvasSynchronized(canvas, [&] {
        if (EngineLayer* layer = layerAt(canvas, index)) {
            layerSetCompositingMode(layer, mode);
            markDirty(canvas, layer);
        }
    });
}

uint32_t canvasGetLayerCompositingMode(EngineCanvas* canvas, uint32_t index) {
    return readLayer(canvas, index, 0u, [](EngineLayer* layer) { return layerGetCompositingMode(layer); });
}

void canvasSetLayerOpacity(EngineCanvas* canvas, uint32_t index, float opacity) {
    changeLayer(canvas, index, true, [&](EngineLayer* layer) { layerSetOpacity(layer, opacity); });
}

// A missing layer reads as 0, the same as a fully transparent one, so callers that need the
// difference must check the index first.
float canvasGetLayerOpacity(EngineCanvas* canvas, uint32_t index) {
    return readLayer(canvas, index, 0.f, [](EngineLayer* layer) { return layerGetOpacity(layer); });
}

void canvasSetLayerAlphaLocked(EngineCanvas* canvas, uint32_t index, bool locked) {
    // Passes false for redraw, so locking alpha does not mark the layer's area dirty.
    changeLayer(canvas, index, false, [&](EngineLayer* layer) { layerSetAlphaLocked(layer, locked); });
}

bool canvasIsLayerAlphaLocked(EngineCanvas* canvas, uint32_t index) {
    return readLayer(canvas, index, false, [](EngineLayer* layer) { return layerIsAlphaLocked(layer); });
}

void canvasSetLayerGrouped(EngineCanvas* canvas, uint32_t index, bool grouped) {
    changeLayer(canvas, index, true, [&](EngineLayer* layer) { layerSetGrouped(layer, grouped); });
}

bool canvasIsLayerGrouped(EngineCanvas* canvas, uint32_t index) {
    return readLayer(canvas, index, false, [](EngineLayer* layer) { return layerIsGrouped(layer); });
}

// Composes the canvas into a separate layer of the given size. The result is not put in the list
// and the current layer does not change, so the caller has to free it. The paper layer must exist
// even for a transparent result.
EngineLayer* canvasCreateFlattenedLayer(EngineCanvas* canvas, int width, int height, bool transparent, int placement) {
    return canvasSynchronized(canvas, [&]() -> EngineLayer* {
        if (!canvas->paperLayer || width <= 0 || height <= 0) return nullptr;
        const float* colour = transparent ? kTransparent : layerGetPaperColor(canvas->paperLayer);
        EngineLayer* flattened = layerCreate(GL_RGBA, colour, nullptr, true, static_cast<float>(width),
                                             static_cast<float>(height), canvas->scale);
        if (!flattened) return nullptr;
        // Centres the paper in the output: a width of 1200 with paper 1000 wide gives an x offset
        // of 100. A smaller output gives a negative offset, so the paper overhangs equally on both
        // sides. The cast comes before the division, so an odd difference keeps its half pixel.
        if (placement == 1)
            layerSetViewport(flattened, static_cast<float>(width - canvas->paperWidth) / 2,
                             static_cast<float>(height - canvas->paperHeight) / 2,
                             static_cast<float>(canvas->paperWidth), static_cast<float>(canvas->paperHeight));
        if (!transparent) layerSetPaperTexture(flattened, layerGetPaperTextureName(canvas->paperLayer));
        canvasComposeLayers(canvas, flattened);
        return flattened;
    });
}
