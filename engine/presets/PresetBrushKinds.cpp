/*
 * Turns a brush element of a preset document into a brush object and hands it to the context's
 * preset. A reader creates the object, passes its attributes to setters and finishes in
 * installBrush, which replaces the brush held so far; when creation returns null the reader stops
 * early and the previous brush stays. Dual, Smudge and Pixelator go through applyTable, which also
 * records ids, while Eraser and AlphaBrush do not. The functions at the end work on finished
 * brushes: they list inner brushes, give base values for animation and turn relative size limits
 * into absolute ones.
 */
#include "engine/presets/PresetBrushKinds.h"

#include "engine/brushes/Brush.h"
#include "engine/brushes/Dual.h"
#include "engine/brushes/Eraser.h"
#include "engine/brushes/Pixelator.h"
#include "engine/brushes/Smudge.h"
#include "engine/presets/EnginePreset.h"
#include "engine/presets/PresetKinds.h"
#include "engine/presets/PresetLimits.h"
#include "engine/presets/PresetReaderContext.h"
#include "engine/presets/PresetValues.h"
#include "engine/resources/EngineLog.h"
#include "engine/presets/PresetLog.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace {

bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

// Takes over the brush together with its free operation. That function also serves as the kind tag
// the presetBrushAs functions compare, so it must be the one belonging to the brush's real type.
void installBrush(PresetReaderContext& context, EngineBrush* brush, EngineElementFree free)
{
    EnginePreset& preset = *context.preset;
    // The old element has to be forgotten while preset.brush still points to it, before the
    // release below. The context's id table keeps plain pointers, which do not keep an element
    // alive.
    if (preset.brush)
        presetForgetElement(context, preset.brush.element);
    preset.brush.release();
    brush->bindCanvas(preset.canvas);
    preset.brush = EngineHeld<EngineElement>{brush, free};
}

// A plain function pointer, so the lambdas in the tables cannot capture anything. This is what
// lets one static table serve every element of its kind.
template <class Kind>
using KindSetter = void (*)(Kind& kind, const char* value);

// Applies the attributes of a kind's table; "id" registers the element with the given
// setter, anything else outside the table is logged.
template <class Kind>
void applyTable(PresetReaderContext& context, const char** attributes, Kind& kind, EnginePropertySetter setter,
                PresetLimitScope scope, const std::unordered_map<std::string, KindSetter<Kind>>& table)
{
    // Scratch text for presetLimitText, kept outside the loop so that it is reused from one
    // attribute to the next.
    std::string clamped;
    // Attributes are name and value pairs ended by a null name: {"width", "3", nullptr} gives one
    // pass.
    for (const char** cursor = attributes; cursor[0] != nullptr; cursor += 2) {
        // The id maps to the object's address before the brush is installed. A repeated id
        // overwrites the earlier entry.
        if (is(cursor[0], "id")) {
            context.ids[cursor[1]] = PresetIdEntry{&kind, setter};
            continue;
        }
        // Names must match exactly, case included. When presetLimitText returns null the setter is
        // skipped and the property keeps the value it had.
        const auto entry = table.find(cursor[0]);
        if (entry == table.end())
            engineLog(2, kPresetLogTag, "Unknown Brush attribute %s.\n", cursor[0]);
        else if (const char* value = presetLimitText(scope, cursor[0], cursor[1], clamped))
            entry->second(kind, value);
    }
}

void readDual(PresetReaderContext& context, const char** attributes)
{
    Dual* dual = dualCreate();
    if (dual == nullptr)
        return;
    EnginePreset& preset = *context.preset;
    static const std::unordered_map<std::string, KindSetter<Dual>> table{
        {"alphaMode", [](Dual& d, const char* v) { dualSetAlphaMode(&d, presetReadEnumeration(PresetEnumeration::DualAlphaMode, v)); }},
        {"alphaModeLevel", [](Dual& d, const char* v) { dualSetAlphaModeLevel(&d, presetReadFloat(v)); }},
        {"alphaModeWetOpacity", [](Dual& d, const char* v) { dualSetAlphaModeWetOpacity(&d, presetReadFloat(v)); }},
    };
    // The null setter means an id on this element is recorded without a property setter, unlike
    // Smudge and Pixelator.
    applyTable(context, attributes, *dual, nullptr, PresetLimitScope::Dual, table);
    // Read back from the brush rather than from the text, so the preset also gets the brush's
    // initial mode when the attribute is absent.
    preset.alphaMode = dualGetAlphaMode(dual);
    installBrush(context, dual, dualFree);
}

