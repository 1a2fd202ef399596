#pragma once

// Two brushes that wrap one stamping brush and change where its stamps go.
//
// Eraser: erases on every layer but the bottom one (stamps into the normal target,
// composited as an eraser). On the bottom layer, which carries the paper, it paints the
// paper back: the stroke layer starts as the paper and the stamps are the coverage of an
// alpha pass.
//
// AlphaBrush: the stroke layer is filled with a tiled texture of its own and the wrapped
// brush draws only coverage, so the stroke reveals the texture where it passes.

#include "engine/brushes/Brush.h"

// The operations both kinds hand straight to the wrapped brush.
class BrushWrapper : public EngineBrush {
public:
    BrushWrapper();
    ~BrushWrapper() override;

    void bindCanvas(EngineCanvas* canvas) override;
    void beginStroke() override;
    void endStroke() override;
    void setShader(const char* name) override;
    EngineProgram* getShader() const override;
    void setRandomState(const std::vector<int64_t>& state) override;
    std::vector<int64_t> getRandomState() const override;
    std::vector<EngineBrush*> getBrushes() override;
    void drawSegmentAlpha(const EngineBrushSegment& segment) override;
    uint8_t flushAlpha(const EngineBrushFlush& flush) override;

    Brush* brush = nullptr;  // owned
};

class Eraser final : public BrushWrapper {
public:
    void drawSegment(const EngineBrushSegment& segment) override;
    uint8_t flush(const EngineBrushFlush& flush) override;
    void drawTap(const EngineBrushTap& tap) override;
    int32_t alphaMode(const EngineBrushQuery& query) const override { return erases ? 0 : 2; }
    void drawTapAlpha(const EngineBrushTap& tap) override;
    void prepareStrokeLayer(EngineLayer* layer) override;
    uint8_t isEraser() override { return erases; }
    uint8_t reserved() override { return erases; }

    uint8_t erases = 0;
};

Eraser* eraserCreate();
void eraserFree(EngineElement* element);
Brush* eraserGetBrush(const Eraser* eraser);
// erases = the canvas's current layer is not its bottom layer.
void eraserUpdate(Eraser* eraser);

class AlphaBrush final : public BrushWrapper {
public:
    ~AlphaBrush() override;

    void drawSegment(const EngineBrushSegment& segment) override;
    uint8_t flush(const EngineBrushFlush& flush) override;
    void drawTap(const EngineBrushTap& tap) override;
    int32_t alphaMode(const EngineBrushQuery& query) const override { return 2; }
    // One coverage dab of the wrapped brush at the tap point.
    void drawTapAlpha(const EngineBrushTap& tap) override;
    void prepareStrokeLayer(EngineLayer* layer) override;

    GLuint texture = 0;
    std::optional<std::string> textureName;
    int32_t width = 0, height = 0;
    uint8_t tilable = 1;  // stored, no effect
    uint8_t noisy = 1;    // tint each stroke's fill by 0.85, 1 or 1.15 at random
};

AlphaBrush* alphaBrushCreate();
void alphaBrushFree(EngineElement* element);
Brush* alphaBrushGetBrush(const AlphaBrush* alphaBrush);
void alphaBrushSetTextureName(AlphaBrush* alphaBrush, const char* name);
void alphaBrushSetTilable(AlphaBrush* alphaBrush, bool tilable);
void alphaBrushSetNoisy(AlphaBrush* alphaBrush, bool noisy);
