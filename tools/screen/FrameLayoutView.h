#pragma once

// A view that places its subviews itself, by frames, whenever it lays out: the rows and
// the panel of the settings screen, whose geometry is a few fixed heights.

#include "platform/view/core/View.h"

#include <functional>

namespace lumigra {

class FrameLayoutView : public platform::View {
public:
    std::function<void(FrameLayoutView&)> placeSubviews;
    void layoutSubviews() override {
        platform::View::layoutSubviews();
        if (placeSubviews) placeSubviews(*this);
    }
};

}  // namespace lumigra
