#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace lumigra {

// The drawing blend modes used for composites and previews.
enum class PSDBlend {
    normal, multiply, screen, overlay, darken, lighten, colorDodge, colorBurn,
    softLight, hardLight, difference, exclusion, hue, saturation, color, luminosity,
};

using PSDBlendKey = std::array<char, 4>;

// The writer's blend indices 0–27 and their four-character keys; nullopt outside the table.
std::optional<PSDBlendKey> psdBlendKeyForIndex(int32_t index);
// The blend the writer's composite uses for a blend index (normal for most).
PSDBlend psdCompositeBlendForIndex(int32_t index);
// The blend index an exported layer gets from its compositing mode.
int32_t psdBlendIndexForCompositingMode(int compositingMode);

// The reader's blend values 0–23 by key; nullopt for a key it does not know.
std::optional<int> psdReaderBlendValue(const PSDBlendKey& key);
// The compositing mode an imported layer gets from its reader blend value (0 for "norm",
// "pass" and anything outside the table).
int psdCompositingModeForReaderValue(int readerValue);
// The blend an imported layer is drawn with into the import preview, from its compositing
// mode as the import assigns it.
PSDBlend psdImportPreviewBlend(int compositingMode);

std::string psdBlendKeyString(const PSDBlendKey& key);

} // namespace lumigra
