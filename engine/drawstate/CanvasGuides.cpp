/*
 * Stores the host's guide and ruler settings on the canvas, where the drawing code reads them.
 * Each function returns early, or with a default, for a null canvas, and does its work inside a
 * callback given to canvasLocked or canvasSynchronized. Setters that change the guides overlay
 * also mark the paper dirty; the symmetry, straight-line and grid setters only store a value.
 */
#include "engine/drawstate/CanvasGuides.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/overlays/GuidesOverlay.h"

namespace {

// Marks the whole paper dirty so the next frame recomposes everything.
void markGuidesDirty(EngineCanvas* canvas) { canvasUnionDirtyRect(canvas, 0, 0, -1, -1); }

} // namespace

void canvasSetGuidesTexture(EngineCanvas* canvas, const char* name)
{
    if (canvas == nullptr)
        return;
    canvasSynchronized(canvas, [&] {
        guidesSetTexture(canvas->guides, name);
        markGuidesDirty(canvas);
    });
}

const char* canvasGetGuidesTexture(EngineCanvas* canvas)
{
    if (canvas == nullptr)
        return nullptr;
    return canvasLocked([&] { return guidesGetTextureName(canvas->guides); });
}

void canvasSetGuidesScale(EngineCanvas* canvas, float scale)
{
    if (canvas == nullptr)
        return;
    canvasLocked([&] {
        // Tested inside the callback, so the check and the write below happen under the same lock.
        if (canvas->guides == nullptr)
            return;
        canvas->guides->scale = scale;
        markGuidesDirty(canvas);
    });
}

float canvasGetGuidesScale(EngineCanvas* canvas)
{
    if (canvas == nullptr)
        return 1.0f;
    // Without an overlay the answer is the neutral scale 1, the same as for a null canvas.
    return canvasLocked([&] { return canvas->guides != nullptr ? canvas->guides->scale : 1.0f; });
}

void canvasSetGuidesOpacity(EngineCanvas* canvas, float opacity)
{
    if (canvas == nullptr)
        return;
    canvasLocked([&] {
        if (canvas->guides == nullptr)
            return;
        canvas->guides->opacity = opacity;
        markGuidesDirty(canvas);
    });
}

void canvasSetGuidesHidden(EngineCanvas* canvas, bool hidden)
{
    if (canvas == nullptr)
        return;
    canvasLocked([&] {
        if (canvas->guides == nullptr)
            return;
        canvas->guides->hidden = hidden;
        markGuidesDirty(canvas);
    });
}

bool canvasIsGuidesHidden(EngineCanvas* canvas)
{
    if (canvas == nullptr)
        return false;
    // False also covers a canvas that has no guides overlay, so it does not prove that guides are
    // showing.
    return canvasLocked([&] { return canvas->guides != nullptr && canvas->guides->hidden; });
}

void canvasSetSymmetry(EngineCanvas* canvas, int32_t mode)
{
    if (canvas == nullptr)
        return;
    // The cast folds both bounds into one test: -1 becomes 4294967295, which is above 4 and is
    // stored as 4.
    canvasLocked([&] { canvas->symmetryMode = static_cast<uint32_t>(mode) > 4 ? 4 : mode; });
}

void canvasSetStraightLine(EngineCanvas* canvas, bool enabled)
{
    if (canvas == nullptr)
        return;
    // DrawingState reads this flag as it enters, so a change during a stroke leaves that stroke in
    // its present mode.
    canvasLocked([&] { canvas->straightLine = enabled ? 1 : 0; });
}

void canvasSetGridSpacing(EngineCanvas* canvas, uint32_t spacing)
{
    if (canvas == nullptr)
        return;
    // canvasSnapToGrid reads the spacing at each sample and multiplies it by the canvas scale, so
    // a change takes effect even in the middle of a stroke.
    canvasLocked([&] { canvas->gridSpacing = spacing; });
}

bool canvasHasRulerMask(EngineCanvas* canvas)
{
    if (canvas == nullptr)
        return false;
    return canvasLocked([&] { return canvas->rulerMaskLayer != nullptr; });
}

void canvasSetRulerMask(EngineCanvas* canvas, const uint8_t* pixels, float r, float g, float b)
{
    if (canvas == nullptr)
        return;
    canvasSynchronized(canvas, [&] {
        EngineLayer* mask = canvas->rulerMaskLayer;
        const float width = static_cast<float>(canvas->paperWidth), height = static_cast<float>(canvas->paperHeight);
        // A paper without area removes the mask just as null pixels do.
        if (pixels == nullptr || width <= 0 || height <= 0) {
            layerFree(mask);
            canvas->rulerMaskLayer = nullptr;
            return;
        }
        // A ruler is applied again at the end of every gesture on it: the mask keeps its
        // texture while the paper keeps its size, and only its pixels are replaced.
        if (mask != nullptr && mask->width == width && mask->height == height && mask->scale == canvas->scale) {
            layerWritePixels(mask, pixels);
        } else {
            layerFree(mask);
            // Cleared before the new layer is created, so a failed creation leaves the canvas with
            // no mask instead of a pointer to the freed one.
            canvas->rulerMaskLayer = nullptr;
            const float transparent[4] = {0, 0, 0, 0};
            mask = layerCreate(GL_RGBA, transparent, pixels, false, width, height, canvas->scale);
            if (mask == nullptr)
                return;
        }
        layerSetOpacity(mask, 1.0f);
        // Runs for a reused layer as well as a new one, so a new tint applies even when the
        // texture is kept. The fourth colour component is left as it was.
        float* color = layerGetColor(mask);
        color[0] = r;
        color[1] = g;
        color[2] = b;
        canvas->rulerMaskLayer = mask;
    });
}
