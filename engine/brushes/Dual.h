#pragma once

// A brush whose stroke shape and colour are drawn apart: brush0 paints the coverage into
// the alpha target, brush1 the colour into the normal target, and the stroke pass
// combines them with the alpha mode, level and wet opacity. Below alpha mode 2 only
// brush0 draws, into the normal target, like a plain brush.

#include "engine/brushes/Brush.h"

class Dual final : public EngineBrush {
public:
    Dual();
    ~Dual() override;

    void bindCanvas(EngineCanvas* canvas) override;
    void beginStroke() override;
    void drawSegment(const EngineBrushSegment& segment) override;
    uint8_t flush(const EngineBrushFlush& flush) override;
    void drawTap(const EngineBrushTap& tap) override;
    void endStroke() override;
    void setShader(const char* name) override;
    EngineProgram* getShader() const override;
    void setRandomState(const std::vector<int64_t>& state) override;
    std::vector<int64_t> getRandomState() const override;
    std::vector<EngineBrush*> getBrushes() override;
    int32_t alphaMode(const EngineBrushQuery& query) const override;
    void alphaLevel(const EngineBrushQuery& query) const override;
    void wetOpacity(const EngineBrushQuery& query) const override;
    void drawSegmentAlpha(const EngineBrushSegment& segment) override;
    uint8_t flushAlpha(const EngineBrushFlush& flush) override;
    void drawTapAlpha(const EngineBrushTap& tap) override {}
    void saveState() override;
    void restoreState() override;

    // 0 none, 1 nonehardmix, 2 multiply, 3 hardmix, 4 overlay, 5 colorburn, 6 vividlight,
    // 7 wet, 8 wetPL, 9 blendmultiply, 10 blendmultiplyalphalocked.
    int32_t alphaModeValue = 2;
    float alphaModeLevel = 0;
    float alphaModeWetOpacity = 0.5f;
    Brush* brush0 = nullptr;  // coverage, owned
    Brush* brush1 = nullptr;  // colour, owned
    uint8_t alphaDrawn = 0;
    uint8_t blendSaved = 0;
    int32_t savedSrcFactor = 0, savedDstFactor = 0;

private:
    Brush* colorBrush() const;
};

Dual* dualCreate();
void dualFree(EngineElement* element);
void dualSetAlphaMode(Dual* dual, int32_t mode);
int32_t dualGetAlphaMode(const Dual* dual);
// The contrast: with alpha mode 0 it belongs to brush0's texture-stroke level.
void dualSetAlphaModeLevel(Dual* dual, float level);
float dualGetAlphaModeLevel(const Dual* dual);
void dualSetAlphaModeWetOpacity(Dual* dual, float opacity);
Brush* dualGetBrush0(const Dual* dual);
Brush* dualGetBrush1(const Dual* dual);
