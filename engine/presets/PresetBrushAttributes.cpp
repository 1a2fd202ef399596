/*
 * Turns the attributes of a preset's brush element into settings on a Brush. The reader picks the
 * brush to configure, looks up each attribute name in a table of setters, and passes the value
 * through the preset limits before the setter stores it. A bit mask records which tap settings the
 * element gave itself, and once all attributes are read the remaining ones are filled from the
 * main settings. A newly made brush then replaces the element in the preset's brush slot, while an
 * inner brush stays with the element that holds it.
 */
#include "engine/brushes/Brush.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetBrushKinds.h"
#include "engine/presets/PresetLimits.h"
#include "engine/presets/PresetReaderContext.h"
#include "engine/presets/PresetValues.h"
#include "engine/resources/EngineLog.h"
#include "engine/presets/PresetLog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// The state shared by the setters during one element. The brush is borrowed, not owned, and
// canvasScale is needed only by the setters that take brush names; it is 1 when the preset has no
// canvas.
struct BrushReading {
    Brush* brush;
    float canvasScale;
    uint32_t tapBits; // a set bit: the tap setting still takes the main value
};

using BrushSetter = void (*)(BrushReading& reading, const char* value);

// One table row. A tapBit of 0 or more is the position in BrushReading::tapBits that the reader
// clears once the setter has run, so it must match the bit applyTapDefaults tests for the same
// setting.
struct BrushAttribute {
    BrushSetter set;
    int tapBit; // -1 for main settings
};

// The brush takes its colour as a whole, so one component is changed in a copy of the current four
// and the copy is set back. This lets color.r, color.g, color.b and color.a arrive in any order,
// or only some of them, without disturbing the others.
void setColor(Brush& brush, int component, float value)
{
    float rgba[4];
    std::copy_n(brushGetColor(&brush), 4, rgba);
    rgba[component] = value;
    brushSetColor(&brush, rgba);
}

float readF(const char* value) { return presetReadFloat(value); }

