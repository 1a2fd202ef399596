/*
 * Keeps three process-wide function pointers through which elements read their canvas, so this
 * code needs no definition of EngineCanvas. Installing swaps the pointers, and each read falls
 * back to a default when the canvas or its reader is null.
 */
#include "engine/elements/ElementCanvasAccess.h"

#include <atomic>

namespace {

std::atomic<bool (*)(EngineCanvas*, const char*, bool)> boolReader{nullptr};
std::atomic<float (*)(EngineCanvas*, const char*, float)> floatReader{nullptr};
std::atomic<float (*)(EngineCanvas*)> scaleReader{nullptr};

} // namespace

ElementCanvasAccess installElementCanvasAccess(const ElementCanvasAccess& access)
{
    ElementCanvasAccess previous;
    // The readers are exchanged one by one, not as a group, which is why installation belongs
    // before strokes run.
    previous.boolSetting = boolReader.exchange(access.boolSetting);
    previous.floatSetting = floatReader.exchange(access.floatSetting);
    previous.scale = scaleReader.exchange(access.scale);
    return previous;
}

bool elementCanvasBoolSetting(EngineCanvas* canvas, const char* name, bool fallback)
{
    // Loaded once, so the null check and the call use the same pointer.
    auto reader = boolReader.load();
    return canvas != nullptr && reader != nullptr ? reader(canvas, name, fallback) : fallback;
}

float elementCanvasFloatSetting(EngineCanvas* canvas, const char* name, float fallback)
{
    auto reader = floatReader.load();
    return canvas != nullptr && reader != nullptr ? reader(canvas, name, fallback) : fallback;
}

float elementCanvasScale(EngineCanvas* canvas)
{
    auto reader = scaleReader.load();
    return canvas != nullptr && reader != nullptr ? reader(canvas) : 1.0f;
}
