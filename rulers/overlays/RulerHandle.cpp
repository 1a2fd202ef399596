/*
 * Tests touches against the handle's path in its view's coordinates and binds one touch at a time,
 * refusing others until unregister() is called.
 */
#include "rulers/overlays/RulerHandle.h"

#include "platform/view/input/Touch.h"

#include <algorithm>

namespace lumigra {

bool RulerHandle::canHandleTouch(const platform::Touch& touch) const {
    return containsPoint(touch.locationInView(view_));
}

bool RulerHandle::registerTouch(const std::shared_ptr<platform::Touch>& touch) {
    if (touch_) return false;
    touch_ = touch;
    return true;
}

// Touches match by pointer; an unbound handle matches none.
bool RulerHandle::isContainedInTouches(const platform::TouchSet& touches) const {
    return touch_ && std::find(touches.begin(), touches.end(), touch_) != touches.end();
}

}  // namespace lumigra
