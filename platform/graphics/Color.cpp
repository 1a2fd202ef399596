/*
 * Builds colours from components, hex text or Qt colours and turns them back into bytes, strings
 * and Qt brushes. Components are stored as given, without clamping; channelByte and toQColor limit
 * them on the way out. A pattern colour leaves its components at zero, so getRGBA and getHSB
 * refuse it. A dynamic colour keeps the light variant in its own fields and the dark one behind
 * dark_, so code that doesn't call resolved works with the light variant.
 */
#include "platform/graphics/Color.h"
#include "platform/graphics/HexScan.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumigra::platform {

Color Color::rgb(double red, double green, double blue, double alpha) {
    Color c;
    c.red_ = red;
    c.green_ = green;
    c.blue_ = blue;
    c.alpha_ = alpha;
    return c;
}

Color Color::grey(double white, double alpha) { return rgb(white, white, white, alpha); }

Color Color::hsb(double hue, double saturation, double brightness, double alpha) {
    // Wraps the hue into one turn: -0.25 becomes 0.75, and 1 becomes 0, the same red.
    double h = hue - std::floor(hue);
    double s = std::clamp(saturation, 0.0, 1.0), v = brightness;
    if (s == 0) return rgb(v, v, v, alpha);
    double sector = h * 6;
    // The remainder matters for a tiny negative hue, where the wrap above can round up to exactly
    // 1 and give sector 6.
    int i = static_cast<int>(std::floor(sector)) % 6;
    double f = sector - std::floor(sector);
    // Hue 0.25 at full saturation and brightness gives sector 1.5, so i = 1, f = 0.5, p = 0 and q
    // = 0.5, and the result is (0.5, 1, 0).
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return rgb(v, t, p, alpha);
        case 1: return rgb(q, v, p, alpha);
        case 2: return rgb(p, v, t, alpha);
        case 3: return rgb(p, q, v, alpha);
        case 4: return rgb(t, p, v, alpha);
        default: return rgb(v, p, q, alpha);
    }
}

Color Color::withPattern(std::shared_ptr<const ColorPattern> pattern) {
    Color c;
    c.alpha_ = 1;
    c.pattern_ = std::move(pattern);
    return c;
}

Color Color::dynamic(const Color& light, const Color& dark) {
    // Resolving both sides first keeps the nesting one level deep: neither the result's own fields
    // nor the colour behind dark_ is itself dynamic.
    Color c = light.resolved(Appearance::light);
    c.dark_ = std::make_shared<const Color>(dark.resolved(Appearance::dark));
    return c;
}

