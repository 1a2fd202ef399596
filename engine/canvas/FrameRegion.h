#pragma once

// Which part of the host's drawable a frame must draw. A drawable that keeps its pixels
// between frames (a framebuffer object) already shows the last frame, so when the view
// is the same only what changed is drawn again: the paper the composition touched, and
// wherever an overlay drawn over the paper (sticker, lasso outline, cursor) is now or
// was last frame. Anything that cannot be bounded that way draws the whole window.
//
// Stale pixels are worse than a slow frame, so every doubt means a whole frame: the
// first frame, a drawable the host re-made or re-bound, a changed view, window or
// background, paper pixels written outside the frame's composition, pattern editing,
// a running fill reveal, a paper drawn with a backdrop, mask or grain.

#include "engine/layers/LayerLook.h"

#include <cstdint>

struct EngineCanvas;
struct EngineLayer;
struct EngineProgram;

// Whole pixels [x0, x1) × [y0, y1), rows counted from the top.
struct EnginePixelBox {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const EnginePixelBox&) const = default;
};

EnginePixelBox pixelBoxUnion(const EnginePixelBox& a, const EnginePixelBox& b);
EnginePixelBox pixelBoxIntersection(const EnginePixelBox& a, const EnginePixelBox& b);
// The whole pixels a rectangle (x, y, w, h) touches, widened by margin pixels on every side.
EnginePixelBox pixelBoxAround(const float rect[4], int32_t margin);

// Everything besides the paper's pixels and the overlays that decides what the window
// shows: a difference from the last frame means the whole window changed.
struct EngineFrameView {
    int32_t target = -1;  // the framebuffer the host bound
    int32_t windowWidth = 0, windowHeight = 0;
    float background[4] = {0, 0, 0, 0};
    int32_t patternEditing = 0;
    const EngineLayer* paper = nullptr;
    EngineLayerLook paperLook;
    const EngineProgram* program = nullptr;

    bool operator==(const EngineFrameView&) const = default;
};

// What the last frame left in the drawable.
struct EngineFrameMemory {
    bool drawableKeepsContents = false;  // declared by the host
    bool valid = false;                  // the drawable shows the frame described below
    EngineFrameView view;
    uint64_t paperStamps[2] = {0, 0};    // the paper's buffers as that frame left them
    EnginePixelBox overlays;             // where that frame drew its overlays
    float overlayLineWidth = 1;          // the GL line width those overlays were measured with
    bool drewWhole = true;               // that frame drew the whole window, else `drawn`
    EnginePixelBox drawn;
    uint64_t frames = 0;                 // frames drawn so far, so a reader can tell it missed one
};

struct EngineFramePlan {
    bool whole = true;      // draw the whole window
    EnginePixelBox box;     // otherwise only this (empty: nothing to draw)
    EngineFrameView view;
    EnginePixelBox overlays;
    float overlayLineWidth = 1;
};

// Before the composition: whether the paper's pixels are as the last frame left them.
bool framePaperUntouched(const EngineCanvas* canvas);
// After the composition. paperChanged is the part of the paper it drew (paper pixels,
// rows from the top); paperUntouched what framePaperUntouched answered.
EngineFramePlan framePlan(EngineCanvas* canvas, int32_t target, bool paperUntouched,
                          const EnginePixelBox& paperChanged);
// After drawing the plan: the drawable now shows this frame.
void frameRemember(EngineCanvas* canvas, const EngineFramePlan& plan);
// Whether the drawable still shows what a frame drawn now would, the paper's pending
// composition aside: the same view, paper pixels and overlay places as the last frame.
bool frameShowsCanvas(EngineCanvas* canvas);
