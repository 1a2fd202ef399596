#pragma once

// Colours as the documents keep them: opaque RGB written "#rrggbb". Two colours count as
// the same when their hex strings are equal; lists are ordered by that value and kept
// free of duplicates.

#include "platform/graphics/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumigra {

using platform::Color;

// Six hexadecimal digits with or without a leading "#"; nothing for anything else.
std::optional<Color> colorWithHexString(std::string_view text);
// "#rrggbb", each channel rounded from 0-1.
std::string colorHexString(const Color& color);
// Negative, zero (the same colour) or positive.
int compareColors(const Color& a, const Color& b);
// Sorted by compareColors, later duplicates removed.
std::vector<Color> sortedUniqueColors(std::vector<Color> colors);

}  // namespace lumigra
