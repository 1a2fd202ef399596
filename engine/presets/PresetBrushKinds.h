#pragma once

// The reader's and the settings' view of the brush family: the kinds a document names,
// the plain brushes inside an element, and the values a Speed's record starts from.

#include "engine/elements/EngineElement.h"

#include <vector>

struct EnginePreset;
struct PresetReaderContext;

// The brush elements other than "Brush" itself: "Dual", "Eraser", "AlphaBrush",
// "Smudge", "Pixelator".
bool presetBrushKindIsElement(const char* name);
void presetReadBrushKindElement(PresetReaderContext& context, const char* name, const char** attributes);

// The plain brushes an element holds (a plain brush is its own); none for other elements.
std::vector<EngineElement*> presetBrushInnerElements(EngineElement* element);

// What a Speed's animated-property record measures against: the target brush's tap
// width for "brushWidth", toValue times its tap alpha for "color.a", else 0.
float presetBrushBaseValue(EngineElement* target, const char* key, float toValue);

// Kinds whose size range is relative to their width have it multiplied out once read.
void presetBrushScaleSizeRange(EnginePreset& preset);
