/*
 * Holds what the host paints in a stroke layer and combines it with the current layer by way of a
 * preview layer. prepare must run first: it creates both layers and links the stroke layer to the
 * current one. resultLayer then composes the preview for display, while commit composes it again
 * and writes it into the current layer.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/passes/PassLayers.h"
#include "engine/passes/StrokePassTypes.h"

OverrideStrokePass::~OverrideStrokePass() {
    passLayerFree(strokeLayer_);
    passLayerFree(previewLayer_);
}

void OverrideStrokePass::prepare(EngineCanvas* canvas) {
    EngineLayer* current = canvas->currentLayer;
    if (!current) {
        passLayerFree(strokeLayer_);
        passLayerFree(previewLayer_);
        return;
    }
    passLayerFollow(strokeLayer_, current);
    // The paper link is set when the preview layer is new; commit lifts it for the merge and puts
    // it back.
    if (passLayerFollow(previewLayer_, current)) layerSetAuxiliaryLayer(previewLayer_, canvas->paperLayer);
    if (!strokeLayer_ || !previewLayer_) return;
    layerSetAuxiliaryLayer(strokeLayer_, current);
    layerSetAlphaMode(strokeLayer_, 0, nullptr);
    layerSetCompositeAlphaLocked(strokeLayer_, layerIsAlphaLocked(current));
    layerSetAlphaLevel(strokeLayer_, 0);
    layerSetWetOpacity(strokeLayer_, 0);
    layerSetEraser(strokeLayer_, false);
    layerSetCompositingMode(strokeLayer_, static_cast<uint32_t>(compositingMode_));
    layerSetOpacity(strokeLayer_, opacity_);
    passLayerTakeGeometry(strokeLayer_, current);
    passLayerTakeGeometry(previewLayer_, current);
    layerSetOpacity(previewLayer_, layerGetOpacity(current));
    layerSetCompositingMode(previewLayer_, layerGetCompositingMode(current));
}

namespace {

// Draws the stroke over the current layer into the preview layer.
void composeInto(EngineLayer* stroke, EngineLayer* preview, EngineLayer* current) {
    // The current layer's opacity is left out of the composed pixels and carried by the preview
    // layer instead. Applied in both places, an opacity of 0.5 would come out as 0.25.
    passWithFullOpacity(current, [&] { passLayerDrawOnto(stroke, preview); });
    layerSetOpacity(preview, layerGetOpacity(current));
}

}  // namespace

EngineLayer* OverrideStrokePass::resultLayer(EngineCanvas* canvas, EngineLayer* currentLayer) {
    if (!strokeLayer_ || !previewLayer_ || !canvas->currentLayer) return currentLayer;
    canvasClipByRulerMask(canvas, canvas->rulerMaskLayer, strokeLayer_, false);
    composeInto(strokeLayer_, previewLayer_, canvas->currentLayer);
    return previewLayer_;
}

void OverrideStrokePass::clear(const EngineStrokePassClear& clear) {
    if (clear.keepStroke) return;
    passLayerClear(strokeLayer_);
    passLayerClear(previewLayer_);
}

bool OverrideStrokePass::commit(const EngineStrokePassCommit& commit) {
    EngineCanvas* canvas = commit.canvas;
    EngineLayer* current = canvas->currentLayer;
    if (!strokeLayer_ || !previewLayer_ || !current) return false;
    // Clipping runs before the scissor box is set, so it covers more than the committed rectangle.
    canvasClipByRulerMask(canvas, canvas->rulerMaskLayer, strokeLayer_, false);
    StrokePassPixelRect rect;
    // (0, 0, −1, −1) asks for the whole paper.
    if (commit.w < 0 && commit.h < 0)
        rect = {0, 0, static_cast<int32_t>(layerGetPixelWidth(current)), static_cast<int32_t>(layerGetPixelHeight(current))};
    else
        rect = strokePassCommitRect(current, canvas->scale, commit.x, commit.y, commit.w, commit.h);
    // Undo has to capture the pixels before the merge below overwrites them.
    passRegisterPixels(canvas, passCurrentLayerIndex(canvas), rect);
    passScissor(rect);
    // With the paper still attached, it could be drawn into the current layer's own pixels.
    layerSetAuxiliaryLayer(previewLayer_, nullptr);
    composeInto(strokeLayer_, previewLayer_, current);
    passWithFullOpacity(previewLayer_, [&] { passLayerDrawOnto(previewLayer_, current); });
    layerSetOpacity(previewLayer_, layerGetOpacity(current));
    layerSetEmpty(current, false);
    layerSetDirty(current, true);
    layerSetAuxiliaryLayer(previewLayer_, canvas->paperLayer);
    passScissorEnd();
    // The result is false after a completed merge too, so it does not signal failure.
    return false;
}
