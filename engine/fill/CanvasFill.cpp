#include "engine/fill/CanvasFill.h"

#include "engine/brushes/EngineBrush.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/CanvasScratch.h"
#include "engine/fill/FloodAnimation.h"
#include "engine/layers/EngineLayer.h"
#include "engine/layers/LayerCopy.h"
#include "engine/passes/StrokePasses.h"
#include "engine/presets/PresetContour.h"
#include "engine/presets/PresetSettings.h"
#include "engine/presets/PresetStroke.h"
#include "engine/selection/SelectionMask.h"
#include "engine/tools/PresetAccess.h"
#include "engine/undo/EngineUndo.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

namespace {

// Mask modes: how the fill meets what the layer holds.
enum : uint32_t { kMaskByLayerMode = 25, kMaskMultiply = 26, kMaskScreen = 27, kMaskBehind = 28 };

EnginePreset* actingTool(EngineCanvas* canvas) {
    if (canvas->activeTool) return canvas->activeTool;
    return canvas->stylusTool ? canvas->stylusTool : canvas->fingerTool;
}

int32_t currentIndex(EngineCanvas* canvas) {
    return canvas->currentLayer ? listIndexOf(canvas->layers, engineWord(canvas->currentLayer)) : -1;
}

// The backdrop the fill composites over: GL cannot read the layer it draws into, so the
// rectangle is copied on the GPU into the canvas's scratch layer (else into a new layer
// through the CPU). Answers the layer holding the copy and whether the caller owns it.
EngineLayer* backdropCopy(EngineCanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, bool* owned) {
    EngineLayer* current = canvas->currentLayer;
    EngineLayer* scratch = canvasScratchLayer(canvas);
    *owned = false;
    if (!scratch || layerGetPixelWidth(scratch) != layerGetPixelWidth(current) ||
        layerGetPixelHeight(scratch) != layerGetPixelHeight(current)) {
        *owned = true;
        return layerCopyRect(current, x, y, w, h);
    }
    layerCopyPixelsInto(current, scratch, x, y, w, h);
    return scratch;
}

// The tool's darkened edges: the fill goes through a scratch layer whose edges the tool's
// pass darkens into the current layer. False when the tool had nothing to do.
bool commitWithDarkenedEdges(EngineCanvas* canvas, EnginePreset* tool, EngineLayer* mask) {
    EngineLayer* current = canvas->currentLayer;
    const float clear[4] = {0, 0, 0, 0};
    EngineLayer* scratch =
        layerCreate(GL_RGBA, clear, nullptr, false, layerGetWidth(current), layerGetHeight(current), layerGetScale(current));
    if (!scratch) return false;
    layerSetAuxiliaryLayer(scratch, current);
    layerSetCompositingMode(scratch, layerGetCompositingMode(mask));
    layerSetOpacity(scratch, layerGetOpacity(mask));
    const uint32_t mode = layerGetCompositingMode(mask);
    const float opacity = layerGetOpacity(mask);
    EngineLayer* backdrop = layerGetAuxiliaryLayer(mask);
    layerSetAuxiliaryLayer(mask, nullptr);
    layerSetCompositingMode(mask, 0);
    layerSetOpacity(mask, 1);
    layerDrawMaskOver(scratch, mask);
    layerSetCompositingMode(mask, mode);
    layerSetOpacity(mask, opacity);
    layerSetAuxiliaryLayer(mask, backdrop);
    const float layerOpacity = layerGetOpacity(current);
    layerSetOpacity(current, 1);
    const bool done = toolDarkenEdges(tool, scratch, nullptr, current);
    layerSetOpacity(current, layerOpacity);
    layerFree(scratch);
    return done;
}

}  // namespace

void layerDrawMaskOver(EngineLayer* target, EngineLayer* mask) {
    layerBind(target);
    const float* b = layerGetBounds(target);
    layerDrawRect(mask, false, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]);
}

