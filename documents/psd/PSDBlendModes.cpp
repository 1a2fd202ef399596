/*
 * Translates between four-character blend keys, two numberings of those keys and the compositing
 * modes, using fixed tables. Export goes from mode to writer index to key; import goes from key to
 * reader value to mode. Both key tables hold the same 28 keys in different orders, so an index
 * from one must not be used with the other.
 */
#include "documents/psd/PSDBlendModes.h"

#include <algorithm>

namespace lumigra {
namespace {

// Keys shorter than four letters end with a space.
constexpr std::array<const char*, 28> writerKeys = {
    "pass", "norm", "diss", "dark", "mul ", "idiv", "lbrn", "dkCl", "lite", "scrn",
    "div ", "lddg", "lgCl", "over", "sLit", "hLit", "vLit", "lLit", "pLit", "hMix",
    "diff", "smud", "fsub", "fdiv", "hue ", "sat ", "colr", "lum ",
};

// The compositing mode each writer index stands for; -1 where the drawing has none.
constexpr std::array<int, 28> writerIndexModes = {
    0, 0, -1, 4, 1, 6, 7, 10, 3, 2,
    8, 9, -1, 11, 12, 13, 14, 15, 16, 17,
    18, 19, -1, -1, 20, 21, 22, 23,
};

// The position is the reader value, and importModes follows the same order, so entries must move
// together. "idiv" is at 4, where importModes gives mode 6, colour burn.
constexpr std::array<const char*, 28> readerKeys = {
    "norm", "diss", "dark", "mul ", "idiv", "lbrn", "lite", "scrn", "div ", "lddg", "over", "sLit",
    "hLit", "vLit", "lLit", "pLit", "hMix", "diff", "smud", "hue ", "sat ", "colr", "lum ", "pass",
    "dkCl", "lgCl", "fsub", "fdiv",
};

// Compositing modes of the reader values, as the engine numbers its modes: 6 colour burn,
// 7 linear burn, 8 colour dodge, 9 linear dodge, 10 darker colour. Keys without a mode of
// their own take the nearest one: dissolve and the arithmetic modes normal, lighter colour
// lighten.
struct ReaderMode {
    int mode;
    // False when the mode is only a substitute for the key's own blend.
    bool exact;
};
constexpr std::array<ReaderMode, 28> importModes = {{
    {0, true}, {0, false}, {4, true}, {1, true}, {6, true}, {7, true}, {3, true}, {2, true},
    {8, true}, {9, true}, {11, true}, {12, true}, {13, true}, {14, true}, {15, true}, {16, true},
    {17, true}, {18, true}, {19, true}, {20, true}, {21, true}, {22, true}, {23, true}, {0, true},
    {10, true}, {3, false}, {0, false}, {0, false},
}};

// Writer index by compositing mode 0–23 (auto is written as multiply).
constexpr std::array<int32_t, 24> exportIndices = {
    1, 4, 9, 8, 3, 4, 5, 6, 10, 11, 7, 13, 14, 15, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27,
};

// Indexed by compositing mode. Auto keeps its own name here, although it is drawn and exported as
// multiply.
constexpr std::array<const char*, 24> modeNames = {
    "Normal", "Multiply", "Screen", "Lighten", "Darken", "Auto", "Color Burn", "Linear Burn",
    "Color Dodge", "Linear Dodge", "Darker Color", "Overlay", "Soft Light", "Hard Light", "Vivid Light",
    "Linear Light", "Pin Light", "Hard Mix", "Difference", "Exclusion", "Hue", "Saturation", "Color",
    "Luminosity",
};

// Copies exactly four characters without the terminator. The padding space in "lum " matters:
// without it the fourth byte would be NUL and the key would not match.
PSDBlendKey keyOf(const char* text) { return {text[0], text[1], text[2], text[3]}; }

} // namespace

std::optional<PSDBlendKey> psdBlendKeyForIndex(int32_t index)
{
    if (index < 0 || index >= int32_t(writerKeys.size()))
        return std::nullopt;
    return keyOf(writerKeys[size_t(index)]);
}

PSDBlend psdCompositeBlendForIndex(int32_t index)
{
    if (index < 0 || index >= int32_t(writerIndexModes.size()))
        return PSDBlend::normal;
    // Goes through the compositing mode, so the composite draws as a layer of that mode would:
    // index 4, "mul ", gives mode 1 and then multiply. An entry of -1 ends in that function's
    // default, normal.
    return psdBlendForCompositingMode(writerIndexModes[size_t(index)]);
}

int32_t psdBlendIndexForCompositingMode(int compositingMode)
{
    // The fallback is 1, "norm", because index 0 is "pass".
    if (compositingMode < 0 || compositingMode >= int(exportIndices.size()))
        return 1;  // the mask modes and anything unknown as normal
    // Mode 6, for example, gives index 5, whose writer key is "idiv".
    return exportIndices[size_t(compositingMode)];
}

PSDBlend psdBlendForCompositingMode(int compositingMode)
{
    // The enum is ordered differently from the mode numbers (mode 3 is lighten, enum value 3 is
    // overlay), so a cast cannot replace this switch.
    switch (compositingMode) {
    case 1: case 5: return PSDBlend::multiply;
    case 2: return PSDBlend::screen;
    case 3: return PSDBlend::lighten;
    case 4: return PSDBlend::darken;
    case 6: return PSDBlend::colorBurn;
    case 7: return PSDBlend::linearBurn;
    case 8: return PSDBlend::colorDodge;
    case 9: return PSDBlend::linearDodge;
    case 10: return PSDBlend::darkerColor;
    case 11: return PSDBlend::overlay;
    case 12: return PSDBlend::softLight;
    case 13: return PSDBlend::hardLight;
    case 14: return PSDBlend::vividLight;
    case 15: return PSDBlend::linearLight;
    case 16: return PSDBlend::pinLight;
    case 17: return PSDBlend::hardMix;
    case 18: return PSDBlend::difference;
    case 19: return PSDBlend::exclusion;
    case 20: return PSDBlend::hue;
    case 21: return PSDBlend::saturation;
    case 22: return PSDBlend::color;
    case 23: return PSDBlend::luminosity;
    default: return PSDBlend::normal;
    }
}

std::optional<int> psdReaderBlendValue(const PSDBlendKey& key)
{
    // The keys are unique, so the first match is the only one.
    for (size_t i = 0; i < readerKeys.size(); ++i)
        if (keyOf(readerKeys[i]) == key)
            return int(i);
    return std::nullopt;
}

int psdCompositingModeForReaderValue(int readerValue)
{
    if (readerValue < 0 || readerValue >= int(importModes.size()))
        return 0;
    return importModes[size_t(readerValue)].mode;
}

bool psdReaderValueIsExact(int readerValue)
{
    // The range is tested before the table is read; an unknown value counts as not exact.
    return readerValue >= 0 && readerValue < int(importModes.size()) && importModes[size_t(readerValue)].exact;
}

std::string psdBlendModeName(const PSDBlendKey& key)
{
    // Looked up before the reader table because most of these keys share a mode with another:
    // "diss" would otherwise be named "Normal" and "lgCl" "Lighten".
    static constexpr std::pair<const char*, const char*> others[] = {
        {"diss", "Dissolve"}, {"lgCl", "Lighter Color"}, {"fsub", "Subtract"}, {"fdiv", "Divide"},
        {"pass", "Pass Through"}, {"norm", "Normal"},
    };
    for (auto [k, name] : others)
        if (keyOf(k) == key)
            return name;
    if (std::optional<int> value = psdReaderBlendValue(key))
        return psdCompositingModeName(psdCompositingModeForReaderValue(*value));
    return "\"" + psdBlendKeyString(key) + "\"";
}

std::string psdCompositingModeName(int compositingMode)
{
    if (compositingMode < 0 || compositingMode >= int(modeNames.size()))
        return "Normal";
    return modeNames[size_t(compositingMode)];
}

std::string psdBlendKeyString(const PSDBlendKey& key)
{
    std::string text;
    // Bytes outside printable ASCII become '?'. Those above 0x7f fail one of the two tests whether
    // char is signed or not.
    for (char c : key)
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    return text;
}

} // namespace lumigra
