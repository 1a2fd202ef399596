/*
 * Gives the stroke passes their shared layer handling, commit rectangles and ruler clipping.
 * Commit rectangles start in canvas units with y down and become whole pixels with rows counted
 * from the bottom, as glScissor expects. The scissor helpers change global GL state, so a caller
 * that sets a box must also end it.
 */
#include "engine/passes/PassLayers.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/CanvasScratch.h"
#include "engine/undo/EngineUndo.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace {

const float kPassTransparent[4] = {0, 0, 0, 0};

// Sizes and scale are floats, so a tiny rounding difference must not discard a layer that holds a
// stroke.
bool same(float a, float b) { return std::fabs(a - b) <= 1e-5f; }

}  // namespace

bool passLayerFollow(EngineLayer*& slot, const EngineLayer* current) {
    if (slot && same(slot->width, current->width) && same(slot->height, current->height) &&
        same(slot->scale, current->scale))
        return false;
    layerFree(slot);
    slot = layerCreate(GL_RGBA, kPassTransparent, nullptr, false, current->width, current->height, current->scale);
    passLayerClear(slot);
    // The new layer has none of the old one's links, so callers use this result to attach the mask
    // or paper again.
    return true;
}

void passLayerFree(EngineLayer*& slot) {
    layerFree(slot);
    slot = nullptr;
}

void passLayerClear(EngineLayer* layer) {
    if (layer) layerClear(layer);
}

void passLayerTakeGeometry(EngineLayer* layer, const EngineLayer* current) {
    if (!layer) return;
    layerSetCenter(layer, current->center[0], current->center[1]);
    layerSetSize(layer, current->size[0], current->size[1]);
    layerSetRotation(layer, current->rotation);
}

void passLayerDrawOnto(EngineLayer* source, EngineLayer* target) {
    layerBind(target);
    const float* v = target->viewport;
    layerDrawTransformed(source, v[0], v[1], v[2], v[3]);
}

StrokePassPixelRect strokePassCommitRect(const EngineLayer* layer, float scale, float x, float y, float w, float h) {
    StrokePassPixelRect rect;
    if (!layer || w < 0 || h < 0) return rect;
    double left = std::floor(static_cast<double>(x) * scale) - 1;
    double top = std::floor(static_cast<double>(y) * scale) - 1;
    // left already sits one pixel outside, so adding 2 leaves a pixel of margin on the right as
    // well. For x = 10, w = 5 and scale 2, left is 19 and right is 19 + 10 + 2 = 31.
    double right = left + std::ceil(static_cast<double>(w) * scale) + 2;
    double bottom = top + std::ceil(static_cast<double>(h) * scale) + 2;
    double width = layerGetPixelWidth(layer), height = layerGetPixelHeight(layer);
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    if (right <= left || bottom <= top) return rect;
    rect.x = static_cast<int32_t>(left);
    rect.w = static_cast<int32_t>(right - left);
    rect.h = static_cast<int32_t>(bottom - top);
    // Flips to bottom-up rows: in a layer 100 pixels high, a box from top 19 to bottom 31 gets y =
    // 69 and h = 12.
    rect.y = static_cast<int32_t>(height - bottom);
    return rect;
}

void passScissor(const StrokePassPixelRect& rect) {
    glEnable(GL_SCISSOR_TEST);
    if (rect.empty())
        glScissor(0, 0, 0, 0);
    else
        glScissor(rect.x, rect.y, rect.w, rect.h);
}

void passScissorEnd() { glDisable(GL_SCISSOR_TEST); }

void passRegisterPixels(EngineCanvas* canvas, int32_t index, const StrokePassPixelRect& rect) {
    canvasRegisterLayerPixelsUndo(canvas, index, rect.x, rect.y, rect.w, rect.h);
}

int32_t passCurrentLayerIndex(EngineCanvas* canvas) {
    return canvas->currentLayer ? listIndexOf(canvas->layers, engineWord(canvas->currentLayer)) : -1;
}

void canvasClipByRulerMask(EngineCanvas* canvas, EngineLayer* rulerMask, EngineLayer* layer, bool scissorToDirty) {
    if (!rulerMask || !layer || !canvasScratchLayer(canvas)) return;
    const float* d = canvas->dirtyRect;
    if (scissorToDirty) {
        // An empty dirty rectangle returns before the scissor test is touched. Without
        // scissorToDirty, the caller's scissor state stays as it is.
        if (d[2] <= 0 || d[3] <= 0) return;
        glEnable(GL_SCISSOR_TEST);
        float layerHeight = layerGetHeight(layer);
        glScissor(static_cast<GLint>(d[0]), static_cast<GLint>(layerHeight - d[1] - d[3]), static_cast<GLsizei>(d[2]),
                  static_cast<GLsizei>(d[3]));
    }
    canvasDrawClippedLayer(canvas, layer, rulerMask);
    EngineLayer* scratch = canvasScratchLayer(canvas);
    EngineLayer* backdrop = layerGetAuxiliaryLayer(scratch);
    // The scratch layer's backdrop is detached while its pixels are copied back into the layer, so
    // that it does not end up in them, and is attached again afterwards.
    layerSetAuxiliaryLayer(scratch, nullptr);
    layerBind(layer);
    const float* b = layerGetBounds(layer);
    layerDrawRect(scratch, false, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]);
    layerSetAuxiliaryLayer(scratch, backdrop);
    if (scissorToDirty) glDisable(GL_SCISSOR_TEST);
}
