/*
 * Collects a brush stroke in layers of its own, shows it over the current layer, and merges it at
 * commit. prepare matches the layers to the current one and takes the preset's settings,
 * bindTarget directs the brush, and resultLayer composes the preview. The alpha pass adds a
 * coverage layer and can hold draws back in two lists. Its layers are then behind what the brush
 * has laid until settle replays the lists, which is why settle comes before steps that read,
 * replace, clear or merge them.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineGLState.h"
#include "engine/passes/PassLayers.h"
#include "engine/passes/StrokePassTypes.h"
#include "engine/tools/ColorMap.h"
#include "engine/tools/PresetAccess.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

#include <GLES2/gl2.h>

// The current preset of a stroke is the active tool.
namespace {

EnginePreset* currentPreset(EngineCanvas* canvas) { return canvas->activeTool; }

}  // namespace

PlainStrokePass::~PlainStrokePass() { freePlainLayers(); }

void PlainStrokePass::freePlainLayers() {
    passLayerFree(strokeLayer_);
    passLayerFree(previewLayer_);
    passLayerFree(strokeMaskLayer_);
}

void PlainStrokePass::prepare(EngineCanvas* canvas) { preparePlain(canvas); }

void PlainStrokePass::preparePlain(EngineCanvas* canvas) {
    EngineLayer* current = canvas->currentLayer;
    if (!current) {
        freePlainLayers();
        return;
    }
    EnginePreset* preset = currentPreset(canvas);
    // The mask mode is read when the stroke layer is replaced, and the old mask goes with the old
    // layer. Mode 30 leaves the stroke layer without a mask layer.
    if (passLayerFollow(strokeLayer_, current)) {
        passLayerFree(strokeMaskLayer_);
        int32_t maskMode = toolStrokeMaskMode(preset);
        if (maskMode != 30) {
            passLayerFollow(strokeMaskLayer_, current);
            layerSetMaskLayer(strokeLayer_, strokeMaskLayer_, maskMode);
        }
    }
    if (passLayerFollow(previewLayer_, current)) layerSetAuxiliaryLayer(previewLayer_, canvas->paperLayer);
    // The pass keeps both layers or neither, so later methods can test for them and fall back to
    // the current layer.
    if (!strokeLayer_ || !previewLayer_) {
        freePlainLayers();
        return;
    }

    layerSetAuxiliaryLayer(strokeLayer_, current);
    toolPrepareStrokeLayer(preset, strokeLayer_);
    int32_t alphaMode = toolBrushAlphaMode(preset, beginFlag_);
    // Modes 0 and 1 are set here without a coverage layer; in the alpha pass, prepareAlpha sets
    // the mode again together with its layer.
    if (alphaMode == 0 || alphaMode == 1) layerSetAlphaMode(strokeLayer_, static_cast<uint32_t>(alphaMode), nullptr);
    layerSetCompositeAlphaLocked(strokeLayer_, layerIsAlphaLocked(current));
    layerSetAlphaLevel(strokeLayer_, toolBrushAlphaLevel(preset));
    layerSetWetOpacity(strokeLayer_, toolBrushWetOpacity(preset));
    layerSetEraser(strokeLayer_, toolBrushIsEraser(preset));
    layerSetCompositingMode(strokeLayer_, static_cast<uint32_t>(toolStrokeCompositingMode(preset)));
    layerSetOpacity(strokeLayer_, toolLayerOpacity(preset));
    toolApplyLayerSettings(preset, strokeLayer_);

    passLayerTakeGeometry(strokeLayer_, current);
    passLayerTakeGeometry(previewLayer_, current);
    layerSetOpacity(previewLayer_, layerGetOpacity(current));
    layerSetCompositingMode(previewLayer_, layerGetCompositingMode(current));
}

void PlainStrokePass::composePreview(EngineCanvas* canvas) {
    EngineLayer* current = canvas->currentLayer;
    // The current layer's opacity belongs to the preview layer as a whole. Leaving it in this draw
    // as well would apply it twice.
    passWithFullOpacity(current, [&] { passLayerDrawOnto(strokeLayer_, previewLayer_); });
    layerSetOpacity(previewLayer_, layerGetOpacity(current));
}

EngineLayer* PlainStrokePass::resultLayer(EngineCanvas* canvas, EngineLayer* currentLayer) {
    if (!strokeLayer_ || !previewLayer_ || !canvas->currentLayer) return currentLayer;
    composePreview(canvas);
    return previewLayer_;
}

void PlainStrokePass::bindBrushTarget(const EngineStrokePassTarget& target, EngineLayer* layer, EngineLayer* maskLayer) {
    EngineCanvas* canvas = target.canvas;
    EngineLayer* current = canvas->currentLayer;
    if (!current || !layer) return;
    float scale = canvas->scale > 0 ? canvas->scale : 1;
    glStateSelectProjection();
    // The brush works in canvas units with y down: a layer 1000 pixels wide at canvas scale 2
    // spans 0 to 500. The near plane is at 1, so the model-view matrix below moves the drawing to
    // z = -1 to keep it in range.
    matrixOrtho(0, layerGetWidth(current) / scale, layerGetHeight(current) / scale, 0, 1, 100);
    EngineLayer* bound = layer;
    if (target.maskCentre && maskLayer) {
        // Shifts the view so that the mask centre lands in the middle of the mask layer. With a
        // mask 1000 pixels wide, scale 2 and centre x 300, e is 300 - 250 = 50, and x = 300 is
        // drawn at 250. The stroke layer gets the same offset so the mask can be placed back where
        // it belongs.
        float e = target.maskCentre[0] - layerGetWidth(maskLayer) / scale / 2;
        float f = target.maskCentre[1] - layerGetHeight(maskLayer) / scale / 2;
        matrixTranslate(-e, -f, 0);
        layerSetMaskOffset(strokeLayer_, e, f);
        bound = maskLayer;
    }
    glStateSelectModelView();
    matrixIdentity();
    matrixTranslate(0, 0, -1);
    layerBind(bound);
}

void PlainStrokePass::bindTarget(const EngineStrokePassTarget& target) {
    // The plain pass has no coverage layer, so a request for that target leaves the binding
    // unchanged.
    if (target.alphaTarget) return;
    bindBrushTarget(target, strokeLayer_, strokeMaskLayer_);
}

void PlainStrokePass::endTarget(EngineCanvas*) { glStateSelectNone(); }

void PlainStrokePass::clipToMask(EngineCanvas* canvas) {
    canvasClipByRulerMask(canvas, canvas->rulerMaskLayer, strokeLayer_, true);
    canvasClipByRulerMask(canvas, canvas->rulerMaskLayer, strokeMaskLayer_, true);
}

void PlainStrokePass::clear(const EngineStrokePassClear& clear) {
    // The mask is cleared even when the stroke is kept, because its content has to be drawn anew
    // for the next use.
    passLayerClear(strokeMaskLayer_);
    if (clear.keepStroke) return;
    passLayerClear(strokeLayer_);
    passLayerClear(previewLayer_);
}

void PlainStrokePass::mergeIntoCurrentLayer(EngineCanvas* canvas) {
    EngineLayer* current = canvas->currentLayer;
    // The preview must not read the current layer's paper backdrop while it is being
    // written into the current layer.
    layerSetAuxiliaryLayer(previewLayer_, nullptr);
    // The stroke layer has the current layer as its auxiliary, and GL cannot reliably sample a
    // texture while drawing into it. The blend is therefore finished in the preview layer first,
    // then drawn back.
    passWithFullOpacity(current, [&] { passLayerDrawOnto(strokeLayer_, previewLayer_); });
    // At full opacity the merge stores plain pixels; otherwise the layer's opacity would be burnt
    // into them and applied again on display.
    passWithFullOpacity(previewLayer_, [&] { passLayerDrawOnto(previewLayer_, current); });
    layerSetOpacity(previewLayer_, layerGetOpacity(current));
    layerSetEmpty(current, false);
    layerSetDirty(current, true);
    layerSetAuxiliaryLayer(previewLayer_, canvas->paperLayer);
}

bool PlainStrokePass::commit(const EngineStrokePassCommit& commit) {
    EngineCanvas* canvas = commit.canvas;
    EngineLayer* current = canvas->currentLayer;
    if (!strokeLayer_ || !previewLayer_ || !current) return false;
    StrokePassPixelRect rect = strokePassCommitRect(current, canvas->scale, commit.x, commit.y, commit.w, commit.h);
    passScissor(rect);
    int32_t index = passCurrentLayerIndex(canvas);
    if (colorMapIsDirty()) {
        // The group spans this block, so the colour map and the pixels are registered within one
        // undo group.
        UndoGroup group(canvas);
        canvasRegisterColorMapUndo(canvas);
        passRegisterPixels(canvas, index, rect);
    } else {
        passRegisterPixels(canvas, index, rect);
    }
    // The undo capture may have run GL reads; the scissor box is set again for the merge.
    passScissor(rect);
    mergeIntoCurrentLayer(canvas);
    passScissorEnd();
    return false;
}

// The alpha pass.

AlphaStrokePass::~AlphaStrokePass() {
    // What is held back goes with the layers it was meant for.
    if (deferring_) brushSetDrawList(nullptr);
    freeAlphaLayers();
}

void AlphaStrokePass::freeAlphaLayers() {
    passLayerFree(alphaLayer_);
    passLayerFree(alphaMaskLayer_);
}

void AlphaStrokePass::prepare(EngineCanvas* canvas) {
    // Held draws belong to the present layers, which preparePlain and prepareAlpha may free or
    // reconfigure.
    settle();
    preparePlain(canvas);
    prepareAlpha(canvas);
}

void AlphaStrokePass::prepareAlpha(EngineCanvas* canvas) {
    if (!strokeLayer_) {
        freeAlphaLayers();
        return;
    }
    EnginePreset* preset = currentPreset(canvas);
    EngineLayer* current = canvas->currentLayer;
    if (passLayerFollow(alphaLayer_, current)) {
        // The stroke layer must not keep pointing at the layer just freed.
        strokeLayer_->alphaLayer = nullptr;
        passLayerFree(alphaMaskLayer_);
        int32_t maskMode = toolAlphaMaskMode(preset);
        if (maskMode != 30) {
            passLayerFollow(alphaMaskLayer_, current);
            layerSetMaskLayer(alphaLayer_, alphaMaskLayer_, maskMode);
        }
    }
    layerSetAlphaMode(strokeLayer_, static_cast<uint32_t>(toolBrushAlphaMode(preset, beginFlag_)), alphaLayer_);
}

EngineLayer* AlphaStrokePass::resultLayer(EngineCanvas* canvas, EngineLayer* currentLayer) {
    settle();
    return PlainStrokePass::resultLayer(canvas, currentLayer);
}

void AlphaStrokePass::bindTarget(const EngineStrokePassTarget& target) {
    // Held draws come earlier in the stroke, so they must be laid before new ones go straight to
    // the layer.
    settle();
    bindNow(target);
}

void AlphaStrokePass::bindNow(const EngineStrokePassTarget& target) {
    if (!target.alphaTarget) {
        PlainStrokePass::bindTarget(target);
        return;
    }
    bindBrushTarget(target, alphaLayer_, alphaMaskLayer_);
}

bool AlphaStrokePass::deferTarget(const EngineStrokePassTarget& target) {
    // Refuses before recording starts, leaving the draw list unset, when there is no layer to
    // replay into later.
    if (!strokeLayer_ || !target.canvas->currentLayer) return false;
    BrushDrawList& list = held_[target.alphaTarget ? 1 : 0];
    list.setMaskCentre(target.maskCentre);
    // From here until endTarget the brush's draws go to this list; no layer is bound yet.
    brushSetDrawList(&list);
    heldCanvas_ = target.canvas;
    deferring_ = true;
    return true;
}

void AlphaStrokePass::endTarget(EngineCanvas* canvas) {
    if (!deferring_) {
        PlainStrokePass::endTarget(canvas);
        return;
    }
    // Ending a deferred target stops the recording but keeps what was recorded; no GL state was
    // selected, so none is reset.
    brushSetDrawList(nullptr);
    deferring_ = false;
}

void AlphaStrokePass::settle() {
    if (held_[0].empty() && held_[1].empty()) return;
    // Recording is closed first, so that the replay is not directed at the lists being replayed.
    if (deferring_) endTarget(heldCanvas_);
    // The draws were laid with no scissor box; whoever settles may have one set.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    if (scissored) glDisable(GL_SCISSOR_TEST);
    // Coverage (1) is laid before colour (0). The replay uses bindNow because bindTarget would
    // call settle again, and since bindNow is virtual, a derived pass can choose its own layers.
    for (uint8_t alphaTarget : {1, 0}) {
        held_[alphaTarget].drawInto(
            [&](const float* centre) { bindNow({heldCanvas_, alphaTarget, centre}); },
            [&] { PlainStrokePass::endTarget(heldCanvas_); });
    }
    if (scissored) glEnable(GL_SCISSOR_TEST);
}

void AlphaStrokePass::clipToMask(EngineCanvas* canvas) {
    // Without a ruler mask there is nothing to clip, and the draws may wait on.
    if (canvas->rulerMaskLayer) settle();
    PlainStrokePass::clipToMask(canvas);
    canvasClipByRulerMask(canvas, canvas->rulerMaskLayer, alphaLayer_, true);
    canvasClipByRulerMask(canvas, canvas->rulerMaskLayer, alphaMaskLayer_, true);
}

void AlphaStrokePass::clear(const EngineStrokePassClear& clear) {
    // Held draws go in before clearing; replayed later, they would reappear on the emptied layers.
    settle();
    PlainStrokePass::clear(clear);
    passLayerClear(alphaMaskLayer_);
    if (!clear.keepStroke) passLayerClear(alphaLayer_);
}

bool AlphaStrokePass::commit(const EngineStrokePassCommit& commit) {
    // The merge reads the stroke layer, so held draws must be in it by now or they would be
    // missing from the result.
    settle();
    return PlainStrokePass::commit(commit);
}
