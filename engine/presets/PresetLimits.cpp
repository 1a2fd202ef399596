/*
 * Keeps the numeric settings of a preset inside fixed ranges, found by scope and attribute name in
 * one table. While a preset is read, attribute text goes through presetLimitText, which hands back
 * the same text, a clamped replacement or nothing. A Speed gets a second pass in presetLimitSpeed
 * once its key and target are known, because its range then depends on the property it animates.
 * The size slider's range is clamped separately, without a warning.
 */
#include "engine/presets/PresetLimits.h"

#include "engine/brushes/Brush.h"
#include "engine/brushes/Pixelator.h"
#include "engine/brushes/Smudge.h"
#include "engine/elements/Speed.h"
#include "engine/presets/EnginePreset.h"
#include "engine/presets/PresetValues.h"
#include "engine/resources/EngineLog.h"
#include "engine/presets/PresetLog.h"

#include <charconv>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

namespace {

// Values with no range of their own (shader inputs, stored settings) are only kept
// finite, with room to spare.
constexpr PresetLimit kFinite{-1.0e6f, 1.0e6f};
constexpr PresetLimit kUnit{0.0f, 1.0f};
constexpr PresetLimit kSignedUnit{-1.0f, 1.0f};
constexpr PresetLimit kAngle{-3600.0f, 3600.0f};

// A stamping brush advances 2 × radius × flow a stamp (the radius at least 0.25, the
// flow shrunk by squash and tilt flow), so these lower bounds keep a segment's stamps
// countable. Widths bound the quads, the smudge block (four copies of side² × 4 bytes
// and 25 rotated masks and maps) and the number of pixel cells along a segment.
constexpr PresetLimit kBrushWidth{0.0f, 2000.0f};
// The third field lets an exact 0 through although it lies below the minimum: a flow of 0 stays 0,
// while 0.005 is raised to 0.01.
constexpr PresetLimit kFlow{0.01f, 10.0f, true};
constexpr PresetLimit kSquash{0.25f, 20.0f};
// The third field is off and the fourth on, so a width of 0 becomes 1, and a Speed animating this
// width is also given 1 and 160 as bounds to keep to while drawing.
constexpr PresetLimit kSmudgeWidth{1.0f, 160.0f, false, true};
constexpr PresetLimit kPixelWidth{1.0f, 512.0f, false, true};

using Key = std::pair<PresetLimitScope, std::string_view>;

// Built on the first call and unchanged afterwards, so pointers to its entries stay good. The key
// compares scope first, then name, which lets one name carry different ranges: "width" ends at 160
// for Smudge and at 512 for Pixelator. Keys are string views that own no text; the literals used
// here outlive the table, which a temporary string would not.
const std::map<Key, PresetLimit>& limitTable()
{
    using S = PresetLimitScope;
    static const std::map<Key, PresetLimit> table{
        // "Preset"
        {{S::Preset, "layerOpacity"}, kUnit},
        {{S::Preset, "layerGrainFactor"}, kFinite},
        {{S::Preset, "layerGrain1Factor"}, kFinite},
        {{S::Preset, "layerGrain2Factor"}, kFinite},
        {{S::Preset, "layerGrainGamma"}, {0.0f, 100.0f}},
        {{S::Preset, "layerGrain1Gamma"}, {0.0f, 100.0f}},
        {{S::Preset, "layerGrain2Gamma"}, {0.0f, 100.0f}},
        {{S::Preset, "layerGrainPower"}, {0.0f, 100.0f}},
        // Darkened edges widen once per unit of size and blur once per multiplier, each
        // a full pass over the stroke's box.
        {{S::Preset, "layerDarkenEdgesSize"}, {0.0f, 16.0f}},
        {{S::Preset, "layerDarkenEdgesSize1"}, {0.0f, 16.0f}},
        {{S::Preset, "layerDarkenEdgesBlurSize"}, {0.0f, 64.0f}},
        {{S::Preset, "layerDarkenEdgesBlurSize1"}, {0.0f, 64.0f}},
        {{S::Preset, "layerDarkenEdgesBlurMultiplier"}, {0.0f, 8.0f}},
        {{S::Preset, "layerDarkenEdgesBlurMultiplier1"}, {0.0f, 8.0f}},
        {{S::Preset, "layerDarkenEdgesNoise"}, kUnit},
        {{S::Preset, "layerDarkenEdgesNoise1"}, kUnit},
        {{S::Preset, "layerDarkenEdgesOpacity"}, kUnit},
        {{S::Preset, "layerDarkenEdgesOpacity1"}, kUnit},
        // The size slider multiplies widths by a factor from this range.
        {{S::Preset, "layerMinBrushWidth"}, {0.0f, 10.0f}},
        {{S::Preset, "layerMaxBrushWidth"}, {0.0f, 10.0f}},
        {{S::Preset, "layerMinBrushAlpha"}, kUnit},
        {{S::Preset, "layerMaxBrushAlpha"}, kUnit},
        {{S::Preset, "layerMinOpacity"}, kUnit},
        {{S::Preset, "layerMaxOpacity"}, kUnit},
        {{S::Preset, "layerSpeedTextureRatio"}, kFinite},
        {{S::Preset, "layerSpeedHeightMin"}, kFinite},
        {{S::Preset, "layerSpeedHeightMax"}, kFinite},
        {{S::Preset, "layerSpeedMinimumHeightMin"}, kFinite},
        {{S::Preset, "layerSpeedMinimumHeightMax"}, kFinite},
        {{S::Preset, "layerPressureTextureRatio"}, kFinite},
        {{S::Preset, "layerPressureHeightMin"}, kFinite},
        {{S::Preset, "layerPressureHeightMax"}, kFinite},
        {{S::Preset, "layerPressureMinimumHeightMin"}, kFinite},
        {{S::Preset, "layerPressureMinimumHeightMax"}, kFinite},

        // "Brush", with the tap's own settings
        {{S::Brush, "brushWidth"}, kBrushWidth},
        {{S::Brush, "tapBrush.brushWidth"}, kBrushWidth},
        {{S::Brush, "color.r"}, kUnit},
        {{S::Brush, "color.g"}, kUnit},
        {{S::Brush, "color.b"}, kUnit},
        {{S::Brush, "color.a"}, kUnit},
        {{S::Brush, "tapBrush.color.r"}, kUnit},
        {{S::Brush, "tapBrush.color.g"}, kUnit},
        {{S::Brush, "tapBrush.color.b"}, kUnit},
        {{S::Brush, "tapBrush.color.a"}, kUnit},
        {{S::Brush, "flow"}, kFlow},
        // The wandering jitter moves on once per period of stroke length.
        {{S::Brush, "jittersFlow"}, {1.0f, 100000.0f, true}},
        {{S::Brush, "jittersFlowVariance"}, {0.0f, 0.9f}},
        {{S::Brush, "squash"}, kSquash},
        {{S::Brush, "tapBrush.squash"}, kSquash},
        {{S::Brush, "pencilRotation"}, kAngle},
        {{S::Brush, "rotation"}, kAngle},
        {{S::Brush, "tapBrush.rotation"}, kAngle},
        {{S::Brush, "tiltMinimum"}, {0.0f, 1.5707964f}},
        {{S::Brush, "tiltScaleX"}, {0.0f, 20.0f}},
        {{S::Brush, "tiltScaleY"}, {0.0f, 20.0f}},
        {{S::Brush, "tiltScatterX"}, {-10.0f, 10.0f}},
        {{S::Brush, "tiltScatterY"}, {-10.0f, 10.0f}},
        {{S::Brush, "tiltFlow"}, {0.0f, 10.0f}},
        {{S::Brush, "period"}, {0.0f, 10000.0f}},
        {{S::Brush, "sizeJitter"}, kSignedUnit},
        {{S::Brush, "positionJitter"}, {-10.0f, 10.0f}},
        {{S::Brush, "colorHueJitter"}, kSignedUnit},
        {{S::Brush, "colorSaturationJitter"}, kSignedUnit},
        {{S::Brush, "colorLuminosityJitter"}, kSignedUnit},
        {{S::Brush, "angleJitter"}, kSignedUnit},
        {{S::Brush, "opacityJitter"}, kUnit},
        {{S::Brush, "tapBrush.sizeJitter"}, kSignedUnit},
        {{S::Brush, "tapBrush.positionJitter"}, {-10.0f, 10.0f}},
        {{S::Brush, "tapBrush.colorHueJitter"}, kSignedUnit},
        {{S::Brush, "tapBrush.colorSaturationJitter"}, kSignedUnit},
        {{S::Brush, "tapBrush.colorLuminosityJitter"}, kSignedUnit},
        {{S::Brush, "tapBrush.angleJitter"}, kSignedUnit},
        {{S::Brush, "tapBrush.opacityJitter"}, kUnit},
        {{S::Brush, "textureBlendFactor"}, kUnit},
        {{S::Brush, "textureModeLevel"}, kFinite},
        {{S::Brush, "textureModeLevelGamma"}, kFinite},
        {{S::Brush, "textureGamma"}, kFinite},
        {{S::Brush, "textureCurveFlowIntensity"}, kFinite},
        {{S::Brush, "textureHeightFactor"}, kFinite},
        {{S::Brush, "textureModeFactor"}, kFinite},
        {{S::Brush, "textureScale"}, {0.01f, 100.0f}},
        {{S::Brush, "textureStrokeAlphaModeLevel"}, kFinite},
        {{S::Brush, "smudgeBrush.rate"}, kFinite},
        {{S::Brush, "speedThreshold"}, kFinite},
        {{S::Brush, "stampsPerSecond"}, kFinite},
        {{S::Brush, "stampsWidth"}, kFinite},
        {{S::Brush, "stampsOpacity"}, kFinite},
        {{S::Brush, "mixColor"}, kUnit},
        {{S::Brush, "mixRateIn"}, kUnit},
        {{S::Brush, "mixRateOut"}, kUnit},
        {{S::Brush, "mixPeriod"}, {0.0f, 1000.0f}},
        // The delayed colour writes wait in a ring of fixed size.
        {{S::Brush, "mixWriteDelay"}, {0.0f, static_cast<float>(kBrushMixRingSlots - 1)}},
        {{S::Brush, "mixStampScale"}, {0.0f, 4.0f}},
        {{S::Brush, "mixStartDistance"}, {0.0f, 1.0e6f}},

        // "Smudge": steps of flow × width along the stroke; "color.a" is what a Speed
        // animates for its opacity.
        {{S::Smudge, "width"}, kSmudgeWidth},
        {{S::Smudge, "flow"}, kFlow},
        {{S::Smudge, "angleJitter"}, kSignedUnit},
        {{S::Smudge, "positionJitter"}, {-4.0f, 4.0f}},
        {{S::Smudge, "rate"}, kUnit},
        {{S::Smudge, "opacity"}, kUnit},
        {{S::Smudge, "color.a"}, kUnit},

        // "Pixelator": one cell per width along the stroke.
        {{S::Pixelator, "width"}, kPixelWidth},
        {{S::Pixelator, "color.r"}, kUnit},
        {{S::Pixelator, "color.g"}, kUnit},
        {{S::Pixelator, "color.b"}, kUnit},
        {{S::Pixelator, "color.a"}, kUnit},

        {{S::Dual, "alphaModeLevel"}, kUnit},
        {{S::Dual, "alphaModeWetOpacity"}, kUnit},

        // "Speed": the values themselves are clamped to the animated property's range
        // once the target is known (presetLimitSpeed).
        {{S::Speed, "fromValue"}, kFinite},
        {{S::Speed, "toValue"}, kFinite},
        {{S::Speed, "fromPressureValue"}, kFinite},
        {{S::Speed, "toPressureValue"}, kFinite},
        {{S::Speed, "startValue"}, kFinite},
        {{S::Speed, "endValue"}, kFinite},
        {{S::Speed, "curveGamma"}, {0.0f, 100.0f}},
        {{S::Speed, "pressureCurveGamma"}, {0.0f, 100.0f}},
        {{S::Speed, "fromSpeed"}, {0.0f, 1.0e6f}},
        {{S::Speed, "toSpeed"}, {0.0f, 1.0e6f}},
        {{S::Speed, "fromPressure"}, kFinite},
        {{S::Speed, "toPressure"}, kFinite},
        {{S::Speed, "damping"}, {0.0f, 240.0f}},
        {{S::Speed, "pressureDamping"}, {0.0f, 240.0f}},
        {{S::Speed, "filter"}, kUnit},
        {{S::Speed, "pressureFilter"}, kUnit},
        {{S::Speed, "startSpeedMaxCoef"}, {0.0f, 100.0f}},
        {{S::Speed, "pressureRatio"}, kUnit},
        {{S::Speed, "startDistance"}, {0.0f, 1.0e5f}},
        {{S::Speed, "endDistance"}, {0.0f, 1.0e5f}},
    };
    return table;
}

const char* scopeName(PresetLimitScope scope)
{
    // There is no default case, so a compiler can warn when a new scope lacks a name; the return
    // after the switch covers values outside the enumeration.
    switch (scope) {
    case PresetLimitScope::Preset: return "Preset";
    case PresetLimitScope::Brush: return "Brush";
    case PresetLimitScope::Smudge: return "Smudge";
    case PresetLimitScope::Pixelator: return "Pixelator";
    case PresetLimitScope::Dual: return "Dual";
    case PresetLimitScope::Speed: return "Speed";
    }
    return "Preset";
}

bool inRange(const PresetLimit& limit, float value)
{
    // Both ends count as inside. NaN fails these comparisons and so comes out as not in range,
    // which presetLimitText relies on to reach its NaN test.
    return (value >= limit.low && value <= limit.high) || (limit.zeroAllowed && value == 0.0f);
}

float clamped(const PresetLimit& limit, float value)
{
    // NaN would pass through unchanged, since both comparisons are false; presetLimitText sorts it
    // out before calling. An infinity ends up at the bound on its side.
    return value < limit.low ? limit.low : (value > limit.high ? limit.high : value);
}

// The scope of the property a Speed's target takes under the Speed's key.
const PresetLimit* targetLimit(const Speed& speed)
{
    if (!speed.key())
        return nullptr;
    const char* key = speed.key()->c_str();
    EngineElement* target = speed.target();
    // A null target fails each cast and ends in no limit. The same key gives different answers by
    // target: "width" finds 1 to 160 on a Smudge, 1 to 512 on a Pixelator and nothing on a Brush,
    // whose entry is called "brushWidth".
    if (dynamic_cast<Brush*>(target) != nullptr)
        return presetFindLimit(PresetLimitScope::Brush, key);
    if (dynamic_cast<Smudge*>(target) != nullptr)
        return presetFindLimit(PresetLimitScope::Smudge, key);
    if (dynamic_cast<Pixelator*>(target) != nullptr)
        return presetFindLimit(PresetLimitScope::Pixelator, key);
    return nullptr;
}

// Rewrites the value in place through the reference. The key is dereferenced for the warning
// without a test, so callers must already have found a limit, which targetLimit grants only to a
// Speed that has a key.
void clampSpeedValue(const PresetLimit& limit, const Speed& speed, const char* name, float& value)
{
    if (inRange(limit, value))
        return;
    const float kept = clamped(limit, value);
    engineLog(2, kPresetLogTag, "Speed %s %g for \"%s\" is outside %g…%g; %g used.\n", name, static_cast<double>(value),
              speed.key()->c_str(), static_cast<double>(limit.low), static_cast<double>(limit.high),
              static_cast<double>(kept));
    value = kept;
}

} // namespace

