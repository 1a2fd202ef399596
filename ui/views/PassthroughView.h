#pragma once

// A view that is only a frame for its subviews: a touch that lands on it and on none of
// its subviews goes to whatever lies behind it.

#include "platform/view/core/View.h"

namespace lumigra {

class PassthroughView : public platform::View {
public:
    std::shared_ptr<platform::View> hitTest(platform::Point point) override;
};

}  // namespace lumigra
