#pragma once

// The outlines of a text's glyphs as one path, centred on the origin; the graduated ruler
// draws its numbers with it.

#include "platform/graphics/BezierPath.h"
#include "platform/graphics/Font.h"

#include <string_view>

namespace lumigra {

struct StringGlyphs {
    static platform::BezierPath bezierPathWithAttributes(std::string_view text, const platform::TextAttributes& attributes);
};

}  // namespace lumigra
