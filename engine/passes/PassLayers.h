#pragma once

// Small steps the stroke passes share: pass layers that follow the current layer, and
// the draws and scissor boxes of a merge.

#include "engine/passes/StrokePasses.h"

struct EngineCanvas;
struct EngineLayer;

// Keeps slot when it already has the current layer's width, height and scale (within
// 1e-5), else replaces it with a fresh transparent layer. True when it was replaced.
bool passLayerFollow(EngineLayer*& slot, const EngineLayer* current);
void passLayerFree(EngineLayer*& slot);
void passLayerClear(EngineLayer* layer);
// Centre, size and rotation of the current layer.
void passLayerTakeGeometry(EngineLayer* layer, const EngineLayer* current);
// Binds target and draws source transformed over target's viewport.
void passLayerDrawOnto(EngineLayer* source, EngineLayer* target);
// Runs body with layer's opacity at 1, then restores it.
template <class Body>
void passWithFullOpacity(EngineLayer* layer, Body&& body);

// Scissors to the rectangle (rows bottom-up); an empty rectangle scissors everything away.
void passScissor(const StrokePassPixelRect& rect);
void passScissorEnd();
// Registers the "Set layer" undo of the rectangle of the layer at index.
void passRegisterPixels(EngineCanvas* canvas, int32_t index, const StrokePassPixelRect& rect);
// The list position of the current layer, or −1.
int32_t passCurrentLayerIndex(EngineCanvas* canvas);

#include "engine/layers/EngineLayer.h"

template <class Body>
void passWithFullOpacity(EngineLayer* layer, Body&& body) {
    float opacity = layerGetOpacity(layer);
    layerSetOpacity(layer, 1);
    body();
    layerSetOpacity(layer, opacity);
}