// The attribute list is unnamed because nothing in it is read; an id given here is not registered
// either.
void readEraser(PresetReaderContext& context, const char**)
{
    if (Eraser* eraser = eraserCreate())
        installBrush(context, eraser, eraserFree);
}

void readAlphaBrush(PresetReaderContext& context, const char** attributes)
{
    AlphaBrush* alphaBrush = alphaBrushCreate();
    if (alphaBrush == nullptr)
        return;
    // Other attributes of this element are ignored without a message.
    for (const char** cursor = attributes; cursor[0] != nullptr; cursor += 2) {
        // These values bypass applyTable, so no limits are applied to them and an id falls among
        // the ignored attributes.
        if (is(cursor[0], "textureName"))
            alphaBrushSetTextureName(alphaBrush, cursor[1]);
        else if (is(cursor[0], "tilable"))
            alphaBrushSetTilable(alphaBrush, presetReadBool(cursor[1]));
        else if (is(cursor[0], "noisy"))
            alphaBrushSetNoisy(alphaBrush, presetReadBool(cursor[1]));
    }
    installBrush(context, alphaBrush, alphaBrushFree);
}

void readSmudge(PresetReaderContext& context, const char** attributes)
{
    // The canvas is needed at creation here; installBrush binds the same canvas again afterwards.
    Smudge* smudge = smudgeCreate(context.preset->canvas);
    if (smudge == nullptr)
        return;
    static const std::unordered_map<std::string, KindSetter<Smudge>> table{
        {"brushName", [](Smudge& s, const char* v) { smudgeSetBrushName(&s, v); }},
        {"width", [](Smudge& s, const char* v) { smudgeSetWidth(&s, presetReadFloat(v)); }},
        {"flow", [](Smudge& s, const char* v) { smudgeSetFlow(&s, presetReadFloat(v)); }},
        {"angleJitter", [](Smudge& s, const char* v) { smudgeSetAngleJitter(&s, presetReadFloat(v)); }},
        {"positionJitter", [](Smudge& s, const char* v) { smudgeSetPositionJitter(&s, presetReadFloat(v)); }},
        {"rate", [](Smudge& s, const char* v) { smudgeSetRate(&s, presetReadFloat(v)); }},
        {"opacity", [](Smudge& s, const char* v) { smudgeSetOpacity(&s, presetReadFloat(v)); }},
    };
    applyTable(context, attributes, *smudge, smudgeSetProperty, PresetLimitScope::Smudge, table);
    installBrush(context, smudge, smudgeFree);
}

// The document gives the colour one component at a time but the setter takes all four, so the
// current colour is read, one entry replaced and the whole written back. With (1, 1, 1, 1) and
// "color.g" of 0.5 the result is (1, 0.5, 1, 1), and the order of the attributes does not matter.
void setPixelatorColor(Pixelator& pixelator, int component, const char* value)
{
    float rgba[4];
    std::memcpy(rgba, pixelatorGetColor(&pixelator), sizeof rgba);
    rgba[component] = presetReadFloat(value);
    pixelatorSetColor(&pixelator, rgba);
}

