#pragma once

// Images of the app's "assets" folder by name: "<name>@2x.png" (two pixels per point)
// or "<name>.png". Names are plain file names: anything that could leave the folder
// gives a null image.

#include "platform/view/controls/ImageView.h"

#include <string>

namespace lumigra {

platform::ViewImage assetImageNamed(const std::string& name);

}  // namespace lumigra
