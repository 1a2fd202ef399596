#pragma once

// How each tool setting reaches an engine preset: the one table from setting identifier to
// preset setter (and, for the pattern options, to the pattern, whose grains are then put
// back into the preset). Called under the engine lock.

#include <string>

struct EnginePreset;

namespace lumigra {

class Pattern;
class ToolSettings;

struct PresetPush {
    // Applies one value; unknown identifiers are ignored. Pattern options need the pattern.
    static void apply(EnginePreset* preset, Pattern* pattern, const std::string& identifier, double value);
    // The pattern's own values (mode, rotation, scale, contour, edges, opacity) and grains.
    static void pushPatternDefaults(const Pattern& pattern, EnginePreset* preset);
    // The stored pattern options (inversion, colour, offset, mix, grain mode, crop) onto the
    // pattern object.
    static void setPatternValues(Pattern& pattern, const ToolSettings& settings);
    // Whether the identifier is one of the options kept on the pattern object.
    static bool isPatternOption(const std::string& identifier);
};

}  // namespace lumigra