// Built on the first call and shared by later ones. The setters are lambdas without captures, as
// they have to convert to plain function pointers, so everything they need comes in through
// BrushReading.
const std::unordered_map<std::string, BrushAttribute>& brushAttributeTable()
{
    using E = PresetEnumeration;
    using R = BrushReading;
    // Keys are the full attribute names, including the "tapBrush." prefix, and matching is
    // case-sensitive. A key does not always name the field it fills: "blendFunc" goes to
    // blendEquation and "smudgeBrush.rate" to smudgeRate. Settings with a brushSet function go
    // through it, and the others are written straight to the field. A new tap setting needs a free
    // bit here, a wider kAllTapBits and a matching branch in applyTapDefaults.
    static const std::unordered_map<std::string, BrushAttribute> table{
        {"brushWidth", {[](R& r, const char* v) { brushSetWidth(r.brush, readF(v)); }, -1}},
        {"color.r", {[](R& r, const char* v) { setColor(*r.brush, 0, readF(v)); }, -1}},
        {"color.g", {[](R& r, const char* v) { setColor(*r.brush, 1, readF(v)); }, -1}},
        {"color.b", {[](R& r, const char* v) { setColor(*r.brush, 2, readF(v)); }, -1}},
        {"color.a", {[](R& r, const char* v) { setColor(*r.brush, 3, readF(v)); }, -1}},
        {"flow", {[](R& r, const char* v) { r.brush->flow = readF(v); }, -1}},
        {"jittersFlow", {[](R& r, const char* v) { r.brush->jittersFlow = readF(v); }, -1}},
        {"jittersFlowVariance", {[](R& r, const char* v) { r.brush->jittersFlowVariance = readF(v); }, -1}},
        {"squash", {[](R& r, const char* v) { r.brush->squash = readF(v); }, -1}},
        {"shader", {[](R& r, const char* v) { r.brush->setShader(v); }, -1}},
        {"debug", {[](R& r, const char* v) { r.brush->debug = presetReadBool(v); }, -1}},
        {"autoOriented", {[](R& r, const char* v) { r.brush->autoOriented = presetReadBool(v); }, -1}},
        {"pencilOriented", {[](R& r, const char* v) { r.brush->pencilOriented = presetReadBool(v); }, -1}},
        {"pencilRotation", {[](R& r, const char* v) { brushSetPencilRotation(r.brush, readF(v)); }, -1}},
        {"tiltMinimum", {[](R& r, const char* v) { r.brush->tiltMinimum = readF(v); }, -1}},
        {"tiltScaleX", {[](R& r, const char* v) { r.brush->tiltScaleX = readF(v); }, -1}},
        {"tiltScaleY", {[](R& r, const char* v) { r.brush->tiltScaleY = readF(v); }, -1}},
        {"tiltScatterX", {[](R& r, const char* v) { r.brush->tiltScatterX = readF(v); }, -1}},
        {"tiltScatterY", {[](R& r, const char* v) { r.brush->tiltScatterY = readF(v); }, -1}},
        {"tiltFlow", {[](R& r, const char* v) { r.brush->tiltFlow = readF(v); }, -1}},
        {"rotation", {[](R& r, const char* v) { brushSetRotation(r.brush, readF(v)); }, -1}},
        {"oriented", {[](R& r, const char* v) { r.brush->oriented = presetReadBool(v); }, -1}},
        {"period", {[](R& r, const char* v) { r.brush->period = readF(v); }, -1}},
        {"blendFunc", {[](R& r, const char* v) { r.brush->blendEquation = presetReadInt(v); }, -1}},
        {"blendSrcFactor", {[](R& r, const char* v) { r.brush->blendSrcFactor = presetReadInt(v); }, -1}},
        {"blendDstFactor", {[](R& r, const char* v) { r.brush->blendDstFactor = presetReadInt(v); }, -1}},
        {"brushName", {[](R& r, const char* v) { brushSetBrushName(r.brush, v, r.canvasScale); }, -1}},
        {"sizeJitter", {[](R& r, const char* v) { r.brush->sizeJitter = readF(v); }, -1}},
        {"positionJitter", {[](R& r, const char* v) { r.brush->positionJitter = readF(v); }, -1}},
        {"colorHueJitter", {[](R& r, const char* v) { r.brush->colorHueJitter = readF(v); }, -1}},
        {"colorSaturationJitter", {[](R& r, const char* v) { r.brush->colorSaturationJitter = readF(v); }, -1}},
        {"colorLuminosityJitter", {[](R& r, const char* v) { r.brush->colorLuminosityJitter = readF(v); }, -1}},
        {"colorJitterMode",
         {[](R& r, const char* v) { r.brush->colorJitterMode = presetReadEnumeration(E::Jitter, v); }, -1}},
        {"angleJitter", {[](R& r, const char* v) { r.brush->angleJitter = readF(v); }, -1}},
        {"opacityJitter", {[](R& r, const char* v) { r.brush->opacityJitter = readF(v); }, -1}},
        {"textureName", {[](R& r, const char* v) { brushSetTextureName(r.brush, v); }, -1}},
        {"textureBlendFactor", {[](R& r, const char* v) { r.brush->textureSettings.textureBlendFactor = readF(v); }, -1}},
        {"textureMode",
         {[](R& r, const char* v) { r.brush->textureSettings.textureMode = presetReadEnumeration(E::TextureMode, v); },
          -1}},
        {"textureInBrushSpace",
         {[](R& r, const char* v) {
              // Read as an enumeration, not as a yes or no, although the attribute name sounds
              // like a switch.
              r.brush->textureSettings.textureSpace = presetReadEnumeration(E::TextureSpace, v);
          },
          -1}},
        {"textureInverted", {[](R& r, const char* v) { r.brush->textureSettings.textureInverted = presetReadBool(v); }, -1}},
        {"textureModeLevel", {[](R& r, const char* v) { r.brush->textureSettings.textureModeLevel = readF(v); }, -1}},
        {"textureModeLevelGamma",
         {[](R& r, const char* v) { r.brush->textureSettings.textureModeLevelGamma = readF(v); }, -1}},
        {"textureGamma", {[](R& r, const char* v) { r.brush->textureSettings.textureGamma = readF(v); }, -1}},
        {"textureUsePaperTexture",
         {[](R& r, const char* v) { brushSetTextureUsePaperTexture(r.brush, presetReadBool(v)); }, -1}},
        {"textureCurveFlowIntensity",
         {[](R& r, const char* v) { r.brush->textureSettings.textureCurveFlowIntensity = readF(v); }, -1}},
        {"textureHeightFactor", {[](R& r, const char* v) { r.brush->textureSettings.textureHeightFactor = readF(v); }, -1}},
        {"textureModeFactor", {[](R& r, const char* v) { r.brush->textureSettings.textureModeFactor = readF(v); }, -1}},
        {"textureScale", {[](R& r, const char* v) { brushSetTextureScale(r.brush, readF(v)); }, -1}},
        {"textureStrokeAlphaModeLevel",
         {[](R& r, const char* v) { r.brush->textureSettings.textureStrokeAlphaModeLevel = readF(v); }, -1}},
        {"smudgeBrush.rate", {[](R& r, const char* v) { r.brush->smudgeRate = readF(v); }, -1}},
        {"speedThreshold", {[](R& r, const char* v) { r.brush->speedThreshold = readF(v); }, -1}},
        {"stampsPerSecond", {[](R& r, const char* v) { r.brush->stampsPerSecond = readF(v); }, -1}},
        {"stampsWidth", {[](R& r, const char* v) { r.brush->stampsWidth = readF(v); }, -1}},
        {"stampsOpacity", {[](R& r, const char* v) { r.brush->stampsOpacity = readF(v); }, -1}},
        {"mixColor", {[](R& r, const char* v) { r.brush->mixing.mixColor = readF(v); }, -1}},
        {"mixEnable", {[](R& r, const char* v) { r.brush->mixing.mixEnable = presetReadBool(v); }, -1}},
        {"mixRateIn", {[](R& r, const char* v) { r.brush->mixing.mixRateIn = readF(v); }, -1}},
        {"mixRateOut", {[](R& r, const char* v) { r.brush->mixing.mixRateOut = readF(v); }, -1}},
        {"mixPeriod", {[](R& r, const char* v) { r.brush->mixing.mixPeriod = presetReadInt(v); }, -1}},
        {"mixWriteDelay", {[](R& r, const char* v) { r.brush->mixing.mixWriteDelay = presetReadInt(v); }, -1}},
        {"mixStampScale", {[](R& r, const char* v) { r.brush->mixing.mixStampScale = readF(v); }, -1}},
        {"mixWithTransparency", {[](R& r, const char* v) { r.brush->mixing.mixWithTransparency = presetReadBool(v); }, -1}},
        {"mixStartDistance", {[](R& r, const char* v) { r.brush->mixing.mixStartDistance = readF(v); }, -1}},

        {"tapBrush.brushWidth", {[](R& r, const char* v) { r.brush->tap.width = readF(v); }, 0}},
        {"tapBrush.color.r", {[](R& r, const char* v) { r.brush->tap.color[0] = readF(v); }, 1}},
        {"tapBrush.color.g", {[](R& r, const char* v) { r.brush->tap.color[1] = readF(v); }, 2}},
        {"tapBrush.color.b", {[](R& r, const char* v) { r.brush->tap.color[2] = readF(v); }, 3}},
        {"tapBrush.color.a", {[](R& r, const char* v) { r.brush->tap.color[3] = readF(v); }, 4}},
        {"tapBrush.squash", {[](R& r, const char* v) { r.brush->tap.squash = readF(v); }, 5}},
        {"tapBrush.rotation", {[](R& r, const char* v) { brushSetTapRotation(r.brush, readF(v)); }, 6}},
        {"tapBrush.shader", {[](R& r, const char* v) { brushSetTapShader(r.brush, v); }, 7}},
        {"tapBrush.blendSrcFactor", {[](R& r, const char* v) { r.brush->tap.blendSrcFactor = presetReadInt(v); }, 8}},
        {"tapBrush.blendDstFactor", {[](R& r, const char* v) { r.brush->tap.blendDstFactor = presetReadInt(v); }, 9}},
        {"tapBrush.brushName", {[](R& r, const char* v) { brushSetTapBrushName(r.brush, v, r.canvasScale); }, 10}},
        {"tapBrush.sizeJitter", {[](R& r, const char* v) { r.brush->tap.sizeJitter = readF(v); }, 11}},
        {"tapBrush.positionJitter", {[](R& r, const char* v) { r.brush->tap.positionJitter = readF(v); }, 12}},
        {"tapBrush.colorHueJitter", {[](R& r, const char* v) { r.brush->tap.colorHueJitter = readF(v); }, 13}},
        {"tapBrush.colorSaturationJitter",
         {[](R& r, const char* v) { r.brush->tap.colorSaturationJitter = readF(v); }, 14}},
        {"tapBrush.colorLuminosityJitter",
         {[](R& r, const char* v) { r.brush->tap.colorLuminosityJitter = readF(v); }, 15}},
        {"tapBrush.colorJitterMode",
         {[](R& r, const char* v) { r.brush->tap.colorJitterMode = presetReadEnumeration(E::Jitter, v); }, 16}},
        {"tapBrush.angleJitter", {[](R& r, const char* v) { r.brush->tap.angleJitter = readF(v); }, 17}},
        {"tapBrush.opacityJitter", {[](R& r, const char* v) { r.brush->tap.opacityJitter = readF(v); }, 18}},
    };
    return table;
}

