#pragma once

// Colours of the graphics layer. A colour is either plain RGBA (components 0-1, not
// premultiplied, device RGB), a pattern colour (a tile image with no components of its
// own), or a dynamic colour that resolves to a light or a dark variant.

#include "platform/graphics/Geometry.h"

#include <QBrush>
#include <QColor>
#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumigra::platform {

enum class Appearance { light, dark };

// The tile of a pattern colour: the tile image (premultiplied ARGB), the distance
// between neighbouring tile origins and the pattern-to-drawing transform.
struct ColorPattern {
    QImage tile;
    Size step;
    AffineTransform matrix;
};

class Color {
public:
    Color() = default;  // transparent black
    static Color rgb(double red, double green, double blue, double alpha = 1);
    static Color grey(double white, double alpha = 1);
    // Hue, saturation and brightness in 0-1; hue wraps around.
    static Color hsb(double hue, double saturation, double brightness, double alpha = 1);
    static Color withPattern(std::shared_ptr<const ColorPattern> pattern);
    static Color dynamic(const Color& light, const Color& dark);
    static Color black() { return grey(0); }
    static Color white() { return grey(1); }
    static Color clear() { return grey(0, 0); }
    static Color fromQColor(const QColor& c);

    // "#rrggbb" (opaque) or "#aarrggbb" (alpha first); nothing for anything else.
    static std::optional<Color> fromHex(std::string_view text);
    // "#rrggbb", lower-case, alpha ignored.
    std::string hexRGB() const;
    // "#aarrggbb", lower-case, alpha first.
    std::string hexARGB() const;

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }
    bool hasRGB() const { return !pattern_; }
    bool isDynamic() const { return dark_ != nullptr; }
    const std::shared_ptr<const ColorPattern>& pattern() const { return pattern_; }

    // The components; false (outputs untouched) for a pattern colour. Any pointer may be null.
    bool getRGBA(double* red, double* green, double* blue, double* alpha) const;
    // Hue 0-1 (0 for greys), saturation (max - min) / max, brightness = max.
    bool getHSB(double* hue, double* saturation, double* brightness, double* alpha) const;

    // The variant for the appearance; a colour that is not dynamic is itself.
    Color resolved(Appearance appearance) const;
    Color withAlpha(double alpha) const;
    // The channels as 0-255 bytes, each round(component x 255) of the clamped component.
    static int channelByte(double component);
    uint32_t argb() const;

    QColor toQColor() const;
    // How the colour fills: a solid brush, or the pattern tile with its transform.
    QBrush toBrush() const;
    // The colour drawn over one pixel of the background (8-bit premultiplied RGBA) and read
    // back, un-premultiplied: what a pattern colour shows at the pixel's place.
    Color renderedInPixel(const Color& background = Color::clear()) const;

    friend bool operator==(const Color& a, const Color& b);

private:
    double red_ = 0, green_ = 0, blue_ = 0, alpha_ = 0;
    std::shared_ptr<const ColorPattern> pattern_;
    std::shared_ptr<const Color> dark_;
};

}  // namespace lumigra::platform
