#pragma once

#include <cstdint>

// The stroke pass decides where a stroke in progress paints and how it shows over the
// current layer. Passes are subclasses; an operation a pass does not have is the base
// class's, which does nothing (and commits nothing). The canvas starts with the empty
// pass (type 0), which shows the current layer as it is.
struct EngineCanvas;
struct EngineLayer;

struct EngineStrokePassTarget {
    EngineCanvas* canvas;
    uint8_t alphaTarget;
    const float* maskCentre;
};

struct EngineStrokePassClear {
    EngineCanvas* canvas;
    uint8_t keepStroke;
};

struct EngineStrokePassCommit {
    EngineCanvas* canvas;
    float x, y, w, h;
    uint8_t final;
};

struct EngineStrokePass {
    int32_t type = 0;
    virtual ~EngineStrokePass() = default;
    virtual void prepare(EngineCanvas*) {}
    virtual void bindTarget(const EngineStrokePassTarget&) {}
    // Readies the target for the stamping brushes' draws to be held back (see
    // canvasStrokePassDeferTarget); answers false where the pass draws at once.
    virtual bool deferTarget(const EngineStrokePassTarget&) { return false; }
    // Draws whatever is held back.
    virtual void settle() {}
    virtual void endTarget(EngineCanvas*) {}
    virtual void clipToMask(EngineCanvas*) {}
    virtual void clear(const EngineStrokePassClear&) {}
    virtual bool commit(const EngineStrokePassCommit&) { return false; }
    // The current layer with the stroke in progress composited in; none when the pass
    // has nothing to show.
    virtual EngineLayer* resultLayer(EngineCanvas* canvas, EngineLayer* currentLayer) { return currentLayer; }
    // The layer an override-draw pass paints into; none for other passes.
    virtual EngineLayer* overrideDrawLayer() { return nullptr; }
};

EngineStrokePass* strokePassCreateEmpty();
