#pragma once

#include <cstdint>
#include <string>

// Darkening the edges of freshly laid paint: a band along the edges of the paint's
// coverage, widened, blurred and grained with noise, composited over the paint with the
// pass's mode. A preset configures up to two passes. The caller holds the engine lock
// with the canvas's GL context current.
struct EngineLayer;
struct EngineProgram;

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

// The layer pixels a call works on: x, y, w, h with rows counted from the bottom, as
// GL counts them. The paint in S must lie inside it.
struct EngineDarkenEdgesRegion {
    int x = 0, y = 0, w = 0, h = 0;
};

// The post-process's GL programs. Building them costs far more than a stroke's darkening,
// so whoever darkens edges more than once (a preset) keeps one of these for its
// lifetime; a call without one builds them for itself. Made and freed with the GL
// context current.
struct EngineDarkenEdgesPrograms {
    EngineDarkenEdgesPrograms();
    ~EngineDarkenEdgesPrograms();
    EngineDarkenEdgesPrograms(const EngineDarkenEdgesPrograms&) = delete;
    EngineDarkenEdgesPrograms& operator=(const EngineDarkenEdgesPrograms&) = delete;

    EngineProgram* edges = nullptr;
    EngineProgram* horizontalBlur = nullptr;
    EngineProgram* verticalBlur = nullptr;
    EngineProgram* clip = nullptr;
    EngineProgram* copy = nullptr;
    EngineProgram* coverage = nullptr;
};

bool darkenEdgesEnabled(const EngineDarkenEdgesPass passes[2]);
// Darkens the edges of stroke layer S, coloured by O, and draws the result into T;
// S and O are cleared afterwards. Does nothing when neither pass is enabled. With a
// region only its pixels of T change, S and O are cleared inside it, and the work
// stays within it plus the reach of the widening and the blur; without one the whole
// layer is the region.
void darkenEdges(const EngineDarkenEdgesPass passes[2], EngineLayer* S, EngineLayer* O, EngineLayer* T,
                 const EngineDarkenEdgesRegion* region = nullptr, const EngineDarkenEdgesPrograms* programs = nullptr);
// The standard deviation of a pass's blur in texels.
double darkenEdgesBlurRadius(float layerScale, float blurSize);
