// "Set layer": a rectangle of a layer's pixels, kept in a cache block.
#include "engine/cache/CacheData.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/passes/StrokePasses.h"
#include "engine/resources/EngineLog.h"
#include "engine/textures/PixelTextures.h"
#include "engine/tools/PresetAccess.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

void performSetLayer(void* argument);

void deallocSetLayer(void* argument) {
    auto* record = static_cast<LayerPixelsArgument*>(argument);
    if (record->block) cacheBlockFree(record->block);
    delete record;
}

// The layer a "Set layer" command names. A negative index is a layer of the wet stroke
// pass, which is installed first when another pass is in place; with no active tool the
// stylus tool (else the finger tool) stands in while the pass is prepared.
EngineLayer* findLayer(EngineCanvas* canvas, int32_t index, uint8_t flag) {
    if (index >= 0) return undoLayerAt(canvas, static_cast<uint32_t>(index));
    if (!canvas->strokePass || canvas->strokePass->type != 5) {
        bool borrowed = !canvas->activeTool;
        if (borrowed) canvas->activeTool = canvas->stylusTool ? canvas->stylusTool : canvas->fingerTool;
        canvasSetStrokePass(canvas, strokePassCreate(5, 0));
        if (borrowed) canvas->activeTool = nullptr;
    }
    return strokePassGetLayer(canvas->strokePass, index, flag);
}

// The rectangle inside the layer; empty (w = h = −1) when nothing of it is.
void clipToLayer(const EngineLayer* layer, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    int64_t width = layerGetPixelWidth(layer), height = layerGetPixelHeight(layer);
    int64_t left = std::max<int64_t>(x, 0), bottom = std::max<int64_t>(y, 0);
    int64_t right = std::min<int64_t>(int64_t{x} + w, width), top = std::min<int64_t>(int64_t{y} + h, height);
    if (w < 0 || h < 0 || right <= left || top <= bottom) {
        x = y = 0;
        w = h = -1;
        return;
    }
    x = static_cast<int32_t>(left);
    y = static_cast<int32_t>(bottom);
    w = static_cast<int32_t>(right - left);
    h = static_cast<int32_t>(top - bottom);
}

size_t rectBytes(const EngineLayer* layer, int32_t w, int32_t h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * layerGetBytesPerPixel(layer);
}

// A new block holding the rectangle's current pixels (rows bottom-up), or none.
CacheBlock* snapshot(EngineLayer* layer, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return nullptr;
    uint8_t* bytes = nullptr;
    CacheBlock* block = cacheBlockCreate(rectBytes(layer, w, h), &bytes);
    if (!block) {
        engineLog(1, "LAYER", "No memory for a %dx%d undo snapshot\n", w, h);
        return nullptr;
    }
    layerReadPixels(layer, x, y, w, h, bytes);
    cacheBlockEndAccess(block);
    return block;
}

void registerSetLayer(EngineCanvas* canvas, int32_t index, CacheBlock* block, int32_t x, int32_t y, int32_t w,
                      int32_t h) {
    auto* argument = new LayerPixelsArgument{canvas, index, block, x, y, w, h};
    undoRegister(canvas, performSetLayer, deallocSetLayer, argument, kUndoSetLayer);
}

// Swaps the saved pixels into the layer; returns the block of the pixels they replace,
// or none (logged) when the saved bytes cannot be had or do not fit the rectangle.
CacheBlock* swapIn(EngineLayer* layer, const LayerPixelsArgument& saved) {
    if (!saved.block || saved.w <= 0 || saved.h <= 0) return nullptr;
    int32_t x = saved.x, y = saved.y, w = saved.w, h = saved.h;
    clipToLayer(layer, x, y, w, h);
    if (x != saved.x || y != saved.y || w != saved.w || h != saved.h) {
        engineLog(1, "LAYER", "Undo snapshot %dx%d at (%d, %d) lies outside its layer; nothing restored\n", saved.w,
                  saved.h, saved.x, saved.y);
        return nullptr;
    }
    CacheBlockAccess access(saved.block);
    if (!access) {
        engineLog(1, "LAYER", "Undo snapshot %s could not be read; nothing restored\n", cacheBlockName(saved.block));
        return nullptr;
    }
    if (access.length() < rectBytes(layer, w, h)) {
        engineLog(1, "LAYER", "Undo snapshot %s holds %zu bytes, %zu needed; nothing restored\n",
                  cacheBlockName(saved.block), access.length(), rectBytes(layer, w, h));
        return nullptr;
    }
    CacheBlock* current = snapshot(layer, x, y, w, h);
    if (!current) return nullptr;
    cvTextureWritePixels(layerGetTexture(layer), access.bytes(), x, y, w, h);
    layerSetDirty(layer, true);
    layerSetEmpty(layer, false);
    return current;
}

// Tools that draw into the wet pass learn the area that changed, in canvas units.
void updateToolDirtyRects(EngineCanvas* canvas) {
    float scale = canvas->scale > 0 ? canvas->scale : 1;
    const float* d = canvas->dirtyRect;
    float rect[4] = {std::floor(d[0] / scale), std::floor(d[1] / scale), std::ceil(d[2] / scale),
                     std::ceil(d[3] / scale)};
    toolSetDirtyRect(canvas->stylusTool, rect);
    toolSetDirtyRect(canvas->fingerTool, rect);
}

void performSetLayer(void* argument) {
    auto* record = static_cast<LayerPixelsArgument*>(argument);
    EngineCanvas* canvas = record->canvas;
    canvasSynchronized(canvas, [&] {
        EngineLayer* layer = findLayer(canvas, record->index, 1);
        if (!layer) return;
        CacheBlock* previous = swapIn(layer, *record);
        LayerPixelsArgument inverse = *record;
        inverse.block = previous;
        if (!previous) inverse.x = inverse.y = 0, inverse.w = inverse.h = -1;
        if (previous)
            canvasUnionDirtyRect(canvas, static_cast<float>(record->x),
                       layerGetPixelHeight(layer) - static_cast<float>(record->y + record->h),
                       static_cast<float>(record->w), static_cast<float>(record->h));
        registerSetLayer(canvas, inverse.index, inverse.block, inverse.x, inverse.y, inverse.w, inverse.h);
        if (record->index < 0)
            updateToolDirtyRects(canvas);
        else
            undoReportLayer(canvas, canvas->callbacks.layerFieldWasUpdated, layer, kLayerFieldPixels, record->index, -1);
    });
}

}  // namespace

void canvasRegisterLayerPixelsUndo(EngineCanvas* canvas, int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
    canvasSynchronized(canvas, [&] {
        if (!undoIsRegistering(canvas)) return;
        EngineLayer* layer = findLayer(canvas, index, 0);
        if (!layer) return;
        clipToLayer(layer, x, y, w, h);
        registerSetLayer(canvas, index, snapshot(layer, x, y, w, h), x, y, w, h);
    });
}
