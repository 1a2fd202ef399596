#pragma once

// How a layer lands on what it is drawn onto: where it sits and how it blends. Anything
// that remembers what a layer looked like when it was last drawn (the composition cache,
// the frame's partial redraw) compares these to tell whether that drawing still holds.

#include <cstdint>

struct EngineLayer;

struct EngineLayerLook {
    float center[2] = {0, 0}, size[2] = {0, 0};
    float rotation = 0;
    float color[4] = {0, 0, 0, 0};
    uint32_t blendSource = 0, blendDestination = 0;
    uint32_t compositingMode = 0, alphaMode = 0;
    float alphaLevel = 0, wetOpacity = 0;
    uint8_t compositeAlphaLocked = 0;

    bool operator==(const EngineLayerLook&) const = default;
};

EngineLayerLook layerGetLook(const EngineLayer* layer);
