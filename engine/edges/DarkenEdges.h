#pragma once

#include <cstdint>
#include <string>

// Darkening the edges of freshly laid paint: a band along the edges of the paint's
// coverage, widened, blurred and grained with noise, composited over the paint with the
// pass's mode. A preset configures up to two passes. The caller holds the engine lock
// with the canvas's GL context current.
struct EngineLayer;

struct EngineDarkenEdgesPass {
    bool enabled = false;
    uint32_t mode = 1;  // compositing mode of the band, multiply by default
    float size = 0;     // widening steps
    float blurSize = 0;
    float blurMultiplier = 0;  // blur repetitions
    float noise = 0;           // noise strength, 0–1
    std::string noiseFile;     // texture resource, or empty
    float opacity = 1;
};

bool darkenEdgesEnabled(const EngineDarkenEdgesPass passes[2]);
// Darkens the edges of stroke layer S, coloured by O, and draws the result into T;
// S and O are cleared afterwards. Does nothing when neither pass is enabled.
void darkenEdges(const EngineDarkenEdgesPass passes[2], EngineLayer* S, EngineLayer* O, EngineLayer* T);
// The standard deviation of a pass's blur in texels.
double darkenEdgesBlurRadius(float layerScale, float blurSize);
