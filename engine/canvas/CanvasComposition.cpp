// Composition of the canvas's layers into the paper layer (or a flattened layer):
// bottom first, each layer blended by its program onto what lies below, clipping groups
// through the scratch layer, runs of plain layers batched, and the layers below the
// current one taken from the composition cache when it holds them.

#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/CanvasScratch.h"
#include "engine/canvas/StepwiseComposition.h"

#include "engine/canvas/CompositionBatch.h"
#include "engine/canvas/CompositionCache.h"
#include "engine/canvas/CompositionPaperBuffers.h"
#include "engine/fill/FloodAnimation.h"
#include "engine/overlays/GuidesOverlay.h"
#include "engine/canvas/EngineStrokePass.h"
#include "engine/layers/EngineLayer.h"
#include "engine/passes/PassLayers.h"

#include <cstring>
#include <functional>

namespace {

void drawGuides(EngineCanvas* canvas, EngineLayer* target) {
    if (!guidesIsVisible(canvas->guides)) return;
    layerBind(target);
    const float* b = layerGetBounds(canvas->paperLayer ? canvas->paperLayer : target);
    guidesDraw(canvas->guides, b[0], b[1], b[2], b[3], canvas->scale);
    target->empty = 0;
}

// Draws `layer` over `bounds` of the bound target with the layer's own placement.
void drawOver(EngineLayer* layer, const float bounds[4]) {
    layerDrawTransformed(layer, bounds[0], bounds[1], bounds[2], bounds[3]);
}

// Draws the source's current pixels unchanged into the bound target: no backdrop, no
// tint, no blending.
void drawPlain(EngineLayer* source, const float bounds[4]) {
    float color[4];
    std::memcpy(color, source->color, sizeof color);
    uint32_t blendSource = source->blendSource, blendDestination = source->blendDestination;
    EngineLayer* auxiliary = source->auxiliaryLayer;
    source->color[0] = source->color[1] = source->color[2] = source->color[3] = 1;
    source->blendSource = GL_ONE;
    source->blendDestination = GL_ZERO;
    layerSetAuxiliaryLayer(source, nullptr);
    layerDrawRect(source, false, bounds[0], bounds[1], bounds[2], bounds[3], bounds[0], bounds[1], bounds[2], bounds[3]);
    layerSetAuxiliaryLayer(source, auxiliary);
    std::memcpy(source->color, color, sizeof color);
    source->blendSource = blendSource;
    source->blendDestination = blendDestination;
}

// The scissor box opened to the whole target for as long as it lives: the composition
// cache outlives the frame's dirty rectangle, so it is always built whole.
class WholeTarget {
public:
    WholeTarget() : enabled_(glIsEnabled(GL_SCISSOR_TEST)) { glDisable(GL_SCISSOR_TEST); }
    ~WholeTarget() {
        if (enabled_) glEnable(GL_SCISSOR_TEST);
    }
    WholeTarget(const WholeTarget&) = delete;
    WholeTarget& operator=(const WholeTarget&) = delete;

private:
    GLboolean enabled_;
};

// Draws layers onto a target, bottom first. The backdrop of the next draw is either the
// target's newest pixels, which sit in the texture its framebuffer last rendered into
// (a swap makes them current first), or another layer's current pixels (the cache).
class Composer {
public:
    Composer(EngineCanvas* canvas, EngineLayer* target) : canvas_(canvas), target_(target) {
        uint32_t count = listCount(canvas->layers);
        guidesIndex_ = canvas->guidesPosition >= 0 && static_cast<uint32_t>(canvas->guidesPosition) < count
                           ? canvas->guidesPosition
                           : -1;
        std::memcpy(bounds_, layerGetBounds(canvas->paperLayer ? canvas->paperLayer : target), sizeof bounds_);
        batching_ = count > 2 && compositionBatchingVerified(canvas);
        batchLength_ = compositionBatchLength(canvas);
    }

    // Starts on the target cleared to its paper. The clear waits for the first flush: a
    // first batch can start from the paper colour instead and spare it.
    void startCleared() {
        layerSetEmpty(target_, true);
        clearPending_ = true;
        backdrop_ = target_;
        swapFirst_ = true;
    }

