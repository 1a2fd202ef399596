#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace lumigra {

// The blend modes of composites and previews: every compositing mode a drawing's layer
// can have (the engine's modes 0–23) has one.
enum class PSDBlend {
    normal, multiply, screen, overlay, darken, lighten, colorDodge, colorBurn,
    softLight, hardLight, difference, exclusion, hue, saturation, color, luminosity,
    linearBurn, linearDodge, darkerColor, vividLight, linearLight, pinLight, hardMix,
};

using PSDBlendKey = std::array<char, 4>;

// The writer's blend indices 0–27 and their four-character keys; nullopt outside the table.
std::optional<PSDBlendKey> psdBlendKeyForIndex(int32_t index);
// The blend the writer's composite uses for a blend index: the blend of the compositing
// mode the key stands for, normal for a key without one.
PSDBlend psdCompositeBlendForIndex(int32_t index);
// The blend index an exported layer gets from its compositing mode: every mode with a
// key gets it; auto is written as multiply and the mask modes as normal.
int32_t psdBlendIndexForCompositingMode(int compositingMode);

// The blend a layer of this compositing mode is drawn with (auto as multiply; the mask
// modes and unknown values as normal). Composites, import previews and the previews of
// drawings saved without a canvas all draw through it.
PSDBlend psdBlendForCompositingMode(int compositingMode);

// The reader's blend values by key: 0–23 as libraries number them ("norm" … "pass"),
// then 24 "dkCl", 25 "lgCl", 26 "fsub", 27 "fdiv"; nullopt for a key it does not know.
std::optional<int> psdReaderBlendValue(const PSDBlendKey& key);
// The compositing mode an imported layer gets from its reader blend value (0 for "norm",
// "pass", the keys without a mode of their own and anything outside the table).
int psdCompositingModeForReaderValue(int readerValue);
// Whether the reader value's mode is the key's own: false for keys the drawing has no
// mode for (dissolve, lighter colour, subtract, divide), which import approximated.
bool psdReaderValueIsExact(int readerValue);

// The name people know a blend key by ("Subtract"), or the key itself in quotes.
std::string psdBlendModeName(const PSDBlendKey& key);
// The name of a compositing mode ("Multiply", "Color Burn").
std::string psdCompositingModeName(int compositingMode);

std::string psdBlendKeyString(const PSDBlendKey& key);

} // namespace lumigra
