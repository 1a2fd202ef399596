/*
 * Gives a touch's current or previous window position in a view's coordinates; with a null view
 * the window position comes back unchanged.
 */
#include "platform/view/input/Touch.h"

#include "platform/view/core/View.h"

namespace lumigra::platform {

Point Touch::locationInView(const View* target) const {
    if (!target) return windowLocation;
    return target->convertPointFrom(windowLocation, nullptr);
}

Point Touch::previousLocationInView(const View* target) const {
    if (!target) return previousWindowLocation;
    return target->convertPointFrom(previousWindowLocation, nullptr);
}

}  // namespace lumigra::platform
