#pragma once

// The pictures of the help cards, drawn with the graphics layer rather than kept as
// files: a simple scene per subject ("help.canvas", "help.dock", "help.layers", …), 2x.

#include "platform/view/controls/ImageView.h"

#include <string>

namespace lumigra {

// The drawn picture for a card asset name, or a null image for a name without one.
platform::ViewImage drawnHelpPicture(const std::string& name);

}  // namespace lumigra
