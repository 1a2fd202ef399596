#pragma once
// Copies pixels between two layers on the GPU, byte for byte.

#include <cstdint>

struct EngineLayer;

// Copies the rectangle (x, y, w, h; GL rows, bottom-up) of source's current pixels into the
// same place of target's current texture. Both layers must hold it; the framebuffer and
// texture bindings are left as they were. Callers hold the engine lock with the GL context
// current.
void layerCopyPixelsInto(const EngineLayer* source, EngineLayer* target, int32_t x, int32_t y, int32_t w, int32_t h);
