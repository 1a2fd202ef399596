/*
 * Keeps wet paint in layers of its own until a final commit dries it into the current layer. The
 * brush paints into wetLayer_, resultLayer() shows it through the stroke and preview layers, and a
 * commit folds it into wetBaseLayer_ and empties wetLayer_. Alpha coverage takes a parallel path
 * from alphaLayer_ to wetAlphaLayer_, guarded by pendingMerge_. prepare() has to come first,
 * because the other steps use the layers it sets up.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/passes/PassLayers.h"
#include "engine/passes/StrokePassTypes.h"
#include "engine/tools/ColorMap.h"
#include "engine/tools/PresetAccess.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

#include <memory>


WetStrokePass::~WetStrokePass() { freeWetLayers(); }

void WetStrokePass::freeWetLayers() {
    passLayerFree(wetLayer_);
    passLayerFree(wetAlphaLayer_);
    passLayerFree(wetBaseLayer_);
}

// Without a stroke layer after the two base steps there are no wet layers either; resultLayer()
// then hands back the layer it was given and commit() answers false.
void WetStrokePass::prepare(EngineCanvas* canvas) {
    settle();
    preparePlain(canvas);
    prepareAlpha(canvas);
    if (!strokeLayer_) {
        freeWetLayers();
        return;
    }
    EngineLayer* current = canvas->currentLayer;
    EnginePreset* preset = canvas->activeTool;
    passLayerFollow(wetLayer_, current);
    passLayerFollow(wetAlphaLayer_, current);
    passLayerFollow(wetBaseLayer_, current);
    if (!layerGetAlphaLayer(strokeLayer_)) layerSetAlphaMode(strokeLayer_, 2, alphaLayer_);
    layerSetAuxiliaryLayer(wetLayer_, wetBaseLayer_);
    layerSetCompositingMode(wetLayer_, static_cast<uint32_t>(toolStrokeCompositingMode(preset)));
    layerSetOpacity(wetLayer_, toolLayerOpacity(preset));
    // The tool's opacity already sits on wetLayer_; the stroke layer stays at 1 so that it is not
    // applied twice.
    layerSetOpacity(strokeLayer_, 1);
    passLayerTakeGeometry(wetLayer_, current);
    passLayerTakeGeometry(wetBaseLayer_, current);
}

EngineLayer* WetStrokePass::resultLayer(EngineCanvas* canvas, EngineLayer* currentLayer) {
    settle();
    if (!wetLayer_ || !strokeLayer_ || !previewLayer_ || !canvas->currentLayer) return currentLayer;
    passLayerDrawOnto(wetLayer_, strokeLayer_);
    composePreview(canvas);
    return previewLayer_;
}

void WetStrokePass::bindNow(const EngineStrokePassTarget& target) {
    if (target.alphaTarget) {
        AlphaStrokePass::bindNow(target);
        return;
    }
    bindBrushTarget(target, wetLayer_, strokeMaskLayer_);
}

void WetStrokePass::clipToMask(EngineCanvas* canvas) {
    AlphaStrokePass::clipToMask(canvas);
    canvasClipByRulerMask(canvas, canvas->rulerMaskLayer, wetLayer_, true);
}

// Clearing the flag after the draw lets both clear() and commit() call this while the same
// coverage is merged only once.
void WetStrokePass::mergeAlphaLayer() {
    if (!pendingMerge_ || !alphaLayer_ || !wetAlphaLayer_) return;
    passLayerDrawOnto(alphaLayer_, wetAlphaLayer_);
    pendingMerge_ = 0;
}

// During a stroke this returns before the merge, and with keepStroke it leaves the layers
// untouched too.
void WetStrokePass::clear(const EngineStrokePassClear& clear) {
    settle();
    EngineCanvas* canvas = clear.canvas;
    EnginePreset* preset = canvas->activeTool;
    if (toolStrokeInProgress(preset)) {
        if (!clear.keepStroke) {
            passLayerClear(alphaLayer_);
            passLayerClear(wetLayer_);
        }
        return;
    }
    if (wetLayer_) {
        layerSetCompositingMode(wetLayer_, static_cast<uint32_t>(toolStrokeCompositingMode(preset)));
        layerSetOpacity(wetLayer_, toolLayerOpacity(preset));
    }
    mergeAlphaLayer();
}

// Asking can change state: with nothing pending, index −1 and flag 0 sets pendingMerge_, and later
// calls with −1 get alphaLayer_ even for flag 1, until mergeAlphaLayer() clears it.
EngineLayer* WetStrokePass::layerForUndo(int32_t index, uint8_t flag) {
    settle();
    if (index == -2) return wetBaseLayer_;
    if (index != -1) return nullptr;
    if (pendingMerge_) return alphaLayer_;
    pendingMerge_ = flag == 0;
    return flag == 0 ? alphaLayer_ : wetAlphaLayer_;
}

// True means the paint stays wet; false means it was dried or a needed layer was missing.
bool WetStrokePass::commit(const EngineStrokePassCommit& commit) {
    settle();
    EngineCanvas* canvas = commit.canvas;
    EngineLayer* current = canvas->currentLayer;
    if (!wetLayer_ || !current || !strokeLayer_ || !previewLayer_) return false;
    StrokePassPixelRect rect = strokePassCommitRect(current, canvas->scale, commit.x, commit.y, commit.w, commit.h);
    auto group = std::make_unique<UndoGroup>(canvas);
    // Both registrations come before the merge and the draws below, which change these layers.
    passRegisterPixels(canvas, -1, rect);
    passRegisterPixels(canvas, -2, rect);
    passScissor(rect);

    mergeAlphaLayer();
    layerBind(previewLayer_);
    const float* b = layerGetBounds(previewLayer_);
    layerDrawRect(wetLayer_, false, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]);
    // The paper backdrop is detached and the opacity lifted for this copy, so that neither is
    // baked into the wet base.
    layerSetAuxiliaryLayer(previewLayer_, nullptr);
    passWithFullOpacity(previewLayer_, [&] { passLayerDrawOnto(previewLayer_, wetBaseLayer_); });
    layerSetAuxiliaryLayer(previewLayer_, canvas->paperLayer);
    layerSetOpacity(previewLayer_, layerGetOpacity(current));
    passLayerClear(wetLayer_);

    if (!commit.final) {
        group.reset();
        passScissorEnd();
        return true;
    }

    // Drying: the rectangle becomes the canvas's area to recompose, top-down.
    if (!rect.empty()) {
        canvas->dirtyRect[0] = static_cast<float>(rect.x);
        // rect counts rows from the bottom: in a layer 100 high, y 10 and h 30 give a top of 100 −
        // 40 = 60.
        canvas->dirtyRect[1] = layerGetHeight(current) - static_cast<float>(rect.y + rect.h);
        canvas->dirtyRect[2] = static_cast<float>(rect.w);
        canvas->dirtyRect[3] = static_cast<float>(rect.h);
    }
    if (colorMapIsDirty()) {
        colorMapClear();
        canvasRegisterColorMapUndo(canvas);
    }
    // Only drying draws into the current layer, so it is registered here, before those draws, and
    // not for a commit that stays wet.
    passRegisterPixels(canvas, passCurrentLayerIndex(canvas), rect);
    group.reset();
    passScissor(rect);

    // The stroke layer shows the wet layer over the wet base; with the wet layer now
    // empty that is the paint laid so far, darkened at its edges into the current
    // layer, or merged like a plain stroke when the preset darkens nothing.
    passLayerDrawOnto(wetLayer_, strokeLayer_);
    EnginePreset* preset = canvas->activeTool;
    bool darkened = false;
    if (toolIsWet(preset)) {
        passWithFullOpacity(current, [&] { darkened = toolDarkenEdges(preset, strokeLayer_, wetBaseLayer_, current); });
        layerSetOpacity(current, layerGetOpacity(previewLayer_));
    }
    if (!darkened) {
        mergeIntoCurrentLayer(canvas);
        passLayerClear(strokeLayer_);
        passLayerClear(wetBaseLayer_);
    }
    layerSetEmpty(current, false);
    layerSetDirty(current, true);
    passScissorEnd();
    return false;
}
