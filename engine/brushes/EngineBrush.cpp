/*
 * Offers the rectangle sums with which brushes report changed areas, and the hooks through which
 * they reach symmetry and wet paint. The hooks are shared by all canvases and installed from
 * outside. Each wrapper tests both hook and canvas and has a fallback, so brushes call them
 * without checks.
 */
#include "engine/brushes/EngineBrush.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

EngineBrushSymmetricDabs symmetricDabsHook = nullptr;
EngineBrushColorMap colorMapHooks;

}  // namespace

void brushRectSetEmpty(float rect[4]) { std::memcpy(rect, kBrushEmptyRect, sizeof kBrushEmptyRect); }

// Compares with the marker values, not with the area: (0, 0, 0, 0) is not empty and still takes
// part in a union.
bool brushRectIsEmpty(const float rect[4])
{
    for (int i = 0; i < 4; ++i)
        if (std::fabs(rect[i] - kBrushEmptyRect[i]) > 1e-5f) return false;
    return true;
}

void brushRectUnite(float rect[4], const float other[4])
{
    if (brushRectIsEmpty(rect)) {
        std::memcpy(rect, other, 4 * sizeof(float));
        return;
    }
    if (brushRectIsEmpty(other)) return;
    float x0 = std::min(rect[0], other[0]);
    float y0 = std::min(rect[1], other[1]);
    // Works on far edges, then turns back to sizes: (0, 0, 2, 2) with (3, 1, 2, 4) gives (0, 0, 5,
    // 5).
    float x1 = std::max(rect[0] + rect[2], other[0] + other[2]);
    float y1 = std::max(rect[1] + rect[3], other[1] + other[3]);
    rect[0] = x0;
    rect[1] = y0;
    rect[2] = x1 - x0;
    rect[3] = y1 - y0;
}

void brushInstallSymmetricDabs(EngineBrushSymmetricDabs hook) { symmetricDabsHook = hook; }

int brushSymmetricDabs(EngineCanvas* canvas, const EngineBrushStamp& stamp, EngineBrushStamp* copies)
{
    if (symmetricDabsHook && canvas) {
        int count = symmetricDabsHook(canvas, stamp, copies, kBrushMaxStampCopies);
        // Callers loop up to this count, so it must stay within the copies array, which needs room
        // for kBrushMaxStampCopies.
        return std::clamp(count, 0, kBrushMaxStampCopies);
    }
    copies[0] = stamp;
    return 1;
}

void brushInstallColorMap(const EngineBrushColorMap& colorMap) { colorMapHooks = colorMap; }

bool brushColorMapBlending(EngineCanvas* canvas)
{
    return colorMapHooks.blending && canvas && colorMapHooks.blending(canvas);
}

void brushColorMapSample(EngineCanvas* canvas, float x, float y, float rgba[4])
{
    if (colorMapHooks.sample && canvas) {
        colorMapHooks.sample(canvas, x, y, rgba);
        return;
    }
    rgba[0] = -1;  // no paint anywhere
    rgba[1] = rgba[2] = rgba[3] = 0;
}

void brushColorMapMix(EngineCanvas* canvas, const float rgba[4], int32_t type, float x, float y, float size)
{
    if (colorMapHooks.mix && canvas) colorMapHooks.mix(canvas, rgba, type, x, y, size);
}
