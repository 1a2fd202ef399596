/*
 * Builds a fill mask as a new layer that the caller must free: an empty layer gets an all-white
 * one without reading pixels, any other goes through the CPU flood.
 */
#include "engine/fill/CanvasFill.h"
#include "engine/fill/FloodFill.h"
#include "engine/layers/EngineLayer.h"

#include <GLES2/gl2.h>

EngineLayer* layerFloodFill(EngineLayer* layer, int32_t x, int32_t y, float* rect, int* transparent) {
    const float clear[4] = {0, 0, 0, 0};
    const float width = layerGetWidth(layer), height = layerGetHeight(layer);
    if (layerIsEmpty(layer)) {
        EngineLayer* mask = layerCreate(GL_RGBA, clear, nullptr, false, width, height, layerGetScale(layer));
        if (!mask) return nullptr;
        layerBind(mask);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (rect) rect[0] = 0, rect[1] = 0, rect[2] = width, rect[3] = height;
        // No seed pixel is read here, so the paper colour's alpha decides; the cast truncates, so
        // 0.003 (0.765 of 255) still counts as transparent.
        if (transparent) *transparent = static_cast<int>(layerGetPaperColor(layer)[3] * 255) == 0 ? 1 : 0;
        return mask;
    }
    const uint8_t* pixels = layerLockPixels(layer, true);
    if (!pixels) return nullptr;
    const EnginePixelBuffer buffer{pixels, static_cast<int32_t>(layerGetPixelWidth(layer)),
                                   static_cast<int32_t>(layerGetPixelHeight(layer)),
                                   static_cast<int32_t>(layerGetBytesPerRow(layer)), 4};
    EngineMaskWords words = floodFillMask(buffer, x, y, rect, transparent);
    // Unlocked before the check below, so a refused fill releases the pixels too; words is
    // separate storage.
    layerUnlockPixels(layer);
    // Empty means the buffer or seed was refused, with rect already (0, 0, -1, -1).
    if (words.empty()) return nullptr;
    return layerCreate(GL_RGBA, clear, words.data(), false, width, height, layerGetScale(layer));
}
