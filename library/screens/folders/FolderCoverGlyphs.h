#pragma once

// The small pictures of a folder cover's buttons, drawn in the colour that stands out on
// the cover's background: "gear" (the folder's settings), "questionmark" (help),
// "ellipsis" (the menu) and the two cloud badges ("lm20.cloud.sync.on" for a folder
// shared with the user's other machines, "lm20.cloud.sync" for one that is not). An
// unknown name gives a null image.

#include "platform/view/controls/ImageView.h"
#include "platform/view/core/ViewColor.h"

#include <string>

namespace lumigra::library {

platform::ViewImage folderCoverGlyph(const std::string& name, platform::ViewColor colour, double side);

}  // namespace lumigra::library
