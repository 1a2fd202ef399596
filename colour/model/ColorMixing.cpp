/*
 * Maps touches and scrolls on the mixer strip to a value and a value to a colour, clamping through
 * mixerValue throughout, so a position beyond either end still gives a value in [0, 1].
 */
#include "colour/model/ColorMixing.h"

#include "ui/graphics/ColorUtils.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

double mixerValue(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

platform::Color mixedColor(const platform::Color& color0, const platform::Color& color1, double value) {
    const double t = mixerValue(value);
    // The ends are the colours themselves, not a rounding of them.
    if (t == 0) return color0;
    if (t == 1) return color1;
    return ColorUtils::gradientTo(color0, color1, t);
}

std::string mixerColorKey(double value) { return mixerValue(value) > 0 ? kColor1Key : kColor0Key; }

// On a strip 101 points wide, x = 25 gives 25 / 100 = 0.25; a width of 1 or less gives 0 instead
// of dividing by zero.
double mixerValueAtX(double x, double width) { return mixerValue(width > 1 ? x / (width - 1) : 0.0); }

double mixerValueScrolled(double value, double dx, double width) {
    return mixerValue(mixerValue(value) + (width > 1 ? dx / (width - 1) : 0.0));
}

}  // namespace lumigra
