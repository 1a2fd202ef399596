#pragma once

// The canvas's flattened picture composed on another thread, with a GL context of its
// own that shares the canvas's objects: the thread that paints only takes the layers'
// looks and leases on their textures (no copy, no draw), and the other thread draws the
// very passes the canvas would, so the picture is the same to the byte. A layer painted
// meanwhile is copied away before the paint lands (see TextureLeases.h).

#include <cstdint>
#include <functional>
#include <string>

struct EngineCanvas;
struct EnginePreviewComposition;

// Engine lock, the canvas's context current: the layers as they are now, for a picture
// of width × height on the paper, as canvasCreateFlattenedLayer(canvas, width, height,
// false, 0) composes it. None when the picture needs what only the canvas's own context
// holds (guides shown, a stroke under way, clipping groups, masks, grains): the caller
// composes it there.
EnginePreviewComposition* previewCompositionTake(EngineCanvas* canvas, int width, int height);

// The other thread, its own context current (takes the engine lock itself): composes the
// picture and reads it (RGBA, rows bottom-up) into what `storage` gives for its size.
// False, with `failure`, when GL could not.
using PreviewStorage = std::function<std::uint8_t*(int width, int height)>;
bool previewCompositionRun(EnginePreviewComposition* composition, const PreviewStorage& storage, std::string& failure);

// Engine lock: ends the leases and deletes what the composition held.
void previewCompositionFree(EnginePreviewComposition* composition);
