/*
 * Turns the text values of a preset document into numbers, booleans, name lists and enumeration
 * values, giving a default rather than an error when the text cannot be read. The float and
 * integer readers share one step that takes off white space and the sign, pass the rest to
 * from_chars and put the sign back at the end. The truncating reader builds on the float reader,
 * and enumeration words are looked up in constant tables. A null text is accepted throughout and
 * reads as zero, true, an empty list or the table's fallback.
 */
#include "engine/presets/PresetValues.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// scanf skips leading white space and accepts an explicit plus sign; from_chars does
// neither, so both are taken off first.
const char* numberStart(const char* text, bool& negative)
{
    negative = false;
    // The characters are tested directly because isspace would depend on the process locale.
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    // Only one sign is taken: "+-5" leaves "-5", and from_chars accepts a minus of its own, so
    // both callers must reject a second sign.
    if (*text == '+') {
        ++text;
    } else if (*text == '-') {
        negative = true;
        ++text;
    }
    return text;
}

struct EnumerationWord {
    const char* word;
    int32_t value;
};

struct EnumerationTable {
    std::vector<EnumerationWord> words;
    // Can equal a listed value, as in wet, or lie outside them all, as 21 does in textureMode;
    // only in the second case can a caller tell that the word was unknown.
    int32_t fallback;
};

// The tables are built together on the first call, which the language makes thread-safe, and live
// until exit, so the returned reference stays valid.
const EnumerationTable& tableFor(PresetEnumeration enumeration)
{
    static const EnumerationTable layerMode{{{"auto", 5}, {"multiply", 1}, {"screen", 2}, {"lighten", 3}, {"darken", 4}}, 0};
    // Two words share 1, and no word gives 6.
    static const EnumerationTable grainMode{{{"color", 1},
                                             {"overlay", 1},
                                             {"hardlight", 2},
                                             {"softlight", 3},
                                             {"softlightLegacy", 4},
                                             {"multiply", 5},
                                             {"normal", 7}},
                                            0};
    // Null and unlisted words give 1, the same as "on", so turning this off takes an explicit
    // "off" or "false".
    static const EnumerationTable wet{{{"auto", 2}, {"dryauto", 3}, {"on", 1}, {"off", 0}, {"false", 0}}, 1};
    static const EnumerationTable selection{{{"fill", 1}, {"cut", 2}}, 0};
    static const EnumerationTable alphaDynamic{{{"layer", 1}, {"brush0", 2}, {"brush1", 3}}, 0};
    static const EnumerationTable dualAlphaMode{{{"nonehardmix", 1},
                                                 {"multiply", 2},
                                                 {"hardmix", 3},
                                                 {"overlay", 4},
                                                 {"colorburn", 5},
                                                 {"vividlight", 6},
                                                 {"wet", 7},
                                                 {"wetPL", 8},
                                                 {"blendmultiply", 9},
                                                 {"blendmultiplyalphalocked", 10}},
                                                0};
    // Words match only as spelt here, "heightPLSubstract" included; any other spelling gives 21.
    static const EnumerationTable textureMode{{{"darken", 0},
                                               {"multiply", 1},
                                               {"colorburn", 2},
                                               {"linearburn", 3},
                                               {"lighten", 4},
                                               {"screen", 5},
                                               {"colordodge", 6},
                                               {"lineardodge", 7},
                                               {"overlay", 8},
                                               {"softlight", 9},
                                               {"hardlight", 10},
                                               {"vividlight", 11},
                                               {"linearlight", 12},
                                               {"pinlight", 13},
                                               {"difference", 14},
                                               {"exclusion", 15},
                                               {"hardmix", 16},
                                               {"height", 17},
                                               {"heightPLMultiply", 18},
                                               {"heightPLMultiplyLinear", 19},
                                               {"heightPLSubstract", 20}},
                                              21};
    // "true" is a second word for 1, while "false" is unlisted and reaches 0 through the fallback.
    static const EnumerationTable textureSpace{{{"brush", 1}, {"true", 1}, {"random", 2}}, 0};
    static const EnumerationTable jitter{{{"triangle", 0}, {"sawtooth", 1}}, 2};
    static const EnumerationTable autocolor{{{"paper", 1}, {"true", 1}, {"main", 2}}, 0};
    static const EnumerationTable curve{{{"gamma", 0}}, 1};
    static const EnumerationTable pressureMode{{{"multiply", 1}}, 0};

    switch (enumeration) {
    case PresetEnumeration::LayerMode: return layerMode;
    case PresetEnumeration::GrainMode: return grainMode;
    case PresetEnumeration::Wet: return wet;
    case PresetEnumeration::Selection: return selection;
    case PresetEnumeration::AlphaDynamic: return alphaDynamic;
    case PresetEnumeration::DualAlphaMode: return dualAlphaMode;
    case PresetEnumeration::TextureMode: return textureMode;
    case PresetEnumeration::TextureSpace: return textureSpace;
    case PresetEnumeration::Jitter: return jitter;
    case PresetEnumeration::Autocolor: return autocolor;
    case PresetEnumeration::Curve: return curve;
    case PresetEnumeration::PressureMode: return pressureMode;
    }
    // Reached only by a value that is no enumerator. The switch has no default, so a compiler can
    // warn when a new enumerator lacks its case.
    return curve;
}

} // namespace

