#pragma once

// The buttons around the drawing: which dock elements show (the dock options), kept
// current as the canvas moves.

#include "canvas/view/CanvasEventHandlers.h"

#include <cstdint>

namespace lumigra {

class CanvasViewController;

class CanvasChrome : public CanvasTransformHandler {
public:
    explicit CanvasChrome(CanvasViewController& screen) : screen_(screen) {}

    uint64_t dockOptions() const { return dockOptions_; }

    // CanvasTransformHandler: the magnifier (bit 4) shows while the paper is away from
    // its default fit.
    void canvasTransformDidChange(const platform::AffineTransform& from, const platform::AffineTransform& to) override;

private:
    CanvasViewController& screen_;
    uint64_t dockOptions_ = 0;
};

}  // namespace lumigra
