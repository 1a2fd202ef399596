#pragma once

// Which brush kind a preset holds, recognised by the free operation kept with it.

#include "engine/presets/EnginePreset.h"

class Brush;
class Dual;
class Eraser;
class AlphaBrush;
class Smudge;
class Pixelator;

Brush* presetBrushAsBrush(const EnginePreset& preset);
Dual* presetBrushAsDual(const EnginePreset& preset);
Eraser* presetBrushAsEraser(const EnginePreset& preset);
AlphaBrush* presetBrushAsAlphaBrush(const EnginePreset& preset);
Smudge* presetBrushAsSmudge(const EnginePreset& preset);
Pixelator* presetBrushAsPixelator(const EnginePreset& preset);
// Brush, Dual, Eraser or AlphaBrush: the kinds whose size and opacity live in animated
// plain brushes.
bool presetBrushIsBrushFamily(const EnginePreset& preset);
