#pragma once

// The colour bar's pin button images: "lm20.pin" while the bar may close, "lm20.pin.on"
// while it is pinned open. Without those assets a pushpin is drawn: an outline when
// unpinned, filled and upright when pinned, so the two states never look alike.

#include "platform/view/controls/ImageView.h"

namespace lumigra {

platform::ViewImage colorBarPinImage(bool pinned);

}  // namespace lumigra