Color Color::fromQColor(const QColor& q) {
    QColor c = q.toRgb();
    return rgb(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

namespace {

// Eight digits fill the 32 bits exactly; the caller checks the length, as more would push the
// leading digits out.
std::optional<uint32_t> parseHexDigits(std::string_view digits) {
    uint32_t value = 0;
    for (char ch : digits) {
        int d = hexDigitValue(ch);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return value;
}

}  // namespace

std::optional<Color> Color::fromHex(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    std::string_view digits = text.substr(1);
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    auto value = parseHexDigits(digits);
    if (!value) return std::nullopt;
    uint32_t v = *value;
    // Six digits leave the top byte zero, so the length decides the alpha. "#80ff0000" gives alpha
    // 128/255 and red 1.
    double alpha = digits.size() == 8 ? (v >> 24) / 255.0 : 1.0;
    return rgb(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, alpha);
}

int Color::channelByte(double component) {
    if (!(component > 0)) return 0;  // also NaN
    // 0.5 x 255 = 127.5 rounds away from zero to 128; infinity is capped to 255.
    return static_cast<int>(std::lround(std::min(component, 1.0) * 255));
}

std::string Color::hexRGB() const {
    // Holds '#', six digits and the terminator; channelByte stays within 0-255, so no channel
    // prints more than two digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channelByte(red_), channelByte(green_),
                  channelByte(blue_));
    return text;
}

std::string Color::hexARGB() const {
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", channelByte(alpha_), channelByte(red_),
                  channelByte(green_), channelByte(blue_));
    return text;
}

uint32_t Color::argb() const {
    // The casts come before the shifts because 255 << 24 does not fit a signed 32-bit int.
    return static_cast<uint32_t>(channelByte(alpha_)) << 24 | static_cast<uint32_t>(channelByte(red_)) << 16 |
           static_cast<uint32_t>(channelByte(green_)) << 8 | static_cast<uint32_t>(channelByte(blue_));
}

bool Color::getRGBA(double* red, double* green, double* blue, double* alpha) const {
    if (!hasRGB()) return false;
    if (red) *red = red_;
    if (green) *green = green_;
    if (blue) *blue = blue_;
    if (alpha) *alpha = alpha_;
    return true;
}

bool Color::getHSB(double* hue, double* saturation, double* brightness, double* alpha) const {
    if (!hasRGB()) return false;
    double mx = std::max({red_, green_, blue_}), mn = std::min({red_, green_, blue_});
    double delta = mx - mn;
    double h = 0;
    if (delta > 0) {
        // The largest channel picks the third of the colour wheel. For (0.5, 1, 0) green leads, so
        // h = 2 + (0 - 0.5) / 1 = 1.5, and 1.5 / 6 = 0.25.
        if (mx == red_) h = (green_ - blue_) / delta;
        else if (mx == green_) h = 2 + (blue_ - red_) / delta;
        else h = 4 + (red_ - green_) / delta;
        h /= 6;
        // Red leading with more blue than green lands below zero: (1, 0, 0.5) gives -1/12, which
        // becomes 11/12.
        if (h < 0) h += 1;
    }
    if (hue) *hue = h;
    if (saturation) *saturation = mx > 0 ? delta / mx : 0;
    if (brightness) *brightness = mx;
    if (alpha) *alpha = alpha_;
    return true;
}

Color Color::resolved(Appearance appearance) const {
    if (!dark_) return *this;
    if (appearance == Appearance::dark) return *dark_;
    Color light = *this;
    light.dark_.reset();
    return light;
}

Color Color::withAlpha(double alpha) const {
    Color c = *this;
    c.alpha_ = alpha;
    // The dark variant is shared and const, so it is replaced by a changed copy; other colours
    // holding the old one keep their alpha.
    if (c.dark_) c.dark_ = std::make_shared<const Color>(c.dark_->withAlpha(alpha));
    return c;
}

QColor Color::toQColor() const {
    // NaN and both infinities become 0. Qt's fromRgbF does not clamp for itself, so the range is
    // enforced here.
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(static_cast<float>(unit(red_)), static_cast<float>(unit(green_)),
                            static_cast<float>(unit(blue_)), static_cast<float>(unit(alpha_)));
}

QBrush Color::toBrush() const {
    if (!pattern_) return QBrush(toQColor());
    QBrush brush(pattern_->tile);
    const AffineTransform& m = pattern_->matrix;
    brush.setTransform(QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty));
    return brush;
}

Color Color::renderedInPixel(const Color& background) const {
    QImage pixel(1, 1, QImage::Format_RGBA8888_Premultiplied);
    pixel.fill(Qt::transparent);
    {
        QPainter painter(&pixel);
        painter.fillRect(QRectF(0, 0, 1, 1), background.toBrush());
        painter.fillRect(QRectF(0, 0, 1, 1), toBrush());
    }
    // The painter's scope has closed by now, so drawing is finished before the bytes are read.
    const uchar* p = pixel.constBits();
    double r = p[0], g = p[1], b = p[2], a = p[3];
    if (a > 0 && a < 255) {
        // Undoes the premultiplication: red 128 at alpha 128 comes back as 255. Alpha 0 is skipped
        // to avoid dividing by zero.
        double k = a / 255;
        r /= k; g /= k; b /= k;
    }
    return rgb(r / 255, g / 255, b / 255, a / 255);
}

bool operator==(const Color& a, const Color& b) {
    // Dark variants match by pointer or by value, whereas patterns match by pointer alone, so two
    // separately built patterns with equal tiles differ.
    bool sameDark = a.dark_ == b.dark_ || (a.dark_ && b.dark_ && *a.dark_ == *b.dark_);
    return a.red_ == b.red_ && a.green_ == b.green_ && a.blue_ == b.blue_ && a.alpha_ == b.alpha_ &&
           a.pattern_ == b.pattern_ && sameDark;
}

}  // namespace lumigra::platform
