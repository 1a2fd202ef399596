/*
 * Converts colours to and from hex text, builds them from whole-number components and shifts them
 * in hue, saturation, brightness and alpha. Components are held as fractions of 1 and scaled to
 * bytes, degrees or percent only at the edges.
 */
#include "ui/graphics/kx/KXColor.h"

#include "platform/graphics/HexScan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumigra::kx {

namespace {

// Rounded the way single-precision products round, halves away from zero; out-of-range
// and non-finite components are held to a byte so that the text keeps its shape.
long byteOf(double component) {
    float product = static_cast<float>(component * 255);
    // Rounding a non-finite value to an integer has no defined result, so it is caught before
    // lround. A component of 0.5 gives 127.5 and so 128, written "80".
    if (!std::isfinite(product)) return 0;
    return std::clamp(std::lround(product), 0L, 255L);
}

// Characters of a UTF-8 text (continuation bytes not counted).
size_t characterCount(std::string_view text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(),
                                             [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

}  // namespace

std::string KXColor::hexRepresentation(const Color& color) {
    double r = 0, g = 0, b = 0;
    // Colours without RGB components are drawn into a pixel to obtain some; the alpha is still
    // taken from the original colour below.
    Color resolved = color.hasRGB() ? color : color.renderedInPixel();
    resolved.getRGBA(&r, &g, &b, nullptr);
    char text[16];
    std::snprintf(text, sizeof text, "#%02lX%02lX%02lX", byteOf(r), byteOf(g), byteOf(b));
    std::string hex = text;
    // The test looks at the alpha itself and not at its byte, so 0.999 still adds a pair, "FF".
    if (color.alpha() < 1) {
        std::snprintf(text, sizeof text, "%02lX", byteOf(color.alpha()));
        hex += text;
    }
    return hex;
}

std::optional<Color> KXColor::colorFromHex(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    std::string_view rest = text.substr(1);
    size_t pos = 0;
    auto scanned = platform::scanHexadecimal(rest, pos);
    if (!scanned) return std::nullopt;
    uint64_t v = *scanned;
    // The length alone selects the form, while the value comes from the digits that were scanned.
    // "#FF00zz" has length 6 and value 0xFF00, which reads as pure green. Lengths other than 6 and
    // 8 are refused.
    size_t length = characterCount(rest);
    if (length == 8)
        return Color::rgb(((v >> 24) & 0xFF) / 255.0, ((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0,
                          (v & 0xFF) / 255.0);
    if (length == 6) return Color::rgb(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1);
    return std::nullopt;
}

Color KXColor::colorFromRGB255(int red, int green, int blue, double alpha) {
    return Color::rgb(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

Color KXColor::colorFromHSBDegrees(int hueDegrees, int saturationPercent, int brightnessPercent, double alpha) {
    return Color::hsb(hueDegrees / 360.0, saturationPercent / 100.0, brightnessPercent / 100.0, alpha);
}

Color KXColor::adjustedColor(const Color& color, double hueShift, double saturationShift, double brightnessShift,
                             double alphaShift) {
    double h, s, b, a;
    // A colour that has no HSB form is returned unchanged, whatever the shifts.
    if (!color.getHSB(&h, &s, &b, &a)) return color;
    // Non-finite shifts leave their measure as it was.
    auto finite = [](double shift) { return std::isfinite(shift) ? shift : 0.0; };
    // The cut to whole numbers applies even when the shift is zero: a saturation of 50.5 percent
    // comes back as 50. A hue of 350 degrees shifted by 20 is passed on as 370 / 360.
    double hue = std::trunc(h * 360 + finite(hueShift));
    double saturation = std::trunc(std::clamp(s * 100 + finite(saturationShift), 0.0, 100.0));
    double brightness = std::trunc(std::clamp(b * 100 + finite(brightnessShift), 0.0, 100.0));
    double alpha = std::clamp(a + finite(alphaShift), 0.0, 1.0);
    return Color::hsb(hue / 360, saturation / 100, brightness / 100, alpha);
}

}  // namespace lumigra::kx
