#include "documents/model/DocumentColor.h"

#include <algorithm>
#include <cctype>

namespace lumigra {

std::optional<Color> colorWithHexString(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    int channels[3];
    for (int c = 0; c < 3; ++c) {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            char ch = text[c * 2 + i];
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
            value = value * 16 + (std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : std::tolower(ch) - 'a' + 10);
        }
        channels[c] = value;
    }
    return Color::rgb(channels[0] / 255.0, channels[1] / 255.0, channels[2] / 255.0);
}

std::string colorHexString(const Color& color) {
    double r = 1, g = 1, b = 1;
    if (!color.getRGBA(&r, &g, &b, nullptr)) {
        // A pattern colour has no components of its own: what it shows on average.
        Color shown = color.renderedInPixel(Color::white());
        r = shown.red(), g = shown.green(), b = shown.blue();
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", Color::channelByte(r), Color::channelByte(g),
                  Color::channelByte(b));
    return text;
}

int compareColors(const Color& a, const Color& b) {
    return colorHexString(a).compare(colorHexString(b));
}

std::vector<Color> sortedUniqueColors(std::vector<Color> colors) {
    std::stable_sort(colors.begin(), colors.end(),
                     [](const Color& a, const Color& b) { return compareColors(a, b) < 0; });
    colors.erase(std::unique(colors.begin(), colors.end(),
                             [](const Color& a, const Color& b) { return compareColors(a, b) == 0; }),
                 colors.end());
    return colors;
}

}  // namespace lumigra
