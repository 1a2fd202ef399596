#pragma once

// The app's tool settings on a loaded preset: slider values travel as 0–1 positions
// (or percentages for labels) and are mapped onto the ranges the document declares. A
// setting an animator drives is changed by rescaling the animator against the values
// read from the document, so repeated slider moves never accumulate. Every function
// ignores a preset of none (getters then answer the value noted).

#include "engine/presets/EnginePreset.h"

struct EngineLayer;
class Brush;

// The brush that carries the colour: a plain brush itself, the inner brush of a
// wrapping kind; for a two-brush kind its first brush, or with which = 3 its second
// when its alpha mode is 2 or more. None for other kinds.
Brush* presetGetColorBrush(EnginePreset* preset, int which);

float presetGetSize(EnginePreset* preset);  // [0]
void presetSetSize(EnginePreset* preset, float value);
float presetGetOpacity(EnginePreset* preset);  // [1]
void presetSetOpacity(EnginePreset* preset, float value);
float presetGetOpacityPercent(EnginePreset* preset);  // [100]
float presetGetTexture(EnginePreset* preset);  // [0]
void presetSetTexture(EnginePreset* preset, float value);
float presetGetTexturePercent(EnginePreset* preset);
bool presetGetTextureEnabled(EnginePreset* preset);
void presetSetTextureEnabled(EnginePreset* preset, bool enabled);
float presetGetContrast(EnginePreset* preset);  // [0]
void presetSetContrast(EnginePreset* preset, float value);
float presetGetContrastPercent(EnginePreset* preset);

void presetSetColor(EnginePreset* preset, float r, float g, float b);
void presetGetColor(EnginePreset* preset, float* r, float* g, float* b);
void presetSetErasing(EnginePreset* preset, bool erasing);
bool presetGetColorBlending(EnginePreset* preset);
void presetSetColorBlending(EnginePreset* preset, bool enabled);
bool presetGetDarkenEdges(EnginePreset* preset);
void presetSetDarkenEdges(EnginePreset* preset, bool enabled);
int32_t presetGetCompositingMode(EnginePreset* preset);
void presetSetCompositingMode(EnginePreset* preset, int32_t mode);
// None when absent or exactly "null".
const char* presetGetTipName(EnginePreset* preset);
int32_t presetGetSelectionMode(EnginePreset* preset);
void presetSetFillFlags(EnginePreset* preset, int32_t flags);

// Layer grains. presetSetGrain answers 0. presetSetGrainImage takes the arguments the
// pattern code has at hand, inverted flag included: the pixels already carry the
// inversion, so the flag is kept with the image for the record and the mode is left
// as given. Answers the new image, or none (logged) for a slot outside 0–2 or pixels
// that do not match the sizes.
int presetSetGrain(EnginePreset* preset, int slot, const char* names, int32_t mode, bool inverted, bool randomOffset,
                   float factor);
EngineImage* presetSetGrainImage(EnginePreset* preset, int slot, const char* name, int32_t width, int32_t height,
                                 const uint8_t* pixels, int32_t patternWidth, int32_t patternHeight, float ratio,
                                 int32_t mode, bool inverted, bool randomOffset);
void presetSetGrainScale(EnginePreset* preset, float scale);
void presetSetGrainScalePercent(EnginePreset* preset, float percent);
void presetSetGrainRotation(EnginePreset* preset, float radians);
void presetSetGrainBackgroundColor(EnginePreset* preset, float r, float g, float b, float a);

// Fill patterns and fill settings.
void presetClearFillPatterns(EnginePreset* preset);
void presetAddFillPattern(EnginePreset* preset, const char* names, int32_t mode, bool inverted, bool randomOffset,
                          float ratio);
void presetAddFillPatternImage(EnginePreset* preset, const char* name, int32_t width, int32_t height,
                               const uint8_t* pixels, int32_t patternWidth, int32_t patternHeight, int32_t mode,
                               float ratio, bool inverted, bool randomOffset);
float presetGetFillPatternRatio(EnginePreset* preset, int index);  // [0, also past the end]
float presetGetFillOpacity(EnginePreset* preset);                   // [0]
float presetGetFillOpacityPercent(EnginePreset* preset);            // [0]
void presetSetFillOpacity(EnginePreset* preset, float opacity);
float presetGetFillRotation(EnginePreset* preset);  // [0]
void presetSetFillRotation(EnginePreset* preset, float radians);
float presetGetFillScale(EnginePreset* preset);         // [0]
void presetSetFillScale(EnginePreset* preset, float scale);
float presetGetFillScalePercent(EnginePreset* preset);  // [25]
void presetSetFillScalePercent(EnginePreset* preset, float percent);
void presetSetFillBackgroundColor(EnginePreset* preset, float r, float g, float b, float a);
const char* presetGetContourPath(EnginePreset* preset);
void presetSetContourPath(EnginePreset* preset, const char* path);

// Copies the grains, or the fill patterns, onto a layer.
void presetApplyLayerGrains(EnginePreset* preset, EngineLayer* layer);
void presetApplyFillPatterns(EnginePreset* preset, EngineLayer* layer);
