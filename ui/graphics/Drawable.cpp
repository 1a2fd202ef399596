/*
 * Answers the same questions for a colour or an image by sending each to the matching helper.
 * Every function goes through visit, which looks at what the variant holds and calls one of two
 * handlers, so the measuring rules themselves stay in ColorUtils and ImageUtils.
 */
#include "ui/graphics/Drawable.h"

#include "ui/graphics/ColorUtils.h"
#include "ui/graphics/ImageUtils.h"

namespace lumigra {

namespace {

// The return type is deduced from both return statements, so the two handlers must return exactly
// the same type.
template <class ForColor, class ForImage>
auto visit(const Drawable& drawable, ForColor forColor, ForImage forImage) {
    if (const auto* color = std::get_if<platform::Color>(&drawable)) return forColor(*color);
    return forImage(std::get<platform::Image>(drawable));
}

}  // namespace

platform::Color DrawableUtils::averageColor(const Drawable& d) {
    return visit(d, ColorUtils::averageColor, [](const platform::Image& i) { return ImageUtils::averageColor(i); });
}

bool DrawableUtils::isDark(const Drawable& d) {
    return visit(d, ColorUtils::isDark, [](const platform::Image& i) { return ImageUtils::isDark(i); });
}

bool DrawableUtils::isLight(const Drawable& d) {
    return visit(d, ColorUtils::isLight, [](const platform::Image& i) { return ImageUtils::isLight(i); });
}

platform::Color DrawableUtils::suggestedContrastColor(const Drawable& d) {
    return visit(d, ColorUtils::suggestedContrastColor,
                 [](const platform::Image& i) { return ImageUtils::suggestedContrastColor(i); });
}

Drawable DrawableUtils::highlightedDrawable(const Drawable& d) {
    // One handler yields a colour and the other an image, so both name Drawable as their return
    // type to satisfy visit.
    return visit(
        d, [](const platform::Color& c) -> Drawable { return ColorUtils::highlightedDrawable(c); },
        [](const platform::Image& i) -> Drawable { return ImageUtils::highlightedDrawable(i); });
}

platform::Image DrawableUtils::image(const Drawable& d) {
    return visit(d, ColorUtils::image, [](const platform::Image& i) { return i; });
}

}  // namespace lumigra
