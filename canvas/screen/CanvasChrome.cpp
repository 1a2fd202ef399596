#include "canvas/screen/CanvasChrome.h"

#include "canvas/screen/CanvasViewController.h"

namespace lumigra {

void CanvasChrome::canvasTransformDidChange(const platform::AffineTransform&, const platform::AffineTransform& to) {
    constexpr uint64_t kMagnifier = 1u << 4;
    if (to == screen_.canvasView()->defaultCanvasTransform()) dockOptions_ &= ~kMagnifier;
    else dockOptions_ |= kMagnifier;
    screen_.presenters().canvasTransformDidChange(to);
}

}  // namespace lumigra