const PresetLimit* presetFindLimit(PresetLimitScope scope, const char* attribute)
{
    // The attribute must not be null. The returned pointer goes into the static table, so callers
    // may keep it but must not free it.
    const auto& table = limitTable();
    const auto entry = table.find(Key{scope, attribute});
    return entry == table.end() ? nullptr : &entry->second;
}

const char* presetLimitText(PresetLimitScope scope, const char* attribute, const char* text, std::string& storage)
{
    const PresetLimit* limit = presetFindLimit(scope, attribute);
    if (limit == nullptr)
        return text;
    const float value = presetReadFloat(text);
    // Text in range goes back as written, without a round trip through float that could change its
    // digits. An allowed 0 leaves here too.
    if (inRange(*limit, value))
        return text;
    // Has to come before clamping, which would hand NaN on; the null result tells readPreset and
    // readSpeed to skip the setter.
    if (std::isnan(value)) {
        engineLog(2, kPresetLogTag, "%s attribute %s=\"%s\" is not a number; ignored.\n", scopeName(scope), attribute, text);
        return nullptr;
    }
    const float kept = clamped(*limit, value);
    // Whole numbers are written out in full, so integer attributes read them too.
    if (kept == std::trunc(kept) && std::fabs(kept) < 1.0e9f) {
        // A bound of 1.0e6 comes out as "1000000" here, where to_chars would pick the shorter
        // "1e+06", which an integer parser would read as 1.
        storage = std::to_string(static_cast<long long>(kept));
    } else {
        char digits[32];
        // Gives the shortest digits that read back as the same float: a Brush flow of 0.005 is
        // kept as 0.01 and written "0.01". No terminating zero is added, so the string is taken
        // from the start of the buffer to the returned end.
        const auto written = std::to_chars(digits, digits + sizeof digits, kept);
        storage.assign(digits, written.ptr);
    }
    engineLog(2, kPresetLogTag, "%s attribute %s=\"%s\" is outside %g…%g; %s used.\n", scopeName(scope), attribute, text,
              static_cast<double>(limit->low), static_cast<double>(limit->high), storage.c_str());
    // Points into the caller's string, so it must be used before that string changes or goes out
    // of scope; readPreset and readSpeed reuse one string for all attributes of an element.
    return storage.c_str();
}

