/*
 * Pure arithmetic on rectangles and sizes: every result comes from the arguments alone, with no
 * state kept between calls.
 */
#include "library/screens/files/FilesCanvasGeometry.h"

#include <numbers>

namespace lumigra::library {

using platform::Rect;
using platform::Size;

GrownTile grownTile(const Rect& tile, double aspect, Size screen, const Rect& container) {
    const double t = aspect > 0 ? aspect : 1;
    const double c = screen.width, d = screen.height;
    GrownTile out;
    Size box;
    // The product is negative only when tile and screen lie opposite ways; a square tile or screen
    // gives zero and stays unturned. For a 180 × 240 tile with aspect 0.75 on a 1000 × 800 screen,
    // t * c = 750 fits the height, so the box is 1000 × 750 and the unturned size 750 × 1000.
    if ((tile.size.width - tile.size.height) * (c - d) < 0) {
        // Turned, the picture lies as one of aspect 1/t.
        out.rotation = std::numbers::pi / 2;
        box = t * c > d ? Size{d / t, d} : Size{c, t * c};
        out.size = Size{box.height, box.width};
    } else {
        box = c / t > d ? Size{t * d, d} : Size{c, c / t};
        out.size = box;
    }
    out.box = Rect(container.origin.x + (container.size.width - box.width) / 2,
                   container.origin.y + (container.size.height - box.height) / 2, box.width, box.height);
    return out;
}

Rect folderHeaderAside(const Rect& frame, bool vertical) {
    return vertical ? frame.offsetBy(0, -kFolderSlideUp) : frame.offsetBy(kFolderSlideRight, 0);
}

platform::Point panelSlideOffset(const Rect& chooser, double screenHeight, bool vertical) {
    if (vertical) return {0, screenHeight - chooser.origin.y};
    return {-chooser.size.width - chooser.origin.x, 0};
}

}  // namespace lumigra::library