// Nineteen tap settings use bits 0 to 18, so the mask is 2^19 − 1 = 0x7FFFF. A bit added to the
// table but not covered here would start out clear, and its setting would never take the main
// value.
constexpr uint32_t kAllTapBits = (1u << 19) - 1;

// Every tap setting the element left alone takes the main setting's value.
void applyTapDefaults(const BrushReading& reading)
{
    // This has to run after all attributes are read, since a tap attribute may come before the
    // main one it would copy. For a reused inner brush it also overwrites tap values from earlier,
    // unless this element names them.
    Brush& brush = *reading.brush;
    BrushTapSettings& tap = brush.tap;
    const auto pending = [&reading](int bit) { return (reading.tapBits & (1u << bit)) != 0; };
    if (pending(0))
        tap.width = brushGetWidth(&brush);
    for (int component = 0; component < 4; ++component) {
        // Bits 1 to 4 stand for red, green, blue and alpha in that order, so each component falls
        // back alone: an element that gives only tapBrush.color.a clears bit 4 and still takes the
        // other three from the main colour.
        if (pending(1 + component))
            tap.color[component] = brushGetColor(&brush)[component];
    }
    if (pending(5))
        tap.squash = brush.squash;
    // Rotation goes through the getter and setter on both sides, unlike the plain field copies
    // around it.
    if (pending(6))
        brushSetTapRotation(&brush, brushGetRotation(&brush));
    // Without a main program there is nothing to take over, and the tap shader stays as it was.
    if (pending(7) && brush.program != nullptr) {
        // The name is copied first, so the text handed to the setter stays valid whatever the
        // setter changes in the brush.
        const std::string programName = brush.program->name;
        brushSetTapShader(&brush, programName.c_str());
    }
    if (pending(8))
        tap.blendSrcFactor = brush.blendSrcFactor;
    if (pending(9))
        tap.blendDstFactor = brush.blendDstFactor;
    // A brush without dab names leaves the tap brush name alone. As with the shader, the text is
    // copied before the setter gets it.
    if (pending(10) && brush.dabNames) {
        const std::string names = *brush.dabNames;
        brushSetTapBrushName(&brush, names.c_str(), reading.canvasScale);
    }
    if (pending(11))
        tap.sizeJitter = brush.sizeJitter;
    if (pending(12))
        tap.positionJitter = brush.positionJitter;
    if (pending(13))
        tap.colorHueJitter = brush.colorHueJitter;
    if (pending(14))
        tap.colorSaturationJitter = brush.colorSaturationJitter;
    if (pending(15))
        tap.colorLuminosityJitter = brush.colorLuminosityJitter;
    if (pending(16))
        tap.colorJitterMode = brush.colorJitterMode;
    if (pending(17))
        tap.angleJitter = brush.angleJitter;
    if (pending(18))
        tap.opacityJitter = brush.opacityJitter;
}

