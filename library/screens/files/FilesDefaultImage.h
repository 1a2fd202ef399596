#pragma once

// The built-in thumbnails a tile shows for a drawing whose own picture cannot be had:
// "files.default.landscape" on the wide screen, whose tiles lie in two rows of landscape
// cards, and "files.default.portrait" on the narrow one, whose rows stand upright. Each is
// a blank sheet with a faint frame and a small mountain-and-sun picture, drawn once per
// process at twice the point size.

#include "platform/view/controls/ImageView.h"

#include <string_view>

namespace lumigra::library {

class FilesDefaultImage {
public:
    static constexpr const char* kLandscape = "files.default.landscape";
    static constexpr const char* kPortrait = "files.default.portrait";
    // The image's name for the display: portrait on a vertical (narrow) one.
    static const char* nameForDisplay(bool vertical) { return vertical ? kPortrait : kLandscape; }
    // The image of that name; a null image for any other name.
    static platform::ViewImage named(std::string_view name);
};

}  // namespace lumigra::library
