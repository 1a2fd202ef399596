#pragma once

// A container that lets touches through: where the hit would be the container itself the
// answer is none, so only its subviews take touches and the canvas below gets the rest,
// except inside its safe frame. There a touch that hits no subview still belongs to the
// container: the tool bar keeps a strip at the window's edge that pulls it back out
// while it is slid away.

#include "tools/screen/FrameLayoutView.h"

#include <optional>

namespace lumigra {

class PassthroughFrameView : public FrameLayoutView {
public:
    // In the view's own coordinates; none lets every such touch through.
    std::optional<platform::Rect> safeFrame;

    bool isInSafeFrame(platform::Point point) const {
        return safeFrame && point.x >= safeFrame->origin.x && point.x < safeFrame->origin.x + safeFrame->size.width &&
               point.y >= safeFrame->origin.y && point.y < safeFrame->origin.y + safeFrame->size.height;
    }

    std::shared_ptr<platform::View> hitTest(platform::Point point) override {
        auto hit = FrameLayoutView::hitTest(point);
        return hit.get() == this && !isInSafeFrame(point) ? nullptr : hit;
    }
};

}  // namespace lumigra
