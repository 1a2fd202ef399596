#pragma once

// The few named symbol images the interface draws itself (there is no symbol font
// here): "xmark", "checkmark", "questionmark", "chevron.right", "chevron.left",
// "plus", "minus". An unknown name gives a null image.

#include "platform/view/controls/ImageView.h"
#include "platform/view/core/ViewColor.h"

#include <string>

namespace lumigra::platform {

ViewImage systemSymbolImage(const std::string& name, double pointSize = 17, ViewColor color = ViewColor::black(),
                            double scale = 2);

}  // namespace lumigra::platform
