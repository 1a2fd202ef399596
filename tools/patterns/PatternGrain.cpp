/*
 * Converts texture layers and crop settings to and from property lists, and builds the path string
 * the engine takes. Reading starts from the struct's defaults and overwrites a field when its key
 * is there, with numbers and paths also checked for type, so a partial list still gives a complete
 * value.
 */
#include "tools/patterns/PatternGrain.h"
#include "tools/patterns/PatternCropSettings.h"

#include "platform/foundation/DictionaryAccess.h"

namespace lumigra {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {
const Value* grainValue(const Dictionary& list, const char* key) { return platform::valueForKey(list, key); }
}  // namespace

std::shared_ptr<PatternGrain> PatternGrain::grainWithPropertyList(const Dictionary& list) {
    auto grain = std::make_shared<PatternGrain>();
    // Entries that are not strings are dropped, and the others keep their order.
    if (const Value* paths = grainValue(list, "paths"); paths && paths->asArray())
        for (const Value& p : *paths->asArray())
            if (p.asString()) grain->paths.push_back(*p.asString());
    if (const Value* v = grainValue(list, "ratio"); v && v->isNumber()) grain->ratio = float(v->doubleValue());
    if (const Value* v = grainValue(list, "mode"); v && v->isNumber()) grain->mode = int32_t(v->integerValue());
    if (const Value* v = grainValue(list, "inverted")) grain->inverted = v->boolValue();
    if (const Value* v = grainValue(list, "usesRandomOffset")) grain->usesRandomOffset = v->boolValue();
    return grain;
}

Dictionary PatternGrain::propertyList() const {
    Array list;
    for (const auto& p : paths) list.emplace_back(p);
    return {{"paths", Value(std::move(list))},
            {"ratio", Value(double(ratio))},
            {"mode", Value(static_cast<long long>(static_cast<uint32_t>(mode)))},
            {"inverted", Value(inverted)},
            {"usesRandomOffset", Value(usesRandomOffset)}};
}

// The paths "a.png" and "b.png" give "assets/a.png:assets/b.png"; no paths give an empty string.
std::string PatternGrain::enginePaths() const {
    std::string joined;
    for (const auto& p : paths) {
        if (!joined.empty()) joined += ':';
        joined += "assets/" + p;
    }
    return joined;
}

PatternCropSettings PatternCropSettings::cropSettingsWithPropertyList(const Dictionary& list) {
    PatternCropSettings crop;
    // Leaves the field at its default when the key is missing or not a number.
    auto read = [&](const char* key, float& field) {
        auto it = list.find(key);
        if (it != list.end() && it->second.isNumber()) field = float(it->second.doubleValue());
    };
    read("scale", crop.scale);
    read("horizontalShift", crop.horizontalShift);
    read("verticalShift", crop.verticalShift);
    read("blur", crop.blur);
    return crop;
}

Dictionary PatternCropSettings::propertyList() const {
    // Widening a float to double is exact, so reading the list back gives the same floats.
    return {{"scale", Value(double(scale))},
            {"horizontalShift", Value(double(horizontalShift))},
            {"verticalShift", Value(double(verticalShift))},
            {"blur", Value(double(blur))}};
}

}  // namespace lumigra
