/*
 * Converts colours to and from numbers and text, measures them, and derives variants and an
 * ordering from those measures. Most functions first pass the colour through measurable, which
 * replaces a pattern by its average, so they can read components without a failure path. The get
 * functions for components, luma and hue do not, and report failure instead. The grey, dark and
 * light tests build on chroma and brightness, and the contrast, highlight and ordering functions
 * build on those tests.
 */
#include "ui/graphics/ColorUtils.h"

#include "platform/graphics/HexScan.h"

#include <algorithm>
#include <cctype>

namespace lumigra {

namespace {

// A colour that can give components: itself, else its average colour.
Color measurable(const Color& color) { return color.hasRGB() ? color : ColorUtils::averageColor(color); }

bool isSpace(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

}  // namespace

std::optional<Color> ColorUtils::colorWithHexString(std::string_view text) {
    size_t pos = !text.empty() && text.front() == '#' ? 1 : 0;
    bool overflow = false;
    auto number = platform::scanHexadecimal(text, pos, UINT32_MAX, &overflow);
    if (!number) return std::nullopt;
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    // Anything left after the number and its trailing white space rejects the whole text, so
    // "ff8000 x" gives nothing.
    if (pos != text.size()) return std::nullopt;
    // An unsigned 32-bit scan saturates on overflow.
    uint32_t value = overflow ? UINT32_MAX : static_cast<uint32_t>(*number);
    // The top byte is overwritten with full alpha: "80ff0000" gives opaque red. An overflowing
    // number gives opaque white.
    return colorWithValue(value | 0xff000000u);
}

std::string ColorUtils::hexString(const Color& color) { return measurable(color).hexRGB(); }

Color ColorUtils::colorWithValue(uint32_t v) {
    return Color::rgb(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, (v >> 24) / 255.0);
}

uint32_t ColorUtils::value(const Color& color) { return measurable(color).argb(); }

bool ColorUtils::getRed(const Color& color, double* red, double* green, double* blue, double* alpha,
                        Appearance appearance) {
    return color.resolved(appearance).getRGBA(red, green, blue, alpha);
}

bool ColorUtils::getLuma(const Color& color, double* luma, double* blueChroma, double* redChroma, double* alpha) {
    double r, g, b;
    if (!color.getRGBA(&r, &g, &b, alpha)) return false;
    // Pure red gives luma 0.299, blue chroma about -0.147 and red chroma about 0.615; any grey
    // gives zero for both chromas.
    double y = 0.299 * r + 0.587 * g + 0.114 * b;
    if (luma) *luma = y;
    if (blueChroma) *blueChroma = (b - y) * 0.492;
    if (redChroma) *redChroma = (r - y) * 0.877;
    return true;
}

bool ColorUtils::getHue(const Color& color, double* hue, double* chroma, double* brightness, double* alpha) {
    double saturation, value;
    if (!color.getHSB(hue, &saturation, &value, alpha)) return false;
    if (brightness) *brightness = value;
    // Scaling by brightness keeps nearly black colours from counting as vivid: saturation 1 at
    // brightness 0.05 gives chroma 0.05.
    if (chroma) *chroma = saturation * value;
    return true;
}

double ColorUtils::brightness(const Color& color) {
    double b = 0;
    measurable(color).getHSB(nullptr, nullptr, &b, nullptr);
    return b;
}

bool ColorUtils::isNearGrayscale(const Color& color) {
    double chroma = 0, b = 0;
    getHue(measurable(color), nullptr, &chroma, &b, nullptr);
    // A pale pink of 1, 0.9, 0.9 has chroma 0.1 and so counts as near grey.
    return b < 0.12 || chroma < 0.12;
}

bool ColorUtils::isDark(const Color& color) { return isNearGrayscale(color) && brightness(color) < 0.15; }

// Brightness alone is not enough: pure yellow has brightness 1 but also chroma 1, so it is not
// light.
bool ColorUtils::isLight(const Color& color) { return isNearGrayscale(color) && brightness(color) > 0.85; }

Color ColorUtils::suggestedContrastColor(const Color& color) {
    return isLight(color) ? Color::black() : Color::white();
}

Color ColorUtils::averageColor(const Color& color) { return color.renderedInPixel(); }

Color ColorUtils::colorByDarkening(const Color& color, double factor) {
    double h, s, b, a;
    measurable(color).getHSB(&h, &s, &b, &a);
    // Hue, saturation and alpha are kept; factor 1 leaves the brightness as it was and 0 gives
    // black.
    return Color::hsb(h, s, b * factor, a);
}

Color ColorUtils::colorByLightening(const Color& color, double factor) {
    double h, s, b, a;
    measurable(color).getHSB(&h, &s, &b, &a);
    // Shrinks the distance to full brightness: 0.2 with factor 0.5 becomes 1 - 0.8 x 0.5 = 0.6.
    // Unlike a multiplication, this also lifts black.
    return Color::hsb(h, s, 1 - (1 - b) * (1 - factor), a);
}

Color ColorUtils::highlightedDrawable(const Color& color) {
    // Halving a brightness near zero would hardly show, so dark colours go the other way.
    return isDark(color) ? colorByLightening(color, 0.5) : colorByDarkening(color, 0.5);
}

Color ColorUtils::gradientTo(const Color& from, const Color& to, double t) {
    Color a = measurable(from), b = measurable(to);
    auto mix = [t](double x, double y) { return x * (1 - t) + y * t; };
    return Color::rgb(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                      mix(a.alpha(), b.alpha()));
}

int ColorUtils::compare(const Color& first, const Color& second) {
    struct Measures {
        double hue = 0, chroma = 0, brightness = 0;
        bool grey = false;
    };
    auto measure = [](const Color& c) {
        Measures m;
        // getHue refuses pattern colours, so they are measured again by their average.
        if (!getHue(c, &m.hue, &m.chroma, &m.brightness, nullptr))
            getHue(averageColor(c), &m.hue, &m.chroma, &m.brightness, nullptr);
        m.grey = isNearGrayscale(c);
        return m;
    };
    // -1 when x should come first.
    auto ascending = [](double x, double y) { return x < y ? -1 : x > y ? 1 : 0; };
    Measures a = measure(first), b = measure(second);
    if (a.grey != b.grey) return a.grey ? 1 : -1;
    if (!a.grey) {
        // Zero means a tie and falls through to the next measure. Where the larger value should
        // come first the sign is turned: brightness 0.8 against 0.3 gives 1, negated to -1.
        if (int o = ascending(a.hue, b.hue)) return o;
        if (int o = -ascending(a.brightness, b.brightness)) return o;
        return -ascending(a.chroma, b.chroma);
    }
    if (int o = -ascending(a.brightness, b.brightness)) return o;
    if (int o = -ascending(a.hue, b.hue)) return o;
    return ascending(a.chroma, b.chroma);
}

// The result is a three-way number, not a "less than" answer; std::sort needs a wrapper testing
// for < 0, because -1 and 1 both convert to true.
std::function<int(const Color&, const Color&)> ColorUtils::comparator() {
    return [](const Color& a, const Color& b) { return compare(a, b); };
}

}  // namespace lumigra
