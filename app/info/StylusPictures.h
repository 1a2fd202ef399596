#pragma once

// The pictures of the stylus cards, drawn with the graphics layer rather than kept as
// files: "stylus-tablet" (a pressure pen over a drawing tablet), "stylus-wacom" (a pen
// with its side buttons over a tablet with express keys), "stylus-touch" (a round-tipped
// stylus over a touch screen). 2x.

#include "platform/view/controls/ImageView.h"

#include <string>

namespace lumigra {

// The drawn picture for a stylus image name, or a null image for a name without one.
platform::ViewImage drawnStylusPicture(const std::string& name);

}  // namespace lumigra
