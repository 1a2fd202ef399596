/*
 * Carries tool settings, each an identifier with a double, into a loaded engine preset and a
 * pattern. A single change goes through apply, which sends pattern options to the pattern and the
 * rest to the preset. Pattern options reach the preset only when the pattern applies its grains to
 * it, so the pattern has to be written first. The two bulk methods copy a pattern's stored values
 * to a preset, and stored settings to a pattern.
 */
#include "tools/settings/PresetPush.h"

#include "engine/presets/PresetSettings.h"
#include "tools/patterns/Pattern.h"
#include "tools/settings/ToolSettings.h"

#include <numbers>

namespace lumigra {

namespace {
constexpr double kQuarterTurn = std::numbers::pi / 2;

// Off clears the path with null; on takes the pattern's own path, or the default when there is no
// pattern or it has none.
void setContour(EnginePreset* preset, const Pattern* pattern, bool on) {
    if (!on) {
        presetSetContourPath(preset, nullptr);
        return;
    }
    // The local string keeps the characters alive while the engine call reads them.
    const std::string path = pattern && pattern->contourToolPath() ? *pattern->contourToolPath()
                                                                   : Pattern::defaultContourToolPath();
    presetSetContourPath(preset, path.c_str());
}

// Writes one pattern option onto the pattern; false for any other identifier.
bool setPatternOption(Pattern& pattern, const std::string& id, double v) {
    // Switches arrive as numbers, nonzero meaning on. Two options are stored reversed:
    // patternRandomOffsetDisabled at 1 turns the random offset off, and patternFillRatio at 0.25
    // stores a ratio of 0.75.
    if (id == "patternInverted") pattern.setInverted(v != 0);
    else if (id == "patternColored") pattern.setColored(v != 0);
    else if (id == "patternRandomOffsetDisabled") pattern.setUsesRandomOffset(v == 0);
    else if (id == "patternFillRatio") pattern.setRatio(float(1 - v));
    else if (id == "patternGrainMode") pattern.setGrainMode(int32_t(v));
    else if (id == "patternCropScale") pattern.cropSettings().scale = float(v);
    else if (id == "patternCropHorizontalShift") pattern.cropSettings().horizontalShift = float(v);
    else if (id == "patternCropVerticalShift") pattern.cropSettings().verticalShift = float(v);
    else if (id == "patternCropBlur") pattern.cropSettings().blur = float(v);
    else return false;
    return true;
}
}  // namespace

// Tests the prefix only, so it also accepts identifiers that setPatternOption does not know; apply
// then changes nothing.
bool PresetPush::isPatternOption(const std::string& id) {
    return id.rfind("pattern", 0) == 0;
}

void PresetPush::apply(EnginePreset* preset, Pattern* pattern, const std::string& id, double v) {
    // The pattern's own options follow their settings even with no preset loaded; the
    // grains are put back into a preset when there is one.
    if (pattern && isPatternOption(id)) {
        if (setPatternOption(*pattern, id, v) && preset) pattern->applyGrainsToTool(preset);
        return;
    }
    if (!preset) return;
    const float f = float(v);
    if (id == "opacity") presetSetOpacity(preset, f);
    else if (id == "size") presetSetSize(preset, f);
    else if (id == "textureEnabled") presetSetTextureEnabled(preset, v != 0);
    else if (id == "texture") presetSetTexture(preset, f);
    else if (id == "contrast") presetSetContrast(preset, f);
    else if (id == "compositingMode") presetSetCompositingMode(preset, int32_t(v));
    else if (id == "colorBlending") presetSetColorBlending(preset, v != 0);
    else if (id == "fillDarkenEdges") presetSetDarkenEdges(preset, v != 0);
    else if (id == "fillOpacity") presetSetFillOpacity(preset, f);
    else if (id == "fillScale") {
        // Grain and fill get the same value so that they stay in step.
        presetSetGrainScale(preset, f);
        presetSetFillScale(preset, f);
    } else if (id == "fillRotation") {
        // The setting counts quarter turns: 1 gives about 1.571 radians, 2 gives pi.
        presetSetGrainRotation(preset, float(v * kQuarterTurn));
        presetSetFillRotation(preset, float(v * kQuarterTurn));
    } else if (id == "fillContour") {
        setContour(preset, pattern, v != 0);
    }
}

void PresetPush::pushPatternDefaults(const Pattern& pattern, EnginePreset* preset) {
    if (!preset) return;
    presetSetCompositingMode(preset, pattern.compositingMode());
    presetSetGrainRotation(preset, pattern.rotation());
    presetSetGrainScalePercent(preset, pattern.scale());
    // Unlike setContour, a pattern without a path clears the contour here instead of taking the
    // default.
    presetSetContourPath(preset, pattern.contourToolPath() ? pattern.contourToolPath()->c_str() : nullptr);
    presetSetDarkenEdges(preset, pattern.usesEdgeDarkener());
    presetSetFillOpacity(preset, pattern.opacity());
    presetSetFillRotation(preset, pattern.rotation());
    presetSetFillScalePercent(preset, pattern.scale());
    pattern.applyGrainsToTool(preset);
}

void PresetPush::setPatternValues(Pattern& pattern, const ToolSettings& settings) {
    // An option added to setPatternOption must be listed here too. Settings without a value leave
    // the pattern as it was.
    for (const char* id : {"patternInverted", "patternColored", "patternRandomOffsetDisabled", "patternFillRatio",
                           "patternGrainMode", "patternCropScale", "patternCropHorizontalShift",
                           "patternCropVerticalShift", "patternCropBlur"})
        if (auto v = settings.valueOf(id)) setPatternOption(pattern, id, *v);
}

}  // namespace lumigra
