#pragma once
// The lasso as a paper-space mask: an antialiased coverage of its filled outline in a
// paper-size layer, and the rectangle of paper pixels it can touch. Cut and fill run their
// work with it.

#include <cstdint>
#include <functional>

struct EngineCanvas;
struct EngineLayer;
struct EngineSelection;

struct EngineSelectionMask {
  EngineCanvas* canvas;
  EngineLayer* mask;
  // Paper pixels, top-down; (0, 0, −1, −1) when the lasso misses the current layer.
  float rect[4];
};

// A one-buffer layer of the given size with a transparent clear colour, holding the
// selection's fill drawn over its whole bounds with eight jittered additive passes at one
// eighth alpha each (an antialiased coverage). Marked not empty.
EngineLayer* layerCreateFromDrawable(uint32_t glFormat, EngineSelection* selection, float width, float height,
                                     float scale);

// Draws the selection's fill into the bound target over the viewport (x, y, w, h) in the
// selection's own placement, eight times jittered by fractions of a pixel and added up.
void selectionFillJitteredInto(EngineSelection* selection, float x, float y, float w, float h);

// Renders the canvas's lasso into a paper-space mask (placing it on the paper through the
// view transform), runs action with it, adds the rectangle to the dirty rectangle and
// frees the mask. The lasso's view placement is restored afterwards. Nothing happens
// without a lasso, a current layer or paper. Callers hold the engine lock with the GL
// context current.
void canvasWithSelectionMask(EngineCanvas* canvas, const std::function<void(const EngineSelectionMask&)>& action);

// The bounding box of a rectangle's corners under a placement matrix, grown to whole pixels
// with one pixel to spare on every side (x0 = floor(min x) − 1, width = ceil(max − min) + 2)
// and cut to (0, 0, limitW, limitH); the empty marker when nothing is left.
struct EngineAffine;
void selectionMaskRect(const EngineAffine& placement, float x, float y, float w, float h, float limitW,
                       float limitH, float out[4]);
