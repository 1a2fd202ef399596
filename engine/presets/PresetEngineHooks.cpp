/*
 * Gives other parts of the engine access to presets through function pointers. presetAccessTable
 * gathers preset functions and small adapters into one table, and presetInstallEngineHooks
 * installs it along with the tap handler and the symmetric dabs. Adapters that question the
 * preset's brush go through query and return a fixed fallback when there is no brush.
 */
#include "engine/presets/PresetEngineHooks.h"

#include "engine/brushes/EngineBrush.h"
#include "engine/drawstate/StrokeConstraints.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/presets/PresetSettings.h"
#include "engine/presets/PresetStroke.h"
#include "engine/tools/PresetAccess.h"

#include <algorithm>
#include <mutex>

namespace {

// out may be null for a question answered by the return value, as with alphaMode; the level and
// opacity questions pass the address of a local that the brush writes to.
EngineBrushQuery query(EnginePreset* preset, uint8_t tap, float* out)
{
    EngineBrushQuery request;
    request.tap = tap;
    request.wet = presetGetWet(preset) != 0;
    request.out = out;
    return request;
}

PresetAccess presetAccessTable()
{
    PresetAccess access;
    access.load = presetLoad;
    access.retain = presetRetain;
    access.release = presetRelease;
    access.strokeMaskMode = presetGetStrokeMaskMode;
    access.alphaMaskMode = presetGetAlphaMaskMode;
    access.strokeCompositingMode = presetGetStrokeCompositingMode;
    access.layerOpacity = presetGetLayerOpacity;
    access.wet = presetGetWet;
    // A stroke counts as running while the optional holds a list, even an empty one.
    access.strokeInProgress = [](EnginePreset* preset) { return preset->points.has_value(); };
    access.applyLayerSettings = presetApplyLayerGrains;
    access.darkenEdges = presetDarkenEdges;
    access.hasBrush = [](EnginePreset* preset) { return presetGetBrush(preset) != nullptr; };
    access.prepareStrokeLayer = [](EnginePreset* preset, EngineLayer* layer) {
        if (EngineBrush* brush = presetGetBrush(preset))
            brush->prepareStrokeLayer(layer);
    };
    access.brushAlphaMode = [](EnginePreset* preset, uint8_t tap) -> int32_t {
        EngineBrush* brush = presetGetBrush(preset);
        return brush != nullptr ? brush->alphaMode(query(preset, tap, nullptr)) : 0;
    };
    // The local starts at 0, which is the answer when there is no brush.
    access.brushAlphaLevel = [](EnginePreset* preset) {
        float level = 0.0f;
        if (EngineBrush* brush = presetGetBrush(preset))
            brush->alphaLevel(query(preset, 0, &level));
        return level;
    };
    // Starts at 1 rather than 0, so without a brush the wet opacity is full.
    access.brushWetOpacity = [](EnginePreset* preset) {
        float opacity = 1.0f;
        if (EngineBrush* brush = presetGetBrush(preset))
            brush->wetOpacity(query(preset, 0, &opacity));
        return opacity;
    };
    access.brushIsEraser = [](EnginePreset* preset) {
        EngineBrush* brush = presetGetBrush(preset);
        return brush != nullptr && brush->isEraser() != 0;
    };
    // Both rectangle entries copy four floats, so callers never hold a pointer into the preset.
    access.getDirtyRect = [](EnginePreset* preset, float rect[4]) { std::copy_n(preset->dirtyRect, 4, rect); };
    access.setDirtyRect = [](EnginePreset* preset, const float rect[4]) { std::copy_n(rect, 4, preset->dirtyRect); };
    access.finishStroke = [](EnginePreset* preset, uint8_t final) { presetFinishStroke(preset, final != 0); };
    return access;
}

} // namespace

void presetInstallEngineHooks()
{
    static std::once_flag installed;
    // Concurrent callers wait until the first has finished, so none continues with the hooks half
    // installed.
    std::call_once(installed, [] {
        // A table a host or test installed first (a stand-in for the presets) stays.
        if (presetAccess().load == nullptr)
            installPresetAccess(presetAccessTable());
        // These two are installed even when an earlier access table was kept.
        interactionSetToolTap(presetTapAt);
        canvasInstallSymmetricDabs();
    });
}
