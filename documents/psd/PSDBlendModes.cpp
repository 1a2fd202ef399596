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

constexpr std::array<const char*, 24> readerKeys = {
    "norm", "diss", "dark", "mul ", "idiv", "lbrn", "lite", "scrn", "div ", "lddg", "over", "sLit",
    "hLit", "vLit", "lLit", "pLit", "hMix", "diff", "smud", "hue ", "sat ", "colr", "lum ", "pass",
};

// Compositing modes of the reader values 1–22 ("diss" to "lum ").
constexpr std::array<int, 22> importModes = {
    6, 4, 1, 7, 8, 3, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
};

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
    switch (index) {
    case 3: return PSDBlend::darken;
    case 4: return PSDBlend::multiply;
    case 5: return PSDBlend::colorBurn;
    case 8: return PSDBlend::lighten;
    case 9: return PSDBlend::screen;
    case 10: return PSDBlend::colorDodge;
    case 13: return PSDBlend::overlay;
    case 14: return PSDBlend::softLight;
    case 15: return PSDBlend::hardLight;
    case 20: return PSDBlend::difference;
    case 21: return PSDBlend::exclusion;
    case 24: return PSDBlend::hue;
    case 25: return PSDBlend::saturation;
    case 26: return PSDBlend::color;
    case 27: return PSDBlend::luminosity;
    default: return PSDBlend::normal;
    }
}

int32_t psdBlendIndexForCompositingMode(int compositingMode)
{
    switch (compositingMode) {
    case 1: return 4;   // Darken is written as multiply
    case 2: return 9;   // Brighten as screen
    case 5: return 4;
    default: return 1;  // everything else, Overlay and Color included, as normal
    }
}

std::optional<int> psdReaderBlendValue(const PSDBlendKey& key)
{
    for (size_t i = 0; i < readerKeys.size(); ++i)
        if (keyOf(readerKeys[i]) == key)
            return int(i);
    return std::nullopt;
}

int psdCompositingModeForReaderValue(int readerValue)
{
    if (readerValue < 1 || readerValue > int(importModes.size()))
        return 0;
    return importModes[size_t(readerValue - 1)];
}

PSDBlend psdImportPreviewBlend(int compositingMode)
{
    switch (compositingMode) {
    case 1: return PSDBlend::multiply;
    case 2: return PSDBlend::screen;
    case 3: return PSDBlend::lighten;
    case 4: return PSDBlend::darken;
    case 7: case 8: return PSDBlend::colorBurn;
    case 9: case 10: return PSDBlend::colorDodge;
    case 11: return PSDBlend::overlay;
    case 12: return PSDBlend::softLight;
    case 13: case 14: case 15: case 16: case 17: return PSDBlend::hardLight;
    case 18: return PSDBlend::difference;
    case 19: return PSDBlend::exclusion;
    case 20: return PSDBlend::hue;
    case 21: return PSDBlend::saturation;
    case 22: return PSDBlend::color;
    case 23: return PSDBlend::luminosity;
    default: return PSDBlend::normal;
    }
}

std::string psdBlendKeyString(const PSDBlendKey& key) { return std::string(key.begin(), key.end()); }

} // namespace lumigra
