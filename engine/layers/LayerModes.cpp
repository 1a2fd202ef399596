/*
 * Turns mode names into numbers by a linear, case-sensitive search of small tables, with each
 * public function choosing its table and the number returned for a missing or unknown name.
 */
#include "engine/layers/LayerModes.h"

#include <cstring>

namespace {

struct NamedMode {
    const char* name;
    int32_t value;
};

int32_t lookUp(const NamedMode* table, size_t count, const char* name, int32_t otherwise) {
    if (!name) return otherwise;
    for (size_t i = 0; i < count; ++i)
        if (!std::strcmp(table[i].name, name)) return table[i].value;
    return otherwise;
}

template <size_t N>
int32_t lookUp(const NamedMode (&table)[N], const char* name, int32_t otherwise) {
    return lookUp(table, N, name, otherwise);
}

// Modes above 5 have no name here, so "overlay" as a compositing mode falls back to 0, normal.
const NamedMode kCompositingModes[] = {{"multiply", 1}, {"screen", 2}, {"lighten", 3}, {"darken", 4}, {"auto", 5}};
const NamedMode kBrushAlphaModes[] = {{"nonehardmix", 1}, {"multiply", 2},   {"hardmix", 3},       {"overlay", 4},
                                      {"colorburn", 5},   {"vividlight", 6}, {"wet", 7},           {"wetPL", 8},
                                      {"blendmultiply", 9}, {"blendmultiplyalphalocked", 10}};
// Two names may share a number: "color" and "overlay" both give 1.
const NamedMode kGrainModes[] = {{"color", 1},          {"overlay", 1},  {"hardlight", 2}, {"softlight", 3},
                                 {"softlightLegacy", 4}, {"multiply", 5}, {"normal", 7}};
const NamedMode kWetModes[] = {{"auto", 2}, {"dryauto", 3}, {"on", 1}, {"off", 0}, {"false", 0}};

}  // namespace

uint32_t layerCompositingModeFromName(const char* name) { return static_cast<uint32_t>(lookUp(kCompositingModes, name, 0)); }
uint32_t brushAlphaModeFromName(const char* name) { return static_cast<uint32_t>(lookUp(kBrushAlphaModes, name, 0)); }
int32_t grainModeFromName(const char* name) { return lookUp(kGrainModes, name, 0); }
// The fallback here is 1, the same as "on", so a missing name does not read as "off".
int32_t wetModeFromName(const char* name) { return lookUp(kWetModes, name, 1); }
