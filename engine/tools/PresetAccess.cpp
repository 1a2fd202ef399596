/*
 * Forwards questions about a tool preset to function pointers in one shared table, and supplies a
 * fixed default when the preset or the pointer is missing. Questions that return a plain value go
 * through ask; the calls that return nothing test the pointer themselves and do nothing when it is
 * null. Brush questions go through toolHasBrush first, so a table without hasBrush answers them as
 * for a preset with no brush, even if the other brush members are set.
 */
#include "engine/tools/PresetAccess.h"

namespace {

PresetAccess& table() {
    // Built on first use, so an install that runs during another file's static initialisation
    // still finds a constructed table.
    static PresetAccess access;
    return access;
}

// Calls the member when both it and the preset exist, else answers the default.
template <class Result, class Member, class... Args>
Result ask(Member member, Result fallback, EnginePreset* preset, Args... args) {
    // Result is deduced from the fallback, so the fallback's type sets what is returned; hence
    // int32_t{30} rather than a bare constant.
    auto function = table().*member;
    return preset && function ? function(preset, args...) : fallback;
}

}  // namespace

void installPresetAccess(const PresetAccess& access) { table() = access; }
// Gives the raw table, without defaults: a caller that uses a member with no wrapper here, such as
// finishStroke, has to test it for null.
const PresetAccess& presetAccess() { return table(); }

EnginePreset* toolLoad(EngineCanvas* canvas, const char* path) {
    return path && table().load ? table().load(canvas, path) : nullptr;
}

void toolRetain(EnginePreset* preset) {
    if (preset && table().retain) table().retain(preset);
}

void toolRelease(EnginePreset* preset) {
    if (preset && table().release) table().release(preset);
}

int32_t toolStrokeMaskMode(EnginePreset* preset) { return ask(&PresetAccess::strokeMaskMode, int32_t{30}, preset); }
int32_t toolAlphaMaskMode(EnginePreset* preset) { return ask(&PresetAccess::alphaMaskMode, int32_t{30}, preset); }
int32_t toolStrokeCompositingMode(EnginePreset* preset) {
    return ask(&PresetAccess::strokeCompositingMode, int32_t{0}, preset);
}
float toolLayerOpacity(EnginePreset* preset) { return ask(&PresetAccess::layerOpacity, 1.0f, preset); }
bool toolIsWet(EnginePreset* preset) { return ask(&PresetAccess::wet, int32_t{0}, preset) != 0; }
bool toolStrokeInProgress(EnginePreset* preset) { return ask(&PresetAccess::strokeInProgress, false, preset); }

void toolApplyLayerSettings(EnginePreset* preset, EngineLayer* strokeLayer) {
    if (preset && table().applyLayerSettings) table().applyLayerSettings(preset, strokeLayer);
}

bool toolDarkenEdges(EnginePreset* preset, EngineLayer* strokeLayer, EngineLayer* second, EngineLayer* target) {
    if (!preset || !table().darkenEdges) return false;
    return table().darkenEdges(preset, strokeLayer, second, target);
}

bool toolHasBrush(EnginePreset* preset) { return ask(&PresetAccess::hasBrush, false, preset); }

void toolPrepareStrokeLayer(EnginePreset* preset, EngineLayer* strokeLayer) {
    if (toolHasBrush(preset) && table().prepareStrokeLayer) table().prepareStrokeLayer(preset, strokeLayer);
}

int32_t toolBrushAlphaMode(EnginePreset* preset, uint8_t tapFlag) {
    return toolHasBrush(preset) ? ask(&PresetAccess::brushAlphaMode, int32_t{0}, preset, tapFlag) : 0;
}
float toolBrushAlphaLevel(EnginePreset* preset) {
    return toolHasBrush(preset) ? ask(&PresetAccess::brushAlphaLevel, 0.0f, preset) : 0.0f;
}
float toolBrushWetOpacity(EnginePreset* preset) {
    return toolHasBrush(preset) ? ask(&PresetAccess::brushWetOpacity, 0.0f, preset) : 0.0f;
}
bool toolBrushIsEraser(EnginePreset* preset) {
    return toolHasBrush(preset) && ask(&PresetAccess::brushIsEraser, false, preset);
}

void toolGetDirtyRect(EnginePreset* preset, float rect[4]) {
    // The empty rectangle is written first, so it stands when there is no callback to fill it in.
    rect[0] = rect[1] = 0;
    rect[2] = rect[3] = -1;
    if (preset && table().getDirtyRect) table().getDirtyRect(preset, rect);
}

void toolSetDirtyRect(EnginePreset* preset, const float rect[4]) {
    if (preset && table().setDirtyRect) table().setDirtyRect(preset, rect);
}
