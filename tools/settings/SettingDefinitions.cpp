/*
 * Keeps the fixed tables of labels and units, and finds an entry by its identifier. ToolSettings
 * looks here when it creates a setting, so a title or unit changed here reaches newly created
 * settings, not those already stored.
 */
#include "tools/settings/SettingDefinitions.h"

namespace lumigra {

namespace {
// An empty unit given here still counts as a unit: "fillContour" gets "" written to its record,
// while "size", made by the helper below, gets no unit written.
SettingDefinition with(const char* id, const char* title, const char* unit) { return {id, title, unit, true}; }
SettingDefinition without(const char* id, const char* title) { return {id, title, "", false}; }
}  // namespace

const std::vector<SettingDefinition>& commonSettingDefinitions() {
    static const std::vector<SettingDefinition> list{
        with("opacity", "Opacity", "%"),
        without("size", "Size"),
        without("textureEnabled", "Texture"),
        with("texture", "Texture", "%"),
        with("contrast", "Contrast", "%"),
        without("compositingMode", "Blending"),
        without("colorBlending", "Color blending"),
    };
    return list;
}

const std::vector<SettingDefinition>& patternSettingDefinitions() {
    static const std::vector<SettingDefinition> list{
        with("fillContour", "Rough Edges", ""),
        with("fillDarkenEdges", "Edge Darkening", ""),
        with("fillOpacity", "Opacity", "%"),
        with("fillScale", "Scale", "%"),
        with("fillRotation", "Rotation", "°"),
        without("patternInverted", "Inverted"),
        without("patternColored", "Use texture color"),
        without("patternRandomOffsetDisabled", "Stable anchoring"),
        with("patternFillRatio", "Mix", "%"),
        without("patternGrainMode", "Mix blending"),
        with("patternCropScale", "Crop", "%"),
        with("patternCropHorizontalShift", "Shift horizontal", "%"),
        with("patternCropVerticalShift", "Shift vertical", "%"),
        with("patternCropBlur", "Tiling effect", "%"),
    };
    return list;
}

// Searches the common table first and compares exactly: "fillScale" passes the seven common
// entries and matches the fourth pattern entry. Titles are no key, as "opacity" and "fillOpacity"
// share one.
std::optional<SettingDefinition> settingDefinition(const std::string& identifier) {
    for (const auto* list : {&commonSettingDefinitions(), &patternSettingDefinitions()})
        for (const auto& d : *list)
            if (d.identifier == identifier) return d;
    return std::nullopt;
}

}  // namespace lumigra