void presetLimitSpeed(Speed& speed)
{
    // Needs the key and the target in place, so readSpeed calls it after binding. The table's own
    // entries for "fromValue" and the like only kept the numbers finite.
    const PresetLimit* limit = targetLimit(speed);
    if (limit == nullptr)
        return;
    SpeedSettings& settings = speed.settings;
    clampSpeedValue(*limit, speed, "fromValue", settings.speedCurve.fromValue);
    clampSpeedValue(*limit, speed, "toValue", settings.speedCurve.toValue);
    // Start and end values only count over a start or end distance.
    if (settings.startDistance > 0.0f)
        clampSpeedValue(*limit, speed, "startValue", settings.startValue);
    if (settings.endDistance > 0.0f)
        clampSpeedValue(*limit, speed, "endValue", settings.endValue);
    // Multiplied pressure values are factors, not values of the property.
    if (settings.pressureMode != 1) {
        // In mode 1 a factor of 0.5 on a Smudge width would otherwise be raised to 1, the lowest
        // width, and lose its effect.
        clampSpeedValue(*limit, speed, "fromPressureValue", settings.pressureCurve.fromValue);
        clampSpeedValue(*limit, speed, "toPressureValue", settings.pressureCurve.toValue);
    }
    // Set for the Smudge and Pixelator widths only. Clamped curves are not enough there: a
    // Pixelator width of 400 times a mode 1 pressure factor of 2 gives 800, above the 512 allowed.
    if (limit->holdsWhileDrawing) {
        settings.lowestValue = limit->low;
        settings.highestValue = limit->high;
    }
}

void presetLimitSizeRange(EnginePreset& preset, PresetLimitScope kind)
{
    const PresetLimit* limit = presetFindLimit(kind, "width");
    if (limit == nullptr)
        return;
    // Both ends pass through the same clamp, so a minimum that was not above the maximum stays
    // that way. For a Smudge a minimum of 0 becomes 1.
    preset.layerMinBrushWidth = clamped(*limit, preset.layerMinBrushWidth);
    preset.layerMaxBrushWidth = clamped(*limit, preset.layerMaxBrushWidth);
}
