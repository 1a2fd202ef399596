/*
 * Converts between a colour and the numbers or text an editor shows, and maps picker positions to
 * hue, saturation and brightness. The channel and HSB functions first reduce their colour through
 * plain(), while hex text goes straight to the document colour helpers. Results are clamped or
 * wrapped into range.
 */
#include "colour/model/ColorConversions.h"

#include "documents/model/DocumentColor.h"
#include "ui/graphics/ColorUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace lumigra {

using platform::Color;

namespace {
Color plain(const Color& color) { return color.hasRGB() ? color.resolved(platform::Appearance::light) : ColorUtils::averageColor(color); }
}  // namespace

HSB hsbOfColor(const Color& color) {
    HSB hsb;
    plain(color).getHSB(&hsb.hue, &hsb.saturation, &hsb.brightness, &hsb.alpha);
    // Greys are given one fixed hue, so that equal greys give equal HSB values.
    if (hsb.saturation == 0) hsb.hue = 0;
    return hsb;
}

Color colorOfHSB(const HSB& hsb) {
    return Color::hsb(wrappedHue(hsb.hue), std::clamp(hsb.saturation, 0.0, 1.0), std::clamp(hsb.brightness, 0.0, 1.0),
                      std::clamp(hsb.alpha, 0.0, 1.0));
}

std::array<int, 3> rgbBytesOfColor(const Color& color) {
    Color c = plain(color);
    return {Color::channelByte(c.red()), Color::channelByte(c.green()), Color::channelByte(c.blue())};
}

std::string hexTextOfColor(const Color& color) { return colorHexString(color); }

std::optional<Color> colorOfHexText(std::string_view text) { return colorWithHexString(text); }

int channelOfText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        digits = true;
        // The cap keeps a long run of digits from overflowing; anything above 255 ends as 255
        // anyway.
        value = std::min(value * 10 + (text[i] - '0'), 100000L);
    }
    if (!digits) return 0;
    return static_cast<int>(std::clamp(negative ? -value : value, 0L, 255L));
}

Color colorWithChannel(const Color& color, int channel, int byte) {
    Color c = plain(color);
    double rgb[3] = {c.red(), c.green(), c.blue()};
    rgb[std::clamp(channel, 0, 2)] = std::clamp(byte, 0, 255) / 255.0;
    return Color::rgb(rgb[0], rgb[1], rgb[2], 1);
}

double wrappedHue(double hue) {
    if (!std::isfinite(hue)) return 0;
    double f = hue - std::floor(hue);
    // For a tiny negative hue such as -1e-20 the subtraction rounds to exactly 1, which lies
    // outside [0, 1).
    return f >= 1 ? 0 : f;
}

double hueAtColumn(double hue, double column, double width) {
    // With hue 0.5 and width 300, column 0 gives 0.5 - 150 / 900, about 0.333.
    return wrappedHue(hue + (column - width / 2) / kHuePointsPerTurn);
}

double easeInOut(double p) {
    p = std::clamp(p, 0.0, 1.0);
    return p < 0.5 ? 2 * p * p : 1 - 2 * (1 - p) * (1 - p);
}

SaturationBrightness saturationBrightnessAt(double x, double y, double width, double height) {
    // y runs downwards, so the top edge gives brightness 1; a side without length gives 0 instead
    // of dividing by zero.
    return {width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0, height > 0 ? 1 - std::clamp(y / height, 0.0, 1.0) : 0.0};
}

}  // namespace lumigra
