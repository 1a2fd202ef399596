#pragma once

// The composition of canvasComposeLayers in steps, for a composition run on another
// thread's context that lets go of the engine lock between layers.

#include <functional>

struct EngineCanvas;
struct EngineLayer;

// As canvasComposeLayers for a target other than the paper (no composition cache), with
// `betweenLayers` run between one layer's draws and the next's.
void canvasComposeLayersStepwise(EngineCanvas* canvas, EngineLayer* target, const std::function<void()>& betweenLayers);
