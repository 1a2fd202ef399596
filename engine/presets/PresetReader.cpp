/*
 * Builds an EnginePreset from an XML document. presetCreateFromXML runs expat over the whole
 * buffer, and start tags are dispatched by name to readers that fill in the preset, replace its
 * filter or animator, or read its brush. Elements are taken flat and in document order: an id
 * table in the reader context links a Speed to a target that came earlier, and a composite takes
 * in the filters or Speeds that follow it. When an element is replaced, presetForgetElement must
 * clear the references to it before it is freed. A parse that fails yields no preset at all.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/elements/Chaikin.h"
#include "engine/elements/CompositeAnimator.h"
#include "engine/elements/CompositeFilter.h"
#include "engine/elements/PT1.h"
#include "engine/elements/Speed.h"
#include "engine/presets/EnginePreset.h"
#include "engine/presets/PresetBrushKinds.h"
#include "engine/presets/PresetEngineHooks.h"
#include "engine/presets/PresetLimits.h"
#include "engine/presets/PresetReaderContext.h"
#include "engine/presets/PresetValues.h"
#include "engine/resources/EngineLog.h"
#include "engine/presets/PresetLog.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <unordered_map>
#include <utility>

namespace {

const char* attributeValue(PresetAttributes attributes, const char* name)
{
    for (PresetAttributes cursor = attributes; cursor != nullptr && cursor[0] != nullptr; cursor += 2) {
        if (std::strcmp(cursor[0], name) == 0)
            return cursor[1];
    }
    return nullptr;
}

// Attributes come from expat as name, value, name, value, ending in a null name. A repeated id
// replaces the earlier entry, so later Speeds bind to the newest element. The table does not own
// the element, so presetForgetElement has to drop the entry before the element is freed. Calls in
// this file pass no setter.
void registerId(PresetReaderContext& context, PresetAttributes attributes, EngineElement* element,
                EnginePropertySetter setter)
{
    for (PresetAttributes cursor = attributes; cursor[0] != nullptr; cursor += 2) {
        if (std::strcmp(cursor[0], "id") == 0)
            context.ids[cursor[1]] = PresetIdEntry{element, setter};
    }
}

// ---- "Preset" ----

using PresetSetter = void (*)(EnginePreset& preset, const char* value);

// A new texture list clears the inverted bit and drops the image held for the old list. Order in
// the document matters: a mode attribute read after the list sets the whole mode anew, while an
// inverted mode read before it loses that bit.
void setGrainTextures(PresetGrainSlot& slot, const char* value)
{
    slot.texturesText = value;
    slot.textures = presetSplitTextureList(value);
    slot.mode &= ~kGrainModeInverted;
    slot.image.reset();
}

const std::unordered_map<std::string, PresetSetter>& presetAttributeTable()
{
    using E = PresetEnumeration;
    // The lambdas capture nothing, so they convert to plain function pointers and can stay in a
    // static table. Numbers reach them already limited, enumerations as written. The first set of
    // darkened edges has no switch here because the constructor turns it on; the second is enabled
    // by "layerNeedsDarkenEdges1".
    static const std::unordered_map<std::string, PresetSetter> table{
        {"tipName", [](EnginePreset& p, const char* v) { p.tipName = v; }},
        {"layerOpacity", [](EnginePreset& p, const char* v) { p.layerOpacity = presetReadFloat(v); }},
        {"layerCompositingMode",
         [](EnginePreset& p, const char* v) { p.layerCompositingMode = presetReadEnumeration(E::LayerMode, v); }},
        {"layerGrain", [](EnginePreset& p, const char* v) { setGrainTextures(p.grains[0], v); }},
        {"layerGrainFactor", [](EnginePreset& p, const char* v) { p.grains[0].factor = presetReadFloat(v); }},
        {"layerGrainGamma", [](EnginePreset& p, const char* v) { p.grains[0].gamma = presetReadFloat(v); }},
        {"layerGrainMode", [](EnginePreset& p, const char* v) { p.grains[0].mode = presetReadEnumeration(E::GrainMode, v); }},
        {"layerGrain1", [](EnginePreset& p, const char* v) { setGrainTextures(p.grains[1], v); }},
        {"layerGrain1Factor", [](EnginePreset& p, const char* v) { p.grains[1].factor = presetReadFloat(v); }},
        {"layerGrain1Gamma", [](EnginePreset& p, const char* v) { p.grains[1].gamma = presetReadFloat(v); }},
        {"layerGrain1Mode", [](EnginePreset& p, const char* v) { p.grains[1].mode = presetReadEnumeration(E::GrainMode, v); }},
        {"layerGrain2Factor", [](EnginePreset& p, const char* v) { p.grains[2].factor = presetReadFloat(v); }},
        {"layerGrain2Gamma", [](EnginePreset& p, const char* v) { p.grains[2].gamma = presetReadFloat(v); }},
        {"layerGrain2Mode", [](EnginePreset& p, const char* v) { p.grains[2].mode = presetReadEnumeration(E::GrainMode, v); }},
        {"layerGrainPower", [](EnginePreset& p, const char* v) { p.layerGrainPower = presetReadFloat(v); }},
        {"layerWet", [](EnginePreset& p, const char* v) { p.layerWet = presetReadEnumeration(E::Wet, v); }},
        {"layerDarkenEdgesMode",
         [](EnginePreset& p, const char* v) { p.darkenEdges[0].mode = presetReadEnumeration(E::LayerMode, v); }},
        {"layerDarkenEdgesSize", [](EnginePreset& p, const char* v) { p.darkenEdges[0].size = presetReadFloat(v); }},
        {"layerDarkenEdgesBlurSize", [](EnginePreset& p, const char* v) { p.darkenEdges[0].blurSize = presetReadFloat(v); }},
        {"layerDarkenEdgesBlurMultiplier",
         [](EnginePreset& p, const char* v) { p.darkenEdges[0].blurMultiplier = presetReadTruncatedFloat(v); }},
        {"layerDarkenEdgesNoise", [](EnginePreset& p, const char* v) { p.darkenEdges[0].noise = presetReadFloat(v); }},
        {"layerDarkenEdgesNoiseFile", [](EnginePreset& p, const char* v) { p.darkenEdges[0].noiseFile = v; }},
        {"layerDarkenEdgesOpacity", [](EnginePreset& p, const char* v) { p.darkenEdges[0].opacity = presetReadFloat(v); }},
        {"layerNeedsDarkenEdges1", [](EnginePreset& p, const char* v) { p.darkenEdges[1].enabled = presetReadBool(v); }},
        {"layerDarkenEdgesMode1",
         [](EnginePreset& p, const char* v) { p.darkenEdges[1].mode = presetReadEnumeration(E::LayerMode, v); }},
        {"layerDarkenEdgesSize1", [](EnginePreset& p, const char* v) { p.darkenEdges[1].size = presetReadFloat(v); }},
        {"layerDarkenEdgesBlurSize1", [](EnginePreset& p, const char* v) { p.darkenEdges[1].blurSize = presetReadFloat(v); }},
        {"layerDarkenEdgesBlurMultiplier1",
         [](EnginePreset& p, const char* v) { p.darkenEdges[1].blurMultiplier = presetReadTruncatedFloat(v); }},
        {"layerDarkenEdgesNoise1", [](EnginePreset& p, const char* v) { p.darkenEdges[1].noise = presetReadFloat(v); }},
        {"layerDarkenEdgesNoiseFile1", [](EnginePreset& p, const char* v) { p.darkenEdges[1].noiseFile = v; }},
        {"layerDarkenEdgesOpacity1", [](EnginePreset& p, const char* v) { p.darkenEdges[1].opacity = presetReadFloat(v); }},
        {"layerSelectionMode",
         [](EnginePreset& p, const char* v) { p.layerSelectionMode = presetReadEnumeration(E::Selection, v); }},
        {"layerNeedsFilling",
         [](EnginePreset& p, const char* v) {
             // Acts only while the mode is still draw, so a different selection mode read earlier
             // wins; a false value changes nothing. A "layerSelectionMode" read later overwrites
             // the fill mode.
             if (p.layerSelectionMode == kSelectionModeDraw && presetReadBool(v))
                 p.layerSelectionMode = kSelectionModeFill;
         }},
        {"layerMinBrushWidth", [](EnginePreset& p, const char* v) { p.layerMinBrushWidth = presetReadFloat(v); }},
        {"layerMaxBrushWidth", [](EnginePreset& p, const char* v) { p.layerMaxBrushWidth = presetReadFloat(v); }},
        {"layerMinBrushAlpha", [](EnginePreset& p, const char* v) { p.layerMinBrushAlpha = presetReadFloat(v); }},
        {"layerMaxBrushAlpha", [](EnginePreset& p, const char* v) { p.layerMaxBrushAlpha = presetReadFloat(v); }},
        {"layerMinOpacity", [](EnginePreset& p, const char* v) { p.layerMinOpacity = presetReadFloat(v); }},
        {"layerMaxOpacity", [](EnginePreset& p, const char* v) { p.layerMaxOpacity = presetReadFloat(v); }},
        {"layerSpeedTextureRatio", [](EnginePreset& p, const char* v) { p.layerSpeedTextureRatio = presetReadFloat(v); }},
        {"layerSpeedHeightMin", [](EnginePreset& p, const char* v) { p.layerSpeedHeightMin = presetReadFloat(v); }},
        {"layerSpeedHeightMax", [](EnginePreset& p, const char* v) { p.layerSpeedHeightMax = presetReadFloat(v); }},
        {"layerSpeedMinimumHeightMin",
         [](EnginePreset& p, const char* v) { p.layerSpeedMinimumHeightMin = presetReadFloat(v); }},
        {"layerSpeedMinimumHeightMax",
         [](EnginePreset& p, const char* v) { p.layerSpeedMinimumHeightMax = presetReadFloat(v); }},
        {"layerPressureTextureRatio",
         [](EnginePreset& p, const char* v) { p.layerPressureTextureRatio = presetReadFloat(v); }},
        {"layerPressureHeightMin", [](EnginePreset& p, const char* v) { p.layerPressureHeightMin = presetReadFloat(v); }},
        {"layerPressureHeightMax", [](EnginePreset& p, const char* v) { p.layerPressureHeightMax = presetReadFloat(v); }},
        {"layerPressureMinimumHeightMin",
         [](EnginePreset& p, const char* v) { p.layerPressureMinimumHeightMin = presetReadFloat(v); }},
        {"layerPressureMinimumHeightMax",
         [](EnginePreset& p, const char* v) { p.layerPressureMinimumHeightMax = presetReadFloat(v); }},
        {"alphaDynamicSetting",
         [](EnginePreset& p, const char* v) { p.alphaDynamicSetting = presetReadEnumeration(E::AlphaDynamic, v); }},
    };
    return table;
}

void readPreset(PresetReaderContext& context, PresetAttributes attributes)
{
    const auto& table = presetAttributeTable();
    std::string clamped;
    for (PresetAttributes cursor = attributes; cursor[0] != nullptr; cursor += 2) {
        const auto entry = table.find(cursor[0]);
        if (entry == table.end()) {
            engineLog(2, kPresetLogTag, "Unknown Preset attribute %s.\n", cursor[0]);
            continue;
        }
        // With a layerOpacity of "1.5" the setter is given "1"; with a value that parses as NaN it
        // is not called and the field stays as it was.
        if (const char* value = presetLimitText(PresetLimitScope::Preset, cursor[0], cursor[1], clamped))
            entry->second(*context.preset, value);
    }
}

// ---- filters ----

void replaceFilter(PresetReaderContext& context, EngineFilter* filter, EngineElementFree free)
{
    EnginePreset& preset = *context.preset;
    // The old filter must still be alive here: presetForgetElement walks its children and compares
    // their addresses before release destroys them.
    if (preset.filter)
        presetForgetElement(context, preset.filter.element);
    preset.filter.release();
    if (filter == nullptr)
        return;
    filter->bindCanvas(preset.canvas);
    // The free function is kept with the pointer. It is both how the filter is destroyed and how
    // isKind tells its type, so it has to match the function that created it.
    preset.filter = EngineHeld<EngineFilter>{filter, free};
}

void readCompositeFilter(PresetReaderContext& context, PresetAttributes attributes)
{
    EngineFilter* composite = compositeFilterCreate();
    replaceFilter(context, composite, compositeFilterFree);
    if (composite != nullptr)
        registerId(context, attributes, composite, nullptr);
}

// Each Chaikin turns a point into up to four, so a chain of n of them costs 4^n per pen
// sample: ten would never finish a stroke. Smoothing stops changing visibly after two;
// later ones in a chain are left out.
constexpr size_t kMostChaikinsInAChain = 3;

// Counts direct children only, and recognises a Chaikin by its free function. That covers the
// whole chain because readCompositeFilter replaces the preset's filter and does not nest one
// composite in another.
size_t chaikinsIn(const CompositeFilter& chain)
{
    size_t count = 0;
    for (const auto& child : chain.children())
        count += child.isKind(chaikinFree) ? 1 : 0;
    return count;
}

// Decides the place by the filter the preset holds at this moment, not by XML nesting. If that is
// a composite, the new filter joins it; otherwise it becomes the preset's sole filter and
// displaces the previous one, so two lone filters leave just the second.
void readChildFilter(PresetReaderContext& context, PresetAttributes attributes, EngineFilterCreate create,
                     EngineElementFree free)
{
    EnginePreset& preset = *context.preset;
    EngineFilter* filter = nullptr;
    if (preset.filter.isKind(compositeFilterFree)) {
        // With three Chaikins in the chain the fourth is dropped, so a sample grows to at most 4 ×
        // 4 × 4 = 64 points. The limit does not touch PT1, and the dropped element's id is not
        // registered.
        if (free == chaikinFree &&
            chaikinsIn(*static_cast<CompositeFilter*>(preset.filter.element)) >= kMostChaikinsInAChain) {
            engineLog(2, kPresetLogTag, "More than %zu Chaikin filters in one chain; the later ones are left out.\n",
                      kMostChaikinsInAChain);
            return;
        }
        filter = compositeFilterAddChild(preset.filter.element, create, free);
    } else {
        filter = create();
        replaceFilter(context, filter, free);
    }
    if (filter != nullptr)
        registerId(context, attributes, filter, nullptr);
}

// ---- animators ----

void replaceAnimator(PresetReaderContext& context, EngineAnimator* animator, EngineElementFree free)
{
    // Same order as in replaceFilter: forget, release, bind, hold. Forgetting matters more here,
    // because animatedProperties keeps bare pointers to the Speeds that release is about to free.
    EnginePreset& preset = *context.preset;
    if (preset.animator)
        presetForgetElement(context, preset.animator.element);
    preset.animator.release();
    if (animator == nullptr)
        return;
    animator->bindCanvas(preset.canvas);
    preset.animator = EngineHeld<EngineAnimator>{animator, free};
}

void readCompositeAnimator(PresetReaderContext& context, PresetAttributes attributes)
{
    EngineAnimator* composite = compositeAnimatorCreate();
    replaceAnimator(context, composite, compositeAnimatorFree);
    if (composite != nullptr)
        registerId(context, attributes, composite, nullptr);
}

using SpeedSetter = void (*)(Speed& speed, const char* value);

const std::unordered_map<std::string, SpeedSetter>& speedAttributeTable()
{
    using E = PresetEnumeration;
    // "damping" and "filter" write the same field, as do their pressure counterparts, so the one
    // that comes later in the element wins. Clamping to the animated property's range is not
    // possible yet and waits for presetLimitSpeed.
    static const std::unordered_map<std::string, SpeedSetter> table{
        {"key", [](Speed& s, const char* v) { s.setKey(v); }},
        {"fromValue", [](Speed& s, const char* v) { s.setFromValue(presetReadFloat(v)); }},
        {"toValue", [](Speed& s, const char* v) { s.setToValue(presetReadFloat(v)); }},
        {"curveGamma", [](Speed& s, const char* v) { s.setCurveGamma(presetReadFloat(v)); }},
        {"curveType", [](Speed& s, const char* v) { s.setCurveType(presetReadEnumeration(E::Curve, v)); }},
        {"fromSpeed", [](Speed& s, const char* v) { s.settings.speedCurve.fromInput = presetReadFloat(v); }},
        {"toSpeed", [](Speed& s, const char* v) { s.settings.speedCurve.toInput = presetReadFloat(v); }},
        {"damping",
         [](Speed& s, const char* v) { s.settings.speedCurve.filter = SpeedCurve::filterFromDamping(presetReadFloat(v)); }},
        {"filter", [](Speed& s, const char* v) { s.settings.speedCurve.filter = presetReadFloat(v); }},
        {"startSpeedMaxCoef", [](Speed& s, const char* v) { s.settings.startSpeedMaxCoef = presetReadFloat(v); }},
        {"pressureRatio", [](Speed& s, const char* v) { s.settings.pressureRatio = presetReadFloat(v); }},
        {"pressureMode", [](Speed& s, const char* v) { s.settings.pressureMode = presetReadEnumeration(E::PressureMode, v); }},
        {"fromPressureValue", [](Speed& s, const char* v) { s.settings.pressureCurve.fromValue = presetReadFloat(v); }},
        {"toPressureValue", [](Speed& s, const char* v) { s.settings.pressureCurve.toValue = presetReadFloat(v); }},
        {"fromPressure", [](Speed& s, const char* v) { s.settings.pressureCurve.fromInput = presetReadFloat(v); }},
        {"toPressure", [](Speed& s, const char* v) { s.settings.pressureCurve.toInput = presetReadFloat(v); }},
        {"pressureCurveGamma", [](Speed& s, const char* v) { s.settings.pressureCurve.gamma = presetReadFloat(v); }},
        {"pressureCurveType",
         [](Speed& s, const char* v) { s.settings.pressureCurve.type = presetReadEnumeration(E::Curve, v); }},
        {"pressureDamping",
         [](Speed& s, const char* v) {
             s.settings.pressureCurve.filter = SpeedCurve::filterFromDamping(presetReadFloat(v));
         }},
        {"pressureFilter", [](Speed& s, const char* v) { s.settings.pressureCurve.filter = presetReadFloat(v); }},
        {"startValue", [](Speed& s, const char* v) { s.settings.startValue = presetReadFloat(v); }},
        {"startDistance", [](Speed& s, const char* v) { s.settings.startDistance = presetReadFloat(v); }},
        {"endValue", [](Speed& s, const char* v) { s.settings.endValue = presetReadFloat(v); }},
        {"endDistance", [](Speed& s, const char* v) { s.settings.endDistance = presetReadFloat(v); }},
    };
    return table;
}

// Composites construct their own children; a Speed is built and checked first, so the
// composite is handed the finished one through this constructor.
thread_local EngineAnimator* builtSpeed = nullptr;
// Empties the slot as it hands the Speed over, so ownership passes once; readSpeed takes a null
// slot as the sign that the constructor was called.
EngineAnimator* takeBuiltSpeed() { return std::exchange(builtSpeed, nullptr); }

void readSpeed(PresetReaderContext& context, PresetAttributes attributes)
{
    EnginePreset& preset = *context.preset;
    auto* speed = static_cast<Speed*>(speedCreate());
    if (speed == nullptr)
        return;
    speed->bindCanvas(preset.canvas);

    const char* objectId = nullptr;
    const auto& table = speedAttributeTable();
    std::string clamped;
    for (PresetAttributes cursor = attributes; cursor[0] != nullptr; cursor += 2) {
        const char* name = cursor[0];
        const char* value = cursor[1];
        // The id is registered at the end, once the Speed has been accepted, so a dropped Speed
        // leaves no entry pointing to freed memory.
        if (std::strcmp(name, "id") == 0)
            continue;
        if (std::strcmp(name, "object") == 0) {
            objectId = value;
            // Finds only elements already read, so the target must stand before the Speed in the
            // document. The setter stored with the id comes along with the element; an unknown id
            // leaves both as they were, and speedAcceptBinding then judges the result.
            const auto entry = context.ids.find(value);
            if (entry != context.ids.end()) {
                speed->setTargetObject(entry->second.element);
                speed->setTargetSetter(entry->second.setter);
            }
            continue;
        }
        const auto setter = table.find(name);
        if (setter == table.end())
            engineLog(2, kPresetLogTag, "Unknown Speed attribute %s.\n", name);
        else if (const char* limited = presetLimitText(PresetLimitScope::Speed, name, value, clamped))
            setter->second(*speed, limited);
    }

    // A Speed that could set nothing, or would write through a setter of another kind,
    // is dropped here rather than kept as a trap for the stroke.
    if (!speedAcceptBinding(*speed, objectId)) {
        speedFree(speed);
        return;
    }
    // Needs the accepted key and target, and has to run before the values are copied below, so the
    // property record holds the limited numbers: a Pixelator "width" with a toValue of 600 is
    // recorded as 512.
    presetLimitSpeed(*speed);

    PresetAnimatedProperty property;
    property.speed = speed;
    property.fromValue = speed->settings.speedCurve.fromValue;
    property.toValue = speed->settings.speedCurve.toValue;
    property.fromPressureValue = speed->settings.pressureCurve.fromValue;
    property.toPressureValue = speed->settings.pressureCurve.toValue;
    property.startValue = speed->settings.startValue;
    property.baseValue = presetBrushBaseValue(speed->target(), speed->key() ? speed->key()->c_str() : nullptr,
                                              property.toValue);

    if (preset.animator.isKind(compositeAnimatorFree)) {
        builtSpeed = speed;
        if (compositeAnimatorAddChild(preset.animator.element, takeBuiltSpeed, speedFree) == nullptr) {
            // A null result leaves two cases. If the slot is still filled, the composite never
            // called the constructor and the Speed must be freed here; if it is empty, the Speed
            // has been taken and is no longer this function's to free.
            if (builtSpeed != nullptr)
                speedFree(takeBuiltSpeed());
            return;
        }
    } else {
        // Without a composite the preset holds a single Speed. A second one displaces the first,
        // whose animatedProperties entry goes too, through presetForgetElement.
        replaceAnimator(context, speed, speedFree);
    }
    registerId(context, attributes, speed, nullptr);
    preset.animatedProperties.push_back(property);
}

// ---- dispatch ----

using ElementReader = void (*)(PresetReaderContext& context, PresetAttributes attributes);

const std::unordered_map<std::string, ElementReader>& elementTable()
{
    static const std::unordered_map<std::string, ElementReader> table{
        {"Preset", readPreset},
        {"CompositeFilter", readCompositeFilter},
        {"Chaikin", [](PresetReaderContext& c, PresetAttributes a) { readChildFilter(c, a, chaikinCreate, chaikinFree); }},
        {"PT1",
         [](PresetReaderContext& c, PresetAttributes a) {
             // "timeConstant" is accepted and has no effect: the canvas settings give it.
             readChildFilter(c, a, pt1Create, pt1Free);
         }},
        {"Brush", presetReadBrushElement},
        {"CompositeAnimator", readCompositeAnimator},
        {"Speed", readSpeed},
    };
    return table;
}

// Brushes and animators belong to drawing presets only; fill and cut presets skip them.
bool elementNeedsDrawingMode(const std::string& name)
{
    return name == "Brush" || name == "CompositeAnimator" || name == "Speed" || presetBrushKindIsElement(name.c_str());
}

// Reaches the element handler as expat's user data. It carries the parser so the handler can stop
// it, and lives on the stack of presetCreateFromXML, which outlasts the parse.
struct ParseState {
    PresetReaderContext context;
    XML_Parser parser = nullptr;
    bool aborted = false;
};

void XMLCALL startElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto* state = static_cast<ParseState*>(userData);
    // Nothing may unwind through the XML library's C frames.
    try {
        const std::string elementName(name);
        // Uses the mode known at this point, so a Preset element that sets it has to come before
        // the elements it governs. Filters are not held back by it.
        if (elementNeedsDrawingMode(elementName) && state->context.preset->layerSelectionMode != kSelectionModeDraw)
            return;
        const auto& table = elementTable();
        const auto entry = table.find(elementName);
        // Names that match neither the table nor a brush kind are passed over without a warning,
        // so a wrapper element does not stop the reading of what it contains.
        if (entry != table.end())
            entry->second(state->context, attributes);
        else if (presetBrushKindIsElement(name))
            presetReadBrushKindElement(state->context, name, attributes);
    } catch (...) {
        // XML_FALSE makes the stop final, and XML_Parse then returns an error status. The flag
        // lets presetCreateFromXML tell this from malformed XML.
        state->aborted = true;
        XML_StopParser(state->parser, XML_FALSE);
    }
}

// Closing tags do nothing, so a composite stays open to later siblings after its own end tag.
void XMLCALL endElement(void*, const XML_Char*) {}

} // namespace

// Clears the references to an element about to be freed and to what it contains: ids, property
// records and the bindings of surviving Speeds. The elements must still be alive, since their
// types and children are examined.
void presetForgetElement(PresetReaderContext& context, EngineElement* element)
{
    if (element == nullptr)
        return;
    std::vector<EngineElement*> gone{element};
    // A work list that grows as it is walked: a composite with two simple filters gives three
    // entries. The index survives the reallocation push_back may cause, where an iterator would
    // not.
    for (size_t index = 0; index < gone.size(); ++index) {
        EngineElement* current = gone[index];
        if (auto* filter = dynamic_cast<CompositeFilter*>(current)) {
            for (const auto& child : filter->children())
                gone.push_back(child.element);
        } else if (auto* animator = dynamic_cast<CompositeAnimator*>(current)) {
            for (const auto& child : animator->children())
                gone.push_back(child.element);
        } else {
            for (EngineElement* inner : presetBrushInnerElements(current)) {
                // An element listed among its own inner elements must not be added again, or the
                // loop would never end.
                if (inner != current)
                    gone.push_back(inner);
            }
        }
    }
    const auto isGone = [&gone](const EngineElement* candidate) {
        return candidate != nullptr && std::find(gone.begin(), gone.end(), candidate) != gone.end();
    };

    std::erase_if(context.ids, [&](const auto& entry) { return isGone(entry.second.element); });
    auto& properties = context.preset->animatedProperties;
    std::erase_if(properties, [&](const PresetAnimatedProperty& property) {
        // A Speed that is going itself needs just its record removed. This test comes first, so
        // such a Speed is not also unbound and logged as having lost its target.
        if (isGone(property.speed))
            return true;
        if (!isGone(property.speed->target()))
            return false;
        engineLog(2, kPresetLogTag, "Speed target replaced by a later element; Speed unbound.\n");
        // The Speed stays in the animator but must not write to the freed target, so pointer and
        // setter are both cleared. Its record goes as well.
        property.speed->setTargetObject(nullptr);
        property.speed->setTargetSetter(nullptr);
        return true;
    });
}

EnginePreset* presetCreateFromXML(EngineCanvas* canvas, const uint8_t* data, size_t length)
{
    // XML_Parse takes its length as an int, so a larger size would not survive the cast further
    // down.
    if (length > static_cast<size_t>(INT_MAX)) {
        engineLog(1, kPresetLogTag, "Preset document of %zu bytes is too large; not read.\n", length);
        return nullptr;
    }
    presetInstallEngineHooks();
    auto* preset = new (std::nothrow) EnginePreset();
    if (preset == nullptr)
        return nullptr;
    preset->canvas = canvas;

    ParseState state;
    state.context.preset = preset;
    state.parser = XML_ParserCreate(nullptr);
    if (state.parser == nullptr) {
        delete preset;
        return nullptr;
    }
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, startElement, endElement);
    // The last argument marks this buffer as the end of the document, so elements left open are
    // reported as errors instead of waiting for more data.
    const XML_Status status = XML_Parse(state.parser, reinterpret_cast<const char*>(data), static_cast<int>(length), 1);
    if (status != XML_STATUS_OK) {
        if (state.aborted) {
            engineLog(1, kPresetLogTag, "Preset document could not be read: out of memory.\n");
        } else {
            engineLog(1, kPresetLogTag, "Preset document is not well-formed XML: %s (line %lu, column %lu).\n",
                      XML_ErrorString(XML_GetErrorCode(state.parser)),
                      static_cast<unsigned long>(XML_GetCurrentLineNumber(state.parser)),
                      static_cast<unsigned long>(XML_GetCurrentColumnNumber(state.parser)));
        }
    }
    // Freed after the logging, which asks the parser for the error and its position.
    XML_ParserFree(state.parser);
    state.context.ids.clear();

    // Elements read before the error are discarded with the preset. It can be deleted directly,
    // since it has not been given to the registry or a caller.
    if (status != XML_STATUS_OK) {
        delete preset;
        return nullptr;
    }
    // Waits for the whole document, when the slider range and the brush have both been read,
    // whatever their order.
    presetBrushScaleSizeRange(*preset);
    return preset;
}