void readPixelator(PresetReaderContext& context, const char** attributes)
{
    Pixelator* pixelator = pixelatorCreate();
    if (pixelator == nullptr)
        return;
    static const std::unordered_map<std::string, KindSetter<Pixelator>> table{
        {"width", [](Pixelator& p, const char* v) { pixelatorSetWidth(&p, presetReadFloat(v)); }},
        {"color.r", [](Pixelator& p, const char* v) { setPixelatorColor(p, 0, v); }},
        {"color.g", [](Pixelator& p, const char* v) { setPixelatorColor(p, 1, v); }},
        {"color.b", [](Pixelator& p, const char* v) { setPixelatorColor(p, 2, v); }},
        {"color.a", [](Pixelator& p, const char* v) { setPixelatorColor(p, 3, v); }},
        {"shader", [](Pixelator& p, const char* v) { p.setShader(v); }},
        {"blendSrcFactor", [](Pixelator& p, const char* v) { pixelatorSetBlendSrcFactor(&p, presetReadInt(v)); }},
        {"blendDstFactor", [](Pixelator& p, const char* v) { pixelatorSetBlendDstFactor(&p, presetReadInt(v)); }},
        {"autocolor",
         [](Pixelator& p, const char* v) { pixelatorSetAutocolor(&p, presetReadEnumeration(PresetEnumeration::Autocolor, v)); }},
    };
    // The cells are drawn for the canvas the preset belongs to; bind before reading.
    pixelator->bindCanvas(context.preset->canvas);
    applyTable(context, attributes, *pixelator, pixelatorSetProperty, PresetLimitScope::Pixelator, table);
    installBrush(context, pixelator, pixelatorFree);
}

} // namespace

// Must list the same names as the dispatch in presetReadBrushKindElement. A name added only here
// would be recognised as an element but create no brush.
bool presetBrushKindIsElement(const char* name)
{
    return is(name, "Dual") || is(name, "Eraser") || is(name, "AlphaBrush") || is(name, "Smudge") ||
           is(name, "Pixelator");
}

// A name outside the five does nothing and logs nothing, so callers can test it with
// presetBrushKindIsElement first.
void presetReadBrushKindElement(PresetReaderContext& context, const char* name, const char** attributes)
{
    if (is(name, "Dual"))
        readDual(context, attributes);
    else if (is(name, "Eraser"))
        readEraser(context, attributes);
    else if (is(name, "AlphaBrush"))
        readAlphaBrush(context, attributes);
    else if (is(name, "Smudge"))
        readSmudge(context, attributes);
    else if (is(name, "Pixelator"))
        readPixelator(context, attributes);
}

std::vector<EngineElement*> presetBrushInnerElements(EngineElement* element)
{
    std::vector<EngineElement*> inner;
    // The cast gives null for a null element as well as for one that is not a brush; both return
    // an empty list. The pointers in the list are borrowed, with no reference taken here.
    if (auto* brush = dynamic_cast<EngineBrush*>(element)) {
        for (EngineBrush* held : brush->getBrushes())
            inner.push_back(held);
    }
    return inner;
}

float presetBrushBaseValue(EngineElement* target, const char* key, float toValue)
{
    const auto* brush = dynamic_cast<const Brush*>(target);
    // A null target also ends here, since a dynamic_cast of null is null.
    if (brush == nullptr || key == nullptr)
        return 0.0f;
    if (is(key, "brushWidth"))
        return brush->tap.width;
    // The result is relative to the tap's alpha: toValue 0.5 with a tap alpha of 0.8 gives 0.4.
    if (is(key, "color.a"))
        return toValue * brush->tap.color[3];
    return 0.0f;
}

void presetBrushScaleSizeRange(EnginePreset& preset)
{
    float width = 0.0f;
    PresetLimitScope kind = PresetLimitScope::Pixelator;
    if (const Pixelator* pixelator = presetBrushAsPixelator(preset)) {
        width = pixelatorGetWidth(pixelator);
    } else if (const Smudge* smudge = presetBrushAsSmudge(preset)) {
        width = smudgeGetWidth(smudge);
        kind = PresetLimitScope::Smudge;
    } else {
        // Other kinds keep their range as read, and the limit below is not applied to them.
        return;
    }
    preset.layerMinBrushWidth *= width;
    preset.layerMaxBrushWidth *= width;
    // Limits come last because they have to hold for the multiplied sizes, not for the relative
    // factors.
    presetLimitSizeRange(preset, kind);
}
