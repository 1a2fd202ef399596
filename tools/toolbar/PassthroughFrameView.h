#pragma once

// A container that lets touches through: where the hit would be the container itself the
// answer is none, so only its subviews take touches and the canvas below gets the rest.

#include "tools/screen/FrameLayoutView.h"

namespace lumigra {

class PassthroughFrameView : public FrameLayoutView {
public:
    std::shared_ptr<platform::View> hitTest(platform::Point point) override {
        auto hit = FrameLayoutView::hitTest(point);
        return hit.get() == this ? nullptr : hit;
    }
};

}  // namespace lumigra
