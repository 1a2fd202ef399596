// Readable geometry in test failure messages.
#include "GeometryPrinters.h"

#include <ostream>

namespace lumigra::platform {
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
void PrintTo(const Point& p, std::ostream* os) { *os << "Point(" << p.x << ", " << p.y << ")"; }
}  // namespace lumigra::platform