    // Continues from composed layers held elsewhere: their pixels, the clipping base they
    // leave and whether they left the paper empty.
    void startFrom(EngineLayer* composed, EngineLayer* base, bool empty) {
        backdrop_ = composed;
        swapFirst_ = false;
        base_ = base;
        target_->empty = empty ? 1 : 0;
        target_->dirty = 1;
    }

    // The layers at positions [from, to); `between` runs after each layer but the last.
    void compose(uint32_t from, uint32_t to, const std::function<void()>& between = {}) {
        uint32_t i = 0;
        for (EngineListNode* node = listFirstNode(canvas_->layers); node && i < to; node = listNodeNext(node), ++i) {
            if (i < from) continue;
            if (i > from && between) between();
            composeLayer(i, enginePointer<EngineLayer>(listNodeValue(node)));
        }
    }

    // Ends the composition: guides above every layer when they go there, and the newest
    // pixels made the target's current buffer.
    void finish(bool guidesOnTop) {
        flushRun();
        if (guidesOnTop && guidesIndex_ == -1) drawGuidesOver();
        if (!swapFirst_) {
            // Nothing was drawn over the composed layers it started from: take them over.
            layerBind(target_);
            drawPlain(backdrop_, bounds_);
        }
        layerSwapBuffers(target_);
    }

    EngineLayer* base() const { return base_; }

private:
    // The backdrop of the next draw; afterwards the target's newest pixels are.
    EngineLayer* takeBackdrop() {
        if (swapFirst_) layerSwapBuffers(target_);
        EngineLayer* backdrop = backdrop_;
        backdrop_ = target_;
        swapFirst_ = true;
        return backdrop;
    }

    // The guides blend over the newest pixels, so those are brought into the target first
    // when they are held elsewhere (composition continued from the cache).
    void drawGuidesOver() {
        if (!guidesIsVisible(canvas_->guides)) return;
        takeNewestIntoTarget();
        drawGuides(canvas_, target_);
    }

    // Draws that blend onto the target's own pixels (rather than reading a backdrop) need
    // the newest pixels in the texture the target renders into.
    void takeNewestIntoTarget() {
        if (swapFirst_) return;
        layerBind(target_);
        drawPlain(backdrop_, bounds_);
        backdrop_ = target_;
        swapFirst_ = true;
    }

    void drawLayer(EngineLayer* layer) {
        layerSetAuxiliaryLayer(layer, takeBackdrop());
        layerBind(target_);
        drawOver(layer, bounds_);
    }

    void clearIfPending() {
        if (!clearPending_) return;
        clearPending_ = false;
        layerClear(target_);
    }

    // Every draw onto the target comes after a flush, so the flush settles a pending
    // clear: a first batch starts from the paper colour, anything else clears first.
    void flushRun() {
        int length = runLength_;
        runLength_ = 0;
        if (length > 1 && clearPending_ && compositionCanStartFromPaperColor(target_) &&
            compositionDrawBatch(canvas_, target_, nullptr, true, run_, length)) {
            clearPending_ = false;
            backdrop_ = target_;
            swapFirst_ = true;
            return;
        }
        clearIfPending();
        if (length > 1 && compositionDrawBatch(canvas_, target_, backdrop_, swapFirst_, run_, length)) {
            backdrop_ = target_;
            swapFirst_ = true;
            return;
        }
        for (int i = 0; i < length; ++i) drawLayer(run_[i]);
    }

