#pragma once

// The app's colour helpers: the document and palette hex form "#rrggbb", the 32-bit ARGB
// number, luma and chroma measures, dark and light tests, the palette order, and darker,
// lighter and interpolated variants. Pattern colours, which have no components, are
// measured by their average colour (the colour at one pixel of the pattern).

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumigra {

using platform::Appearance;
using platform::Color;

struct ColorUtils {
    // "#ff8000", "ff8000", "0xff8000", white space around allowed; one hexadecimal number of
    // any length whose low 24 bits are the RGB channels (alpha always 1). Nothing when the
    // text is not exactly one such number.
    static std::optional<Color> colorWithHexString(std::string_view text);
    static std::string hexString(const Color& color);
    static Color colorWithValue(uint32_t argb);
    static uint32_t value(const Color& color);

    // The colour resolved for the appearance, then its components; false for pattern colours.
    static bool getRed(const Color& color, double* red, double* green, double* blue, double* alpha,
                       Appearance appearance);
    // Luma Y = 0.299 R + 0.587 G + 0.114 B, blue chroma (B - Y) x 0.492, red chroma
    // (R - Y) x 0.877. Any pointer may be null; false for pattern colours.
    static bool getLuma(const Color& color, double* luma, double* blueChroma, double* redChroma,
                        double* alpha);
    // HSB hue and brightness with chroma = saturation x brightness (max - min).
    static bool getHue(const Color& color, double* hue, double* chroma, double* brightness, double* alpha);

    static double brightness(const Color& color);
    static bool isNearGrayscale(const Color& color);
    static bool isDark(const Color& color);
    static bool isLight(const Color& color);
    // Black over light colours, white over the rest.
    static Color suggestedContrastColor(const Color& color);
    static Color averageColor(const Color& color);

    static Color colorByDarkening(const Color& color, double factor);
    static Color colorByLightening(const Color& color, double factor);
    // The pressed look: dark colours lighten by half, others darken by half.
    static Color highlightedDrawable(const Color& color);
    // Each of red, green, blue and alpha from the colour (t = 0) to the other (t = 1); t is
    // not clamped.
    static Color gradientTo(const Color& from, const Color& to, double t);

    // Palette order: colours before greys; colours by hue, then brighter, then more
    // chromatic first; greys brighter first, then greater hue, then less chroma.
    // Negative, zero or positive like strcmp.
    static int compare(const Color& a, const Color& b);
    static std::function<int(const Color&, const Color&)> comparator();

    // A pattern colour that paints black through the image's alpha, repeated every
    // (width - 1) x (height - 1) pixels (neighbouring tiles overlap by one pixel), placed by
    // the transform.
    static Color colorWithPatternImage(const platform::Image& image, const platform::AffineTransform& transform);
    // A 1 x 1 point image of the colour.
    static platform::Image image(const Color& color);
};

}  // namespace lumigra