// The brush a "Brush" element configures: an inner brush of the element in the slot
// when it wraps plain brushes (the first of two until it has a program, then the
// second), otherwise none, and the element makes a new plain brush.
Brush* innerTarget(EngineElement* slot)
{
    // A plain brush in the slot is not reused: the caller makes a new one that takes its place.
    if (slot == nullptr || dynamic_cast<Brush*>(slot) != nullptr)
        return nullptr;
    // Inner elements that are not plain brushes are left out, so the count below covers plain
    // brushes only.
    std::vector<Brush*> inner;
    for (EngineElement* element : presetBrushInnerElements(slot)) {
        if (auto* brush = dynamic_cast<Brush*>(element))
            inner.push_back(brush);
    }
    if (inner.empty())
        return nullptr;
    // The program is the sign that the first brush has been configured. If the first element
    // leaves inner[0] with a program, the second goes to inner[1], and so would a third; if it
    // leaves none, the second element configures inner[0] again.
    if (inner.size() >= 2)
        return inner[0]->program == nullptr ? inner[0] : inner[1];
    return inner[0];
}

} // namespace

// The attributes are alternating names and values ended by a null name. If no brush can be
// created, the method returns with the slot and the id table unchanged.
void presetReadBrushElement(PresetReaderContext& context, PresetAttributes attributes)
{
    EnginePreset& preset = *context.preset;
    EngineCanvas* canvas = preset.canvas;
    Brush* brush = innerTarget(preset.brush.element);
    const bool isNew = brush == nullptr;
    if (isNew) {
        brush = brushCreate();
        if (brush == nullptr)
            return;
        // The canvas is bound before any setter runs, so a setter that relies on it finds it in
        // place.
        brush->bindCanvas(canvas);
    }

    // All tap bits start set, meaning that nothing has been given yet. If the element has
    // brushWidth 10 and tapBrush.brushWidth 4, and the limits keep both, bit 0 is cleared and the
    // mask becomes 0x7FFFE: the tap width stays 4, while the tap squash, with bit 5 still set,
    // takes the main squash.
    BrushReading reading{brush, canvas != nullptr ? canvas->scale : 1.0f, kAllTapBits};
    const auto& table = brushAttributeTable();
    const char* id = nullptr;
    // Declared outside the loop so that limited text stored in it is still there when the setter
    // reads the value.
    std::string clamped;
    for (PresetAttributes cursor = attributes; cursor[0] != nullptr; cursor += 2) {
        // The id is not a brush setting, so it is kept aside and registered at the end, when the
        // brush is complete and in its slot.
        if (std::strcmp(cursor[0], "id") == 0) {
            id = cursor[1];
            continue;
        }
        const auto entry = table.find(cursor[0]);
        // An unknown name is logged and skipped; it does not stop the rest of the element from
        // being read.
        if (entry == table.end()) {
            engineLog(2, kPresetLogTag, "Unknown Brush attribute %s.\n", cursor[0]);
            continue;
        }
        const char* value = presetLimitText(PresetLimitScope::Brush, cursor[0], cursor[1], clamped);
        // A value the limits answer with null is dropped before its tap bit is cleared, so such a
        // tap setting still falls back to the main one.
        if (value == nullptr)
            continue;
        entry->second.set(reading, value);
        if (entry->second.tapBit >= 0)
            reading.tapBits &= ~(1u << entry->second.tapBit);
    }
    applyTapDefaults(reading);
    // The paper carries the paper texture a brush may take as its own.
    if (canvas != nullptr && canvas->paperLayer != nullptr)
        brushUsePaperTexture(brush, canvas->paperLayer);

    if (isNew) {
        // The old element is reported while it still exists, and only then released. The id table
        // holds plain pointers to brushes, so this order matters when a preset replaces a brush
        // that had an id.
        if (preset.brush)
            presetForgetElement(context, preset.brush.element);
        preset.brush.release();
        // From here the slot owns the new brush and frees it with brushFree. A reused inner brush
        // skips this step, because the element in the slot already holds it.
        preset.brush = EngineHeld<EngineElement>{brush, brushFree};
    }
    // The entry points at the brush that was configured, which for a wrapping element is the inner
    // brush and not the element in the slot. An id that is already present is overwritten.
    if (id != nullptr)
        context.ids[id] = PresetIdEntry{brush, brushSetProperty};
}