    void composeLayer(uint32_t i, EngineLayer* layer) {
        // Hidden guides do not break a run of layers.
        if (static_cast<int64_t>(i) == guidesIndex_ && guidesIsVisible(canvas_->guides)) {
            flushRun();
            drawGuidesOver();
        }
        bool grouped = i >= 2 && layerIsGrouped(layer);
        bool current = layer == canvas_->currentLayer;
        EngineLayer* shown = layer;
        if (current && canvas_->strokePass) shown = canvas_->strokePass->resultLayer(canvas_, layer);

        if (layerIsHidden(layer)) {
            if (!grouped) base_ = shown ? shown : layer;
            return;
        }
        // A flood fill's reveal stands in for the current layer on the paper only: a
        // flattened image shows the drawing as it is.
        EngineLayer* reveal = current && canvas_->fillAnimationLayer && target_ == canvas_->paperLayer
                                  ? canvasFloodAnimationStep(canvas_, layer)
                                  : nullptr;
        if (reveal) {
            flushRun();
            takeNewestIntoTarget();
            layerBind(target_);
            drawOver(reveal, bounds_);
        } else if (shown && batching_ && !(grouped && base_) && compositionIsPlainLayer(shown, target_)) {
            run_[runLength_++] = shown;
            if (runLength_ == batchLength_) flushRun();
        } else if (shown) {
            flushRun();
            if (grouped && base_) {
                layerSetAuxiliaryLayer(shown, takeBackdrop());
                EngineLayer* scratch = canvasScratchLayer(canvas_);
                canvasDrawClippedLayer(canvas_, base_, shown);
                layerSetAuxiliaryLayer(scratch, shown->auxiliaryLayer);
                layerSetOpacity(scratch, layerGetOpacity(shown));
                layerSetCompositingMode(scratch, layerGetCompositingMode(shown));
                layerBind(target_);
                drawOver(scratch, bounds_);
                layerSetOpacity(scratch, 1);
                layerSetAuxiliaryLayer(scratch, nullptr);
            } else {
                drawLayer(shown);
            }
        }
        target_->empty = 0;
        if (!grouped) base_ = shown ? shown : layer;
    }

    EngineCanvas* canvas_;
    EngineLayer* target_;
    EngineLayer* backdrop_ = nullptr;
    bool swapFirst_ = true;
    bool clearPending_ = false;
    EngineLayer* base_ = nullptr;
    int64_t guidesIndex_ = -1;
    float bounds_[4] = {0, 0, 0, 0};
    bool batching_ = false;
    int batchLength_ = 1;
    // Consecutive plain layers wait here and go through one draw together.
    EngineLayer* run_[kCompositionBatchMaximum] = {};
    int runLength_ = 0;
};

// Composes the layers below the current one into the cache, over the whole paper.
EngineCompositionCache* rebuildCache(EngineCanvas* canvas, uint32_t span) {
    EngineLayer* layer = compositionCacheTarget(canvas);
    if (!layer) return nullptr;
    WholeTarget whole;
    Composer below(canvas, layer);
    below.startCleared();
    below.compose(0, span);
    below.finish(false);
    return compositionCacheStore(canvas, span, below.base(), layerIsEmpty(layer));
}

}  // namespace

void canvasDrawClippedLayer(EngineCanvas* canvas, EngineLayer* base, EngineLayer* grouped) {
    // The grouped layer inside the base's coverage, at full strength: its own opacity
    // and mode apply when the scratch layer is composited.
    EngineLayer* scratch = canvasScratchLayer(canvas);
    EngineLayer* auxiliary = grouped->auxiliaryLayer;
    grouped->auxiliaryLayer = base;
    layerBind(scratch);
    const float* b = layerGetBounds(scratch);
    passWithFullOpacity(grouped, [&] { layerDrawWithMaskProgram(grouped, false, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]); });
    grouped->auxiliaryLayer = auxiliary;
}

void canvasComposeLayersStepwise(EngineCanvas* canvas, EngineLayer* target, const std::function<void()>& betweenLayers) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    Composer composer(canvas, target);
    composer.startCleared();
    composer.compose(0, listCount(canvas->layers), betweenLayers);
    composer.finish(true);
}

void canvasComposeLayers(EngineCanvas* canvas, EngineLayer* target) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    bool paper = target == canvas->paperLayer;
    CompositionBox box = paper ? compositionPaperDrawBox(canvas) : CompositionBox{};
    uint32_t count = listCount(canvas->layers);
    Composer composer(canvas, target);
    EngineCompositionCache* cache = nullptr;
    uint32_t span = compositionCacheSpan(canvas, target);
    if (span) {
        cache = compositionCacheFind(canvas, span);
        // A rebuild borrows the paper's other buffer, so it comes before that buffer is
        // brought in line for the rectangle.
        if (!cache && compositionCacheWorthBuilding(canvas, span)) cache = rebuildCache(canvas, span);
    }
    if (paper) compositionPaperPrepare(canvas, box);
    if (cache) {
        composer.startFrom(compositionCacheLayer(cache), compositionCacheBase(cache), compositionCacheEmpty(cache));
        composer.compose(span, count);
    } else {
        composer.startCleared();
        composer.compose(0, count);
    }
    composer.finish(true);
    if (paper) compositionPaperComposed(canvas, box);
}
