#pragma once

// Paints a grid: every cell a stroke crosses is filled with one flat colour, the tool
// colour or the average colour of a layer under the cell.

#include "engine/brushes/EngineBrush.h"

#include <GLES2/gl2.h>

class Pixelator final : public EngineBrush {
public:
    ~Pixelator() override;

    void beginStroke() override;
    void drawSegment(const EngineBrushSegment& segment) override;
    void drawTap(const EngineBrushTap& tap) override;
    void endStroke() override {}
    void setShader(const char* name) override;
    EngineProgram* getShader() const override { return program; }
    std::vector<EngineBrush*> getBrushes() override { return {this}; }
    EnginePropertySetter propertySetter() const override;

    float color[4] = {0, 0, 0, 0.05f};
    float width = 12;        // cell side, canvas units
    int32_t autocolor = 0;   // 0 off, 1 bottom (paper) layer, 2 current layer
    int32_t lastCellX = -1, lastCellY = -1;
    int32_t blendSrcFactor = GL_ONE;
    int32_t blendDstFactor = GL_ONE_MINUS_SRC_ALPHA;
    EngineProgram* program = nullptr;
    float drawColor[4] = {0, 0, 0, 0};  // the premultiplied colour cells are drawn with
};

Pixelator* pixelatorCreate();
void pixelatorFree(EngineElement* element);
void pixelatorSetWidth(Pixelator* pixelator, float width);
float pixelatorGetWidth(const Pixelator* pixelator);
const float* pixelatorGetColor(const Pixelator* pixelator);
void pixelatorSetColor(Pixelator* pixelator, const float rgba[4]);
void pixelatorSetBlendSrcFactor(Pixelator* pixelator, int32_t factor);
void pixelatorSetBlendDstFactor(Pixelator* pixelator, int32_t factor);
void pixelatorSetAutocolor(Pixelator* pixelator, int32_t autocolor);
// Animators: "width", "color.r" … "color.a".
void pixelatorSetProperty(const EnginePropertyChange& change);
