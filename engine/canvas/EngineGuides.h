#pragma once

// The guides overlay: a repeating texture (grid, ruled lines, slants) laid over the
// paper, drawn between the layers at the canvas's guides position. Its operations are in
// engine/overlays/GuidesOverlay.h.
struct EngineTexture;
struct EngineProgram;

struct EngineGuides {
    EngineProgram* program = nullptr;  // taken on first draw
    EngineTexture* texture = nullptr;
    float scale = 1;
    float opacity = 1;
    bool hidden = false;
};
