#pragma once

// Colours as the documents keep them: opaque RGB written "#rrggbb", read and written by
// the toolkit's hex helpers. Two colours are the same colour when they are the same
// 8-bit RGB colour (equal hex strings); lists are kept in the toolkit's colour order
// (colours by hue, then brighter, then more chromatic; greys after them) and free of
// duplicates. Anything that compares or diffs document colours uses compareColors, so
// a list shown elsewhere agrees with the document on which colours are equal.

#include "platform/graphics/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumigra {

using platform::Color;

// An optional "#" and one hexadecimal number whose low 24 bits are red, green and blue;
// nothing for anything else.
std::optional<Color> colorWithHexString(std::string_view text);
// "#rrggbb", each channel rounded from 0-1; a pattern colour by its average colour.
std::string colorHexString(const Color& color);
// Negative, zero (the same 8-bit colour) or positive: the toolkit's colour order over the
// 8-bit colours, the hex strings breaking its rare ties.
int compareColors(const Color& a, const Color& b);
bool isSameColor(const Color& a, const Color& b);
// Sorted by compareColors, later duplicates removed.
std::vector<Color> sortedUniqueColors(std::vector<Color> colors);

}  // namespace lumigra
