#pragma once

// The maths of the two-colour mixer: a value in [0, 1] from colour 0 (value 0) to
// colour 1 (value 1), each channel mixed linearly; the slot being painted with; and the
// value a touch or a scroll on the strip gives.

#include "platform/graphics/Color.h"

#include <string>

namespace lumigra {

inline constexpr const char* kColor0Key = "color0";
inline constexpr const char* kColor1Key = "color1";

// Clamped to [0, 1]; not a number becomes 0.
double mixerValue(double value);
// Red, green, blue and alpha of colour 0 x (1 - value) + colour 1 x value (value clamped).
platform::Color mixedColor(const platform::Color& color0, const platform::Color& color1, double value);
// "color1" above 0, else "color0".
std::string mixerColorKey(double value);
// A touch at x on a strip `width` points wide: x / (width - 1), clamped.
double mixerValueAtX(double x, double width);
// A horizontal scroll of dx points from `value`.
double mixerValueScrolled(double value, double dx, double width);

}  // namespace lumigra
