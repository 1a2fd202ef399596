#pragma once

// The named pictures of the layers panel: its row buttons ("lm20.lock32",
// "lm20.lock32.group.on", "lm20.eye.closed.32", "lm20.blending.darken.32", …) and the
// rows of the layer option panels ("lm20.opacity", "lm20.eye.open", "lm20.trash",
// "lm20.move", "lm20.duplicate", "lm20.flip", "lm20.mask", "lm20.blending.overlay", …).
// A picture of that name among the app's assets wins; otherwise it is drawn here as line
// work in the colour asked, so the panels never depend on artwork being installed.
// Names ending in ".on" are the filled (active) form of the same picture; ".32" marks the
// row buttons' size and draws the same picture. An unknown name gives a null image.

#include "platform/view/controls/ImageView.h"
#include "platform/view/core/ViewColor.h"

#include <string>

namespace lumigra {

class LayerGlyphs {
public:
    static platform::ViewImage image(const std::string& name, platform::ViewColor colour, double side);
    // Whether the name is one this file draws (or an asset of that name exists).
    static bool isKnown(const std::string& name);
};

}  // namespace lumigra
