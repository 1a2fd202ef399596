#pragma once

// The editor's conversions between a colour and what its pickers show: hue, saturation
// and brightness (HSB, hue 0 for colours without saturation), the 0-255 channel numbers
// of the RGB page and the "#rrggbb" text of its hex field; and the picker geometry (the
// hue strip's 900 points per turn, the saturation-brightness field's axes).

#include "platform/graphics/Color.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lumigra {

struct HSB {
    double hue = 0, saturation = 0, brightness = 0, alpha = 1;
};

HSB hsbOfColor(const platform::Color& color);
platform::Color colorOfHSB(const HSB& hsb);

// Each channel x 255 rounded to the nearest integer.
std::array<int, 3> rgbBytesOfColor(const platform::Color& color);
// "#rrggbb", lower case.
std::string hexTextOfColor(const platform::Color& color);
// What the hex field accepts: an optional "#" and one hexadecimal number (low 24 bits).
std::optional<platform::Color> colorOfHexText(std::string_view text);
// What a number field shows for its text: the leading integer (0 without one), clamped
// to 0-255.
int channelOfText(std::string_view text);
// One channel replaced by byte / 255; the colour made opaque.
platform::Color colorWithChannel(const platform::Color& color, int channel, int byte);

// Hue strip: one turn of the hue circle spans this many points.
inline constexpr double kHuePointsPerTurn = 900;
// The fractional part, plus 1 when negative: [0, 1).
double wrappedHue(double hue);
// The hue shown at `column` points from the left edge of a strip `width` wide whose
// centre line shows `hue`.
double hueAtColumn(double hue, double column, double width);
// Ease in and out over p in [0, 1].
double easeInOut(double p);

// Saturation-brightness field: saturation grows to the right, brightness upwards.
struct SaturationBrightness {
    double saturation = 0, brightness = 0;
};
SaturationBrightness saturationBrightnessAt(double x, double y, double width, double height);

}  // namespace lumigra
