#include "engine/fill/FloodAnimation.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/layers/LayerCopy.h"
#include "engine/textures/PixelTextures.h"

#include <GLES2/gl2.h>

#include <cstring>

namespace {

uint64_t pixelsStamp(const EngineLayer* layer) { return cvTextureGetWriteStamp(layerGetTexture(layer)); }

void markFloodDirty(EngineCanvas* canvas) {
    canvasUnionDirtyRect(canvas, 0, 0, static_cast<float>(canvas->paperWidth), static_cast<float>(canvas->paperHeight));
}

// The reveal shows in the current layer's place: its tint and opacity, its placement and
// the blend nearest its compositing mode, read afresh each frame so that changing them
// during the reveal shows at once.
void followCurrentLayer(EngineLayer* reveal, EngineLayer* current) {
    std::memcpy(layerGetColor(reveal), layerGetColor(current), 4 * sizeof(float));
    uint32_t source = GL_ONE, destination = GL_ONE_MINUS_SRC_ALPHA;
    floodAnimationBlending(layerGetCompositingMode(current), &source, &destination);
    layerSetBlendSource(reveal, source);
    layerSetBlendDestination(reveal, destination);
    const float* centre = layerGetCenter(current);
    const float* size = layerGetSize(current);
    layerSetCenter(reveal, centre[0], centre[1]);
    layerSetSize(reveal, size[0], size[1]);
    layerSetRotation(reveal, layerGetRotation(current));
}

// Still the reveal of what the current layer holds: the same layer, unchanged since the
// fill, of the same size.
bool revealsCurrentLayer(const EngineCanvas* canvas, const EngineLayer* reveal, const EngineLayer* current) {
    return layerGetAuxiliaryLayer(reveal) == current && pixelsStamp(current) == canvas->fillAnimationLayerStamp &&
           layerGetPixelWidth(reveal) == layerGetPixelWidth(current) &&
           layerGetPixelHeight(reveal) == layerGetPixelHeight(current);
}

}  // namespace

void floodAnimationBlending(uint32_t compositingMode, uint32_t* source, uint32_t* destination) {
    switch (compositingMode) {
    case 1:  // multiply
    case 5:  // auto, which composes as multiply
        *source = GL_DST_COLOR;
        *destination = GL_ONE_MINUS_SRC_ALPHA;
        break;
    case 2:  // screen
        *source = GL_ONE;
        *destination = GL_ONE_MINUS_SRC_COLOR;
        break;
    default:  // normal, and every mode fixed-function blending cannot do (lighten, darken, …)
        *source = GL_ONE;
        *destination = GL_ONE_MINUS_SRC_ALPHA;
        break;
    }
}

void canvasStartFloodAnimation(EngineCanvas* canvas, float x, float y) {
    EngineLayer* current = canvas->currentLayer;
    if (!current || layerIsHidden(current) || layerIsGrouped(current)) return;
    if (!canvasGetBoolParameter(canvas, "FloodAnimationEnabled")) return;
    canvasEndFloodAnimation(canvas);
    if (canvas->fillAnimationState != 0) return;
    canvasSynchronized(canvas, [&] {
        EngineFillAnimation* animation = fillAnimationCreate(x, static_cast<float>(canvas->paperHeight) - y);
        EngineLayer* reveal = animation->program ? layerCreate(GL_RGBA, layerGetPaperColor(current), nullptr, false,
                                                               layerGetWidth(current), layerGetHeight(current),
                                                               layerGetScale(current))
                                                 : nullptr;
        if (!reveal) {
            // Without its program or its layer the fill simply lands at once.
            fillAnimationFree(animation);
            return;
        }
        layerCopyPixelsInto(current, reveal, 0, 0, static_cast<int32_t>(layerGetPixelWidth(current)),
                            static_cast<int32_t>(layerGetPixelHeight(current)));
        layerSetAuxiliaryLayer(reveal, current);
        layerSetFillAnimation(reveal, animation);
        followCurrentLayer(reveal, current);
        layerFree(canvas->fillAnimationLayer);
        canvas->fillAnimationLayer = reveal;
        canvas->fillAnimationLayerStamp = pixelsStamp(current);
        canvas->fillAnimationState = 1;
    });
}

void canvasFloodAnimationFilled(EngineCanvas* canvas) {
    EngineLayer* reveal = canvas->fillAnimationLayer;
    if (canvas->fillAnimationState != 1 || !reveal) return;
    canvas->fillAnimationState = 2;
    layerResetFillAnimation(reveal);
    // What the fill left is what the reveal grows into; any later change ends it.
    if (EngineLayer* current = layerGetAuxiliaryLayer(reveal); current == canvas->currentLayer)
        canvas->fillAnimationLayerStamp = pixelsStamp(current);
    markFloodDirty(canvas);
}

void canvasEndFloodAnimation(EngineCanvas* canvas) {
    if (canvas->fillAnimationState == 2) canvasCancelFloodAnimation(canvas);
}

void canvasCancelFloodAnimation(EngineCanvas* canvas) {
    canvas->fillAnimationState = 0;
    EngineLayer* reveal = canvas->fillAnimationLayer;
    if (!reveal) return;
    canvas->fillAnimationLayer = nullptr;
    canvasSynchronized(canvas, [&] {
        // The layer it revealed may be gone already: the link is dropped, not followed.
        reveal->auxiliaryLayer = nullptr;
        layerFree(reveal);
    });
    markFloodDirty(canvas);
}

EngineLayer* canvasFloodAnimationStep(EngineCanvas* canvas, EngineLayer* current) {
    EngineLayer* reveal = canvas->fillAnimationLayer;
    if (!reveal) return nullptr;
    if (layerIsGrouped(current) || !revealsCurrentLayer(canvas, reveal, current)) {
        canvasCancelFloodAnimation(canvas);
        return nullptr;
    }
    layerAdvanceFillAnimation(reveal, 1);
    if (layerIsFillAnimationDone(reveal)) canvasEndFloodAnimation(canvas);
    reveal = canvas->fillAnimationLayer;
    if (reveal) followCurrentLayer(reveal, current);
    return reveal;
}
