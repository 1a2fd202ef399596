#pragma once

// Drags paint: carries a square block of pixels along the stroke on the CPU copy of the
// stroke layer and blends it into the pixels it passes, masked by an optional dab image
// that may be rotated at random. Positions are in pixels (canvas units × scale).

#include "engine/brushes/EngineBrush.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Smudge final : public EngineBrush {
public:
    void drawSegment(const EngineBrushSegment& segment) override;
    std::vector<EngineBrush*> getBrushes() override { return {this}; }
    void prepareStrokeLayer(EngineLayer* layer) override;
    EnginePropertySetter propertySetter() const override;

    EngineLayer* strokeLayer = nullptr;
    int32_t bytesPerRow = 0;
    int32_t layerWidth = 0, layerHeight = 0;
    uint8_t* pixels = nullptr;  // while locked
    uint8_t started = 0;
    float positionX = 0, positionY = 0;
    std::vector<uint8_t> blockUnder, carried, blockJittered, blockOut;  // size² × 4 each
    std::optional<std::string> dabName;
    std::vector<uint8_t> dabMasks;  // count × size²
    std::vector<int32_t> dabMaps;   // count × size², only with count ≥ 2
    int32_t widthPixels = 32;
    int32_t size = 32;
    int32_t count = 1;
    float opacity = 1;
    float flow = 0.05f;
    float rate = 0;
    float angleJitter = 0;
    float positionJitter = 0;
    uint8_t alphaLocked = 0;
};

Smudge* smudgeCreate(EngineCanvas* canvas);
void smudgeFree(EngineElement* element);
void smudgeSetWidth(Smudge* smudge, float width);  // canvas units
float smudgeGetWidth(const Smudge* smudge);
void smudgeSetAngleJitter(Smudge* smudge, float jitter);
void smudgeSetBrushName(Smudge* smudge, const char* name);  // "null" or none: no dab
void smudgeSetFlow(Smudge* smudge, float flow);
void smudgeSetRate(Smudge* smudge, float rate);
void smudgeSetOpacity(Smudge* smudge, float opacity);
float smudgeGetOpacity(const Smudge* smudge);
void smudgeSetPositionJitter(Smudge* smudge, float jitter);
// Animators: "width" (canvas units), "color.a" (opacity).
void smudgeSetProperty(const EnginePropertyChange& change);
