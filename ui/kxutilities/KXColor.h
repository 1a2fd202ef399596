#pragma once

// The utility library's colour helpers. Its hex form is its own: upper-case digits with
// an optional alpha pair last ("#FFFFFF80"), unlike the documents' "#rrggbb".

#include "platform/graphics/Color.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumigra::kx {

using platform::Color;

struct KXColor {
    // "#RRGGBB", plus "AA" when the alpha is below 1.
    static std::string hexRepresentation(const Color& color);
    // "#RRGGBB" or "#RRGGBBAA"; the length counts every character after "#" even where the
    // leading hexadecimal digits stop early.
    static std::optional<Color> colorFromHex(std::string_view text);
    static Color colorFromRGB255(int red, int green, int blue, double alpha);
    static Color colorFromHSBDegrees(int hueDegrees, int saturationPercent, int brightnessPercent, double alpha);
    // Shifts in degrees, percent, percent and alpha units; the hue is not wrapped, saturation
    // and brightness are clamped to 0-100 and cut to whole numbers, the alpha to 0-1.
    static Color adjustedColor(const Color& color, double hueShift, double saturationShift,
                               double brightnessShift, double alphaShift);
};

}  // namespace lumigra::kx
