/*
 * Colours are reduced to their hex strings before they are compared, sorted or merged, so
 * differences that vanish in 8-bit rounding do not count.
 */
#include "documents/model/DocumentColor.h"

#include "ui/graphics/ColorUtils.h"

#include <algorithm>

namespace lumigra {

std::optional<Color> colorWithHexString(std::string_view text) { return ColorUtils::colorWithHexString(text); }

std::string colorHexString(const Color& color) { return ColorUtils::hexString(color); }

int compareColors(const Color& a, const Color& b) {
    const std::string hexA = colorHexString(a), hexB = colorHexString(b);
    if (hexA == hexB) return 0;
    // Measured on the 8-bit colours the document keeps, so the order agrees with equality.
    if (int order = ColorUtils::compare(*colorWithHexString(hexA), *colorWithHexString(hexB))) return order;
    // Equal strings returned 0 above, so this tie-break always sees two different ones.
    return hexA < hexB ? -1 : 1;
}

bool isSameColor(const Color& a, const Color& b) { return colorHexString(a) == colorHexString(b); }

std::vector<Color> sortedUniqueColors(std::vector<Color> colors) {
    std::stable_sort(colors.begin(), colors.end(),
                     [](const Color& a, const Color& b) { return compareColors(a, b) < 0; });
    // std::unique merges neighbours only, so the sort must come first; being stable, it leaves the
    // earliest of equal input colours.
    colors.erase(std::unique(colors.begin(), colors.end(), isSameColor), colors.end());
    return colors;
}

}  // namespace lumigra
