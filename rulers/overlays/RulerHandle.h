#pragma once

// One draggable point of a ruler overlay: a hit path in the overlay's coordinates (none:
// the handle is off) and the one touch that drags it.

#include "platform/graphics/BezierPath.h"
#include "platform/view/core/Responder.h"

#include <memory>
#include <optional>

namespace lumigra {

namespace platform {
class View;
}

class RulerHandle {
public:
    explicit RulerHandle(const platform::View* view) : view_(view) {}

    std::optional<platform::BezierPath> path;
    const std::shared_ptr<platform::Touch>& touch() const { return touch_; }

    bool containsPoint(platform::Point point) const { return path && path->contains(point); }
    bool canHandleTouch(const platform::Touch& touch) const;
    // Takes the touch only when it holds none.
    bool registerTouch(const std::shared_ptr<platform::Touch>& touch);
    void unregister() { touch_.reset(); }
    bool isContainedInTouches(const platform::TouchSet& touches) const;

private:
    const platform::View* view_;
    std::shared_ptr<platform::Touch> touch_;
};

}  // namespace lumigra
