#pragma once

// The help screens' named colours, with a fallback for a table that lacks the name.

#include "platform/graphics/NamedColors.h"
#include "ui/views/ToolkitSupport.h"

namespace lumigra {

inline platform::ViewColor helpColor(const char* name, platform::ViewColor fallback) {
    auto color = platform::namedColor(name);
    return color ? toViewColor(*color) : fallback;
}

}  // namespace lumigra
