#pragma once
// Readable geometry in test failure messages (found by GoogleTest through ADL).
#include "platform/graphics/Geometry.h"

#include <iosfwd>

namespace lumigra::platform {
void PrintTo(const Rect& r, std::ostream* os);
void PrintTo(const Point& p, std::ostream* os);
}  // namespace lumigra::platform
