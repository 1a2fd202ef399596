#pragma once

// The value syntax of preset documents: numbers read like scanf's "%f" and "%d" (text
// that does not start with a number reads as 0), booleans that are false only for the
// exact word "false", ":"-separated texture lists, and the named enumerations, each
// with the value any unlisted word falls back to. Numbers are read independently of
// the process locale.

#include <cstdint>
#include <string>
#include <vector>

float presetReadFloat(const char* text);
int32_t presetReadInt(const char* text);
// "%f" then truncated toward zero; values outside the integer range saturate.
int32_t presetReadTruncatedFloat(const char* text);
bool presetReadBool(const char* text);
std::vector<std::string> presetSplitTextureList(const char* text);

enum class PresetEnumeration {
    LayerMode,
    GrainMode,
    Wet,
    Selection,
    AlphaDynamic,
    DualAlphaMode,
    TextureMode,
    TextureSpace,
    Jitter,
    Autocolor,
    Curve,
    PressureMode,
};

int32_t presetReadEnumeration(PresetEnumeration enumeration, const char* text);