// Reads the longest numeric start and ignores what follows: "1.5px" gives 1.5. The words "inf" and
// "nan" are numbers to from_chars, so the result need not be finite.
float presetReadFloat(const char* text)
{
    if (text == nullptr)
        return 0.0f;
    bool negative = false;
    const char* start = numberStart(text, negative);
    // Without this test "--5" would read as 5: the first minus sets the flag, from_chars takes the
    // second, and the two cancel out.
    if (*start == '-' || *start == '+')
        return 0.0f;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(start, start + std::strlen(start), value, std::chars_format::general);
    // from_chars leaves value untouched when the number does not fit, so an overflow has to be set
    // here: "-1e999" ends as minus infinity.
    if (error == std::errc::result_out_of_range)
        value = std::numeric_limits<float>::infinity();
    else if (error != std::errc() || end == start)
        value = 0.0f;
    return negative ? -value : value;
}

// Stops at the first character that is no digit, so "12.7" gives 12 and "1e3" gives 1, where
// presetReadTruncatedFloat gives 1000.
int32_t presetReadInt(const char* text)
{
    if (text == nullptr)
        return 0;
    bool negative = false;
    const char* start = numberStart(text, negative);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(start, start + std::strlen(start), value);
    // The magnitude is read without its sign in 64 bits, so 2147483648 can be held and compared.
    // With a minus it returns the minimum, which is also its exact value.
    if (error == std::errc::result_out_of_range || value > std::numeric_limits<int32_t>::max())
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    // A negative value here means that the text had a second minus, as in "--5".
    if (error != std::errc() || end == start || value < 0)
        return 0;
    return static_cast<int32_t>(negative ? -value : value);
}

int32_t presetReadTruncatedFloat(const char* text)
{
    const float value = presetReadFloat(text);
    // The text "nan" gets this far, and converting NaN to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // As a float this constant is 2147483648, the first value that does not fit; the next float
    // below it, 2147483520, converts normally.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The empty string, "0" and "False" all give true.
bool presetReadBool(const char* text)
{
    return text == nullptr || std::strcmp(text, "false") != 0;
}

std::vector<std::string> presetSplitTextureList(const char* text)
{
    std::vector<std::string> names;
    if (text == nullptr)
        return names;
    const char* start = text;
    // The loop also handles the terminator, so the last name is stored by the same branch as the
    // others.
    for (const char* cursor = text;; ++cursor) {
        if (*cursor == ':' || *cursor == '\0') {
            // Empty pieces are dropped: ":a::b:" gives "a" and "b". White space stays part of a
            // name.
            if (cursor != start)
                names.emplace_back(start, cursor);
            if (*cursor == '\0')
                break;
            start = cursor + 1;
        }
    }
    return names;
}

int32_t presetReadEnumeration(PresetEnumeration enumeration, const char* text)
{
    const EnumerationTable& table = tableFor(enumeration);
    if (text != nullptr) {
        // Exact, case-sensitive comparison in table order: "Multiply" does not match "multiply"
        // and gets the fallback.
        for (const EnumerationWord& entry : table.words) {
            if (std::strcmp(entry.word, text) == 0)
                return entry.value;
        }
    }
    return table.fallback;
}
