#pragma once

// The pass classes behind strokePassCreate; only the pass code and its undo side use
// them directly.

#include "engine/brushes/BrushDrawList.h"
#include "engine/canvas/EngineStrokePass.h"

#include <cstdint>

struct EngineLayer;
struct EnginePreset;

// Type 2: one stroke layer composited onto the current layer.
class PlainStrokePass : public EngineStrokePass {
public:
    explicit PlainStrokePass(uint8_t beginFlag, int32_t passType = 2) : beginFlag_(beginFlag) { type = passType; }
    ~PlainStrokePass() override;

    void prepare(EngineCanvas* canvas) override;
    EngineLayer* resultLayer(EngineCanvas* canvas, EngineLayer* currentLayer) override;
    void bindTarget(const EngineStrokePassTarget& target) override;
    void endTarget(EngineCanvas* canvas) override;
    void clipToMask(EngineCanvas* canvas) override;
    void clear(const EngineStrokePassClear& clear) override;
    bool commit(const EngineStrokePassCommit& commit) override;

    EngineLayer* strokeLayer() const { return strokeLayer_; }
    EngineLayer* previewLayer() const { return previewLayer_; }
    EngineLayer* strokeMaskLayer() const { return strokeMaskLayer_; }

protected:
    void preparePlain(EngineCanvas* canvas);
    void freePlainLayers();
    // Sets the brush projection and binds the layer the brush draws into.
    void bindBrushTarget(const EngineStrokePassTarget& target, EngineLayer* layer, EngineLayer* maskLayer);
    // Composites the stroke over the current layer into the preview layer.
    void composePreview(EngineCanvas* canvas);
    // Draws the preview (stroke over current layer) into the current layer, inside the
    // scissor box the caller set.
    void mergeIntoCurrentLayer(EngineCanvas* canvas);

    uint8_t beginFlag_;
    EngineLayer* strokeLayer_ = nullptr;
    EngineLayer* previewLayer_ = nullptr;
    EngineLayer* strokeMaskLayer_ = nullptr;
};

// Type 3: adds an alpha coverage layer the brush draws into. Each segment stamps into
// both targets; while the canvas defers stroke draws, the stamping brushes' draws are
// held back, one list per target, and every operation that touches the pass's layers
// draws them first, the coverage target's then the colour target's.
class AlphaStrokePass : public PlainStrokePass {
public:
    explicit AlphaStrokePass(uint8_t beginFlag, int32_t passType = 3) : PlainStrokePass(beginFlag, passType) {}
    ~AlphaStrokePass() override;

    void prepare(EngineCanvas* canvas) override;
    EngineLayer* resultLayer(EngineCanvas* canvas, EngineLayer* currentLayer) override;
    void bindTarget(const EngineStrokePassTarget& target) override;
    bool deferTarget(const EngineStrokePassTarget& target) override;
    void endTarget(EngineCanvas* canvas) override;
    void settle() override;
    void clipToMask(EngineCanvas* canvas) override;
    void clear(const EngineStrokePassClear& clear) override;
    bool commit(const EngineStrokePassCommit& commit) override;

    EngineLayer* alphaLayer() const { return alphaLayer_; }

protected:
    // Binds the target for drawing at once.
    virtual void bindNow(const EngineStrokePassTarget& target);
    void prepareAlpha(EngineCanvas* canvas);
    void freeAlphaLayers();

    EngineLayer* alphaLayer_ = nullptr;
    EngineLayer* alphaMaskLayer_ = nullptr;

private:
    BrushDrawList held_[2];  // the colour target's draws, the coverage target's
    EngineCanvas* heldCanvas_ = nullptr;
    bool deferring_ = false;
};

// Type 5: wet paint, kept open from stroke to stroke until a final commit dries it.
class WetStrokePass : public AlphaStrokePass {
public:
    explicit WetStrokePass(uint8_t beginFlag) : AlphaStrokePass(beginFlag, 5) {}
    ~WetStrokePass() override;

    void prepare(EngineCanvas* canvas) override;
    EngineLayer* resultLayer(EngineCanvas* canvas, EngineLayer* currentLayer) override;
    void clipToMask(EngineCanvas* canvas) override;
    void clear(const EngineStrokePassClear& clear) override;
    bool commit(const EngineStrokePassCommit& commit) override;

    EngineLayer* layerForUndo(int32_t index, uint8_t flag);
    bool pendingMerge() const { return pendingMerge_ != 0; }
    EngineLayer* wetLayer() const { return wetLayer_; }
    EngineLayer* wetBaseLayer() const { return wetBaseLayer_; }
    EngineLayer* wetAlphaLayer() const { return wetAlphaLayer_; }

protected:
    void bindNow(const EngineStrokePassTarget& target) override;

private:
    void freeWetLayers();
    void mergeAlphaLayer();

    EngineLayer* wetLayer_ = nullptr;
    EngineLayer* wetAlphaLayer_ = nullptr;
    EngineLayer* wetBaseLayer_ = nullptr;
    uint8_t pendingMerge_ = 0;
};

// Type 1: the host paints into the stroke layer; merged with the host's mode and opacity.
class OverrideStrokePass : public EngineStrokePass {
public:
    OverrideStrokePass(int32_t compositingMode, float opacity) : opacity_(opacity), compositingMode_(compositingMode) {
        type = 1;
    }
    ~OverrideStrokePass() override;

    void prepare(EngineCanvas* canvas) override;
    EngineLayer* resultLayer(EngineCanvas* canvas, EngineLayer* currentLayer) override;
    void clear(const EngineStrokePassClear& clear) override;
    bool commit(const EngineStrokePassCommit& commit) override;
    EngineLayer* overrideDrawLayer() override { return strokeLayer_; }

    EngineLayer* strokeLayer() const { return strokeLayer_; }

private:
    EngineLayer* strokeLayer_ = nullptr;
    EngineLayer* previewLayer_ = nullptr;
    float opacity_;
    int32_t compositingMode_;
};
