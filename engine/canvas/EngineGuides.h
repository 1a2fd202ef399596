#pragma once

// The guides overlay: a texture drawn over or between the layers. Its drawing arrives
// with the overlays; until then an overlay with no texture (the state a canvas starts
// in) is all there is, and composition skips it.
struct EngineTexture;

struct EngineGuides {
    EngineTexture* texture = nullptr;
    float scale = 1;
    float opacity = 1;
    bool hidden = false;
};