void canvasCommitFillMask(EngineCanvas* canvas, EnginePreset* tool, EngineLayer* mask, int32_t x, int32_t y,
                          int32_t w, int32_t h, bool darkenEdges) {
    EngineLayer* current = canvas->currentLayer;
    if (!current || !mask) return;
    if (w < 1 || h < 1) {
        canvasRegisterLayerPixelsUndo(canvas, currentIndex(canvas), x, y, w, h);
        return;
    }
    if (tool) presetApplyFillPatterns(tool, mask);
    canvasRegisterLayerPixelsUndo(canvas, currentIndex(canvas), x, y, w, h);
    // The undo capture reads pixels back; the scissor is set once it is done. The ruler
    // mask clips through the scratch layer, so the backdrop is copied after it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    if (canvas->rulerMaskLayer) canvasClipByRulerMask(canvas, canvas->rulerMaskLayer, mask, false);
    EngineLayer* copy = nullptr;
    bool ownsCopy = false;
    if (!darkenEdges || !commitWithDarkenedEdges(canvas, tool, mask)) {
        copy = backdropCopy(canvas, x, y, w, h, &ownsCopy);
        layerSetAuxiliaryLayer(mask, copy);
        layerDrawMaskOver(current, mask);
    }
    layerSetEmpty(current, false);
    layerSetDirty(current, true);
    glDisable(GL_SCISSOR_TEST);
    layerSetAuxiliaryLayer(mask, nullptr);
    if (ownsCopy) layerFree(copy);
}

void canvasFillSelection(EngineCanvas* canvas) {
    canvasSynchronized(canvas, [&] {
        EnginePreset* tool = actingTool(canvas);
        if (!canvas->selection || !canvas->currentLayer || !tool) return;
        canvasWithSelectionMask(canvas, [&](const EngineSelectionMask& m) {
            EngineLayer* current = canvas->currentLayer;
            const bool locked = layerIsAlphaLocked(current);
            layerSetCompositeAlphaLocked(m.mask, locked);
            const bool darken = !canvas->rulerMaskLayer && !locked && presetHasDarkenEdges(tool);
            // A tool with a contour preset outlines the lasso in the mask; the fill then
            // covers the contour's area too.
            float area[4] = {m.rect[0], m.rect[1], m.rect[2], m.rect[3]};
            float contour[4];
            presetDrawContour(tool, m.mask, contour);
            if (!brushRectIsEmpty(contour)) {
                brushRectUnite(area, contour);
                canvasUnionDirtyRect(canvas, contour[0], contour[1], contour[2], contour[3]);
            }
            const auto x = static_cast<int32_t>(area[0]), w = static_cast<int32_t>(area[2]);
            const auto h = static_cast<int32_t>(area[3]);
            const auto y = static_cast<int32_t>(layerGetHeight(current) - area[1] - area[3]);
            canvasCommitFillMask(canvas, tool, m.mask, x, y, w, h, darken);
        });
    });
}

void canvasFloodFill(EngineCanvas* canvas, float x, float y) {
    canvasSynchronized(canvas, [&] {
        EngineLayer* current = canvas->currentLayer;
        EnginePreset* tool = actingTool(canvas);
        if (!current || !tool || canvas->paperWidth <= 0 || canvas->paperHeight <= 0) return;
        const auto pw = static_cast<float>(canvas->paperWidth), ph = static_cast<float>(canvas->paperHeight);
        const auto sx = static_cast<int32_t>(std::clamp(x, 0.0f, pw - 1));
        const auto sy = static_cast<int32_t>((ph - 1) - std::clamp(y, 0.0f, ph - 1));
        float rect[4] = {0, 0, -1, -1};
        int transparent = 0;
        // The reveal copies the layer before the fill changes it.
        canvasStartFloodAnimation(canvas, x, y);
        EngineLayer* mask = layerFloodFill(current, sx, sy, rect, &transparent);
        if (!mask) {
            canvasCancelFloodAnimation(canvas);
            return;
        }
        uint32_t mode = kMaskByLayerMode;
        if (transparent) mode = kMaskBehind;
        else if (presetGetStrokeCompositingMode(tool) == 1) mode = kMaskMultiply;
        else if (presetGetStrokeCompositingMode(tool) == 2) mode = kMaskScreen;
        layerSetCompositingMode(mask, mode);
        canvasCommitFillMask(canvas, tool, mask, static_cast<int32_t>(rect[0]), static_cast<int32_t>(rect[1]),
                             static_cast<int32_t>(rect[2]), static_cast<int32_t>(rect[3]), false);
        if (rect[2] > 0 && rect[3] > 0)
            canvasUnionDirtyRect(canvas, rect[0], layerGetHeight(current) - rect[1] - rect[3], rect[2], rect[3]);
        layerFree(mask);
        canvasFloodAnimationFilled(canvas);
    });
}
