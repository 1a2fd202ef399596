// The built-in tool presets as documents: well-formed, each naming its tip, naming only
// resources and programs that exist, and giving the size and opacity sliders something to
// act on.
#include "engine/gl/EngineProgram.h"
#include "support/BuiltInResources.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

using namespace resources_test;

namespace {

// A preset is read as a flat sequence of start tags, in document order.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string get(const std::string& key) const {
        const auto found = attributes.find(key);
        return found == attributes.end() ? std::string() : found->second;
    }
    bool has(const std::string& key) const { return attributes.count(key) > 0; }
};

struct ParsedPreset {
    bool wellFormed = false;
    std::string error;
    std::vector<Element> elements;
};

ParsedPreset parsePreset(const std::string& name) {
    ParsedPreset parsed;
    const auto bytes = readResource(name);
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &parsed);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* tag, const XML_Char** attributes) {
        Element element{tag, {}};
        for (int i = 0; attributes[i]; i += 2) element.attributes[attributes[i]] = attributes[i + 1];
        static_cast<ParsedPreset*>(data)->elements.push_back(std::move(element));
    });
    parsed.wellFormed = XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), 1) == XML_STATUS_OK;
    if (!parsed.wellFormed) parsed.error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return parsed;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, ':');) parts.push_back(part);
    return parts;
}

const Element* presetElement(const ParsedPreset& preset) {
    for (const auto& element : preset.elements)
        if (element.name == "Preset") return &element;
    return nullptr;
}

bool isDrawingPreset(const ParsedPreset& preset) {
    const Element* settings = presetElement(preset);
    const auto mode = settings ? settings->get("layerSelectionMode") : "";
    return mode != "fill" && mode != "cut";
}

}  // namespace

TEST(BuiltInPresets, ThePresetsTheAppNamesExist) {
    for (const char* name : {"xmls/fill.xml", "xmls/marker.pattern.xml", "xmls/pencil.contour.xml",
                             "xmls/watercolor.06.xml", "xmls/pixelator.01.xml"})
        EXPECT_TRUE(resourceExists(name)) << name;
}

TEST(BuiltInPresets, EveryPresetIsWellFormedAndNamesItsTip) {
    const auto names = resourcesIn("xmls", ".xml");
    ASSERT_GE(names.size(), 15u);
    for (const auto& name : names) {
        const auto preset = parsePreset(name);
        ASSERT_TRUE(preset.wellFormed) << name << ": " << preset.error;
        const Element* settings = presetElement(preset);
        ASSERT_NE(settings, nullptr) << name;
        EXPECT_FALSE(settings->get("tipName").empty()) << name;
        EXPECT_NE(settings->get("tipName"), "null") << name;
    }
}

// A misspelt dab, texture or program name does not fail loudly at load: the brush just
// draws without it. So every name a preset gives must exist.
TEST(BuiltInPresets, EveryResourceAndProgramAPresetNamesExists) {
    const std::set<std::string> resourceLists = {"brushName", "tapBrush.brushName", "textureName", "layerGrain",
                                                 "layerGrain1", "layerDarkenEdgesNoiseFile", "layerDarkenEdgesNoiseFile1"};
    for (const auto& name : resourcesIn("xmls", ".xml")) {
        for (const auto& element : parsePreset(name).elements)
            for (const auto& [key, value] : element.attributes) {
                if (resourceLists.count(key)) {
                    for (const auto& part : split(value)) {
                        if (!part.starts_with("brushDab:")) {
                            EXPECT_TRUE(resourceExists(part)) << name << ": " << key << " " << part;
                        }
                    }
                }
                if (key == "shader" || key == "tapBrush.shader") {
                    EXPECT_NE(shaderTableFind(value), nullptr) << name << ": program " << value;
                }
            }
    }
}

// The size slider rescales "brushWidth" animations and the opacity slider "color.a" ones;
// a drawing tool without them would ignore its sliders' shape. Each must target an element
// registered earlier in the document (a later id leaves the animation unbound).
TEST(BuiltInPresets, DrawingPresetsAnimateSizeAndOpacityOfARegisteredElement) {
    for (const auto& name : resourcesIn("xmls", ".xml")) {
        const auto preset = parsePreset(name);
        if (!isDrawingPreset(preset)) continue;
        std::set<std::string> ids, animatedKeys;
        bool sizedByElement = false;
        for (const auto& element : preset.elements) {
            if (element.name == "Speed") {
                EXPECT_TRUE(ids.count(element.get("object"))) << name << ": Speed on unknown object " << element.get("object");
                animatedKeys.insert(element.get("key"));
                // The opacity getter divides by the document's fromValue: keep it above 0.
                if (element.get("key") == "color.a") {
                    EXPECT_GT(std::stod(element.get("fromValue")), 0.0) << name;
                }
            }
            if (element.name == "Smudge" || element.name == "Pixelator") sizedByElement = true;
            if (element.has("id")) ids.insert(element.get("id"));
        }
        if (!sizedByElement) {
            EXPECT_TRUE(animatedKeys.count("brushWidth")) << name;
        }
        EXPECT_TRUE(animatedKeys.count("color.a")) << name;
    }
}
