#pragma once

// Fonts and single-line text layout on Qt's font machinery, and the registration of font
// files shipped with the app. Needs a QGuiApplication.

#include "platform/graphics/BezierPath.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <QFont>
#include <QRawFont>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumigra::platform {

// Weights as the platform numbers them: -1 (ultra light) to 1 (black), 0 regular.
namespace FontWeight {
inline constexpr double ultraLight = -0.8, thin = -0.6, light = -0.4, regular = 0, medium = 0.23,
                        semibold = 0.3, bold = 0.4, heavy = 0.56, black = 0.62;
}

class Font {
public:
    Font() = default;
    // The system's interface font at the size and weight.
    static Font systemFont(double pointSize, double weight = FontWeight::regular);
    // A font by family name; nothing when no installed or registered family has that name.
    static std::optional<Font> named(std::string_view family, double pointSize);

    std::string family() const;
    double pointSize() const;
    Font withSize(double pointSize) const;
    double ascender() const;
    double descender() const;  // negative, below the baseline
    double lineHeight() const;

    const QFont& qfont() const { return qfont_; }

private:
    explicit Font(QFont f) : qfont_(std::move(f)) {}
    QFont qfont_;
};

struct TextAttributes {
    Font font = Font::systemFont(17);
    Color foreground = Color::black();
    double kern = 0;  // extra advance after each character, points
};

// A stretch of glyphs of one font laid out on a line: glyph ids and their positions,
// relative to the line's origin on the baseline, y downwards.
struct GlyphRun {
    QRawFont rawFont;
    std::vector<uint32_t> glyphs;
    std::vector<Point> positions;
};

struct TextLine {
    std::vector<GlyphRun> runs;
    double width = 0, ascent = 0, descent = 0;
};

// Lays the text out as one line, without wrapping.
TextLine layoutLine(std::string_view text, const TextAttributes& attributes);
// The size of the text laid out as one line: its advance and ascent plus descent.
Size measureLine(std::string_view text, const TextAttributes& attributes);
// The outline of a glyph at the origin, y downwards (above the baseline is negative).
BezierPath glyphOutline(const QRawFont& font, uint32_t glyph);

// Font files shipped with the app ----------------------------------------------------------
// Registers the font data for this process; false with a reason when it is no font.
bool registerFontData(const std::vector<uint8_t>& data, std::string* error = nullptr);
std::vector<std::string> fontFamilies();
// The styles' full names of a family.
std::vector<std::string> fontNames(std::string_view family);

}  // namespace lumigra::platform
