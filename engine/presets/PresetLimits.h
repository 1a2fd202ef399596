#pragma once

// The ranges a tool can use for every numeric preset value, in one table. The reader
// passes each numeric attribute through it: a value outside its range is clamped with a
// warning, a value that is not a number is ignored with a warning (the element keeps its
// default). The ranges keep stepping loops finite, allocations small, integer
// conversions in range and infinities out of the drawing code; every built-in preset
// lies inside them.

#include <string>

class Speed;
struct EnginePreset;

// Where an attribute is read: the "Preset" element, a "Brush" element (tap settings
// included), a brush kind's element, or a "Speed".
enum class PresetLimitScope { Preset, Brush, Smudge, Pixelator, Dual, Speed };

struct PresetLimit {
    float low = 0.0f;
    float high = 0.0f;
    bool zeroAllowed = false;  // an exact 0 means "off" and stays, though below low
    // Beyond the range lies a fault, not only an odd look: values a Speed animates while
    // drawing are held inside it too.
    bool holdsWhileDrawing = false;
};

// The range of an attribute, or none for attributes that are not numbers (names, words,
// booleans, GL enumerations).
const PresetLimit* presetFindLimit(PresetLimitScope scope, const char* attribute);

// The text the reader should read for an attribute: the given text when the value is
// in range or not a numeric attribute, the clamped number (kept in storage) when not,
// or none when the value is not a number and the attribute is to be skipped.
const char* presetLimitText(PresetLimitScope scope, const char* attribute, const char* text, std::string& storage);

// Clamps a Speed's values (curves, start and end values) to the range of the property it
// animates, with a warning for each value clamped; where that range holds while drawing,
// gives it to the Speed so slider scaling and pressure products stay inside it too.
void presetLimitSpeed(Speed& speed);

// Keeps a size slider's range for a brush kind whose width is its own (smudge, pixel)
// inside that kind's width range.
void presetLimitSizeRange(EnginePreset& preset, PresetLimitScope kind);
