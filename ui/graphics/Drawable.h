#pragma once

// A value that a view can show either way: a colour or an image, with the measures both
// answer (average colour, dark and light, a contrasting text colour, the pressed look).

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <variant>

namespace lumigra {

using Drawable = std::variant<platform::Color, platform::Image>;

struct DrawableUtils {
    static platform::Color averageColor(const Drawable& drawable);
    static bool isDark(const Drawable& drawable);
    static bool isLight(const Drawable& drawable);
    static platform::Color suggestedContrastColor(const Drawable& drawable);
    static Drawable highlightedDrawable(const Drawable& drawable);
    // A colour as its 1 x 1 point image; an image as itself.
    static platform::Image image(const Drawable& drawable);
};

}  // namespace lumigra
