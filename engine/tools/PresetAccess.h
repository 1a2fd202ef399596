#pragma once

#include <cstdint>

// What the stroke passes, the tool slots and drying ask of a tool preset and of its
// brush. The preset code supplies the answers through installPresetAccess; until it
// does, and for a canvas without a tool, every question gets the answer of a preset
// without a brush: no mask layers, normal mode at full opacity, not wet, nothing drawn.
//
// The current preset of a stroke is the canvas's activeTool.
struct EngineCanvas;
struct EngineLayer;
struct EnginePreset;

struct PresetAccess {
    // Tool slots: load by resource name (a new reference, or none), retain, release.
    EnginePreset* (*load)(EngineCanvas* canvas, const char* path) = nullptr;
    void (*retain)(EnginePreset* preset) = nullptr;
    void (*release)(EnginePreset* preset) = nullptr;

    // Stroke pass set-up. Mask modes are layer mask modes; 30 means no mask layer.
    int32_t (*strokeMaskMode)(EnginePreset* preset) = nullptr;
    int32_t (*alphaMaskMode)(EnginePreset* preset) = nullptr;
    int32_t (*strokeCompositingMode)(EnginePreset* preset) = nullptr;
    float (*layerOpacity)(EnginePreset* preset) = nullptr;
    // The preset's layer wet mode (0 off).
    int32_t (*wet)(EnginePreset* preset) = nullptr;
    // True between a stroke's begin and its end.
    bool (*strokeInProgress)(EnginePreset* preset) = nullptr;
    // Grains and colours of the preset onto the stroke layer.
    void (*applyLayerSettings)(EnginePreset* preset, EngineLayer* strokeLayer) = nullptr;
    // The darkened-edges post-process of a wet stroke into target; false when the preset
    // darkened nothing (no pass enabled), so the caller merges the paint plainly.
    bool (*darkenEdges)(EnginePreset* preset, EngineLayer* strokeLayer, EngineLayer* second,
                        EngineLayer* target) = nullptr;

    // The preset's brush; the answers stand for "no brush" when hasBrush is false.
    bool (*hasBrush)(EnginePreset* preset) = nullptr;
    void (*prepareStrokeLayer)(EnginePreset* preset, EngineLayer* strokeLayer) = nullptr;
    int32_t (*brushAlphaMode)(EnginePreset* preset, uint8_t tapFlag) = nullptr;
    float (*brushAlphaLevel)(EnginePreset* preset) = nullptr;
    float (*brushWetOpacity)(EnginePreset* preset) = nullptr;
    bool (*brushIsEraser)(EnginePreset* preset) = nullptr;

    // The area the preset's stroke has drawn since its pass was prepared, in canvas
    // units; (0, 0, -1, -1) is nothing.
    void (*getDirtyRect)(EnginePreset* preset, float rect[4]) = nullptr;
    void (*setDirtyRect)(EnginePreset* preset, const float rect[4]) = nullptr;
    // Commits the preset's stroke through the stroke pass (the dry step when final).
    void (*finishStroke)(EnginePreset* preset, uint8_t final) = nullptr;
};

// Replaces the table; a null member keeps answering the default. Install once, before
// strokes run.
void installPresetAccess(const PresetAccess& access);
const PresetAccess& presetAccess();

// The questions with their defaults; a none preset always gets the default.
EnginePreset* toolLoad(EngineCanvas* canvas, const char* path);
void toolRetain(EnginePreset* preset);
void toolRelease(EnginePreset* preset);
int32_t toolStrokeMaskMode(EnginePreset* preset);
int32_t toolAlphaMaskMode(EnginePreset* preset);
int32_t toolStrokeCompositingMode(EnginePreset* preset);
float toolLayerOpacity(EnginePreset* preset);
bool toolIsWet(EnginePreset* preset);
bool toolStrokeInProgress(EnginePreset* preset);
void toolApplyLayerSettings(EnginePreset* preset, EngineLayer* strokeLayer);
// False when the preset has no darkening step (the caller then merges plainly).
bool toolDarkenEdges(EnginePreset* preset, EngineLayer* strokeLayer, EngineLayer* second, EngineLayer* target);
bool toolHasBrush(EnginePreset* preset);
void toolPrepareStrokeLayer(EnginePreset* preset, EngineLayer* strokeLayer);
int32_t toolBrushAlphaMode(EnginePreset* preset, uint8_t tapFlag);
float toolBrushAlphaLevel(EnginePreset* preset);
float toolBrushWetOpacity(EnginePreset* preset);
bool toolBrushIsEraser(EnginePreset* preset);
void toolGetDirtyRect(EnginePreset* preset, float rect[4]);
void toolSetDirtyRect(EnginePreset* preset, const float rect[4]);
