#pragma once

// The canvas's paper-sized scratch layer (clipping groups, group merges, fills, ruler
// masks). It is made and cleared on first use after a resize, so a drawing that needs
// none of these keeps one paper's worth of memory less; none before the paper exists.
// The caller holds the canvas's GL context.
struct EngineCanvas;
struct EngineLayer;

EngineLayer* canvasScratchLayer(EngineCanvas* canvas);
