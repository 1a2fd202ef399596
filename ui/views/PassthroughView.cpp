/*
 * Turns a hit on the view itself into no hit.
 */
#include "ui/views/PassthroughView.h"

namespace lumigra {

std::shared_ptr<platform::View> PassthroughView::hitTest(platform::Point point) {
    auto hit = View::hitTest(point);
    return hit.get() == this ? nullptr : hit;
}

}  // namespace lumigra
