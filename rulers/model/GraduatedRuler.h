#pragma once

// A straight edge: the local x axis, unbounded both ways. It moves and turns (snapping
// to multiples of 45°) but never scales. Strokes that start near the edge are drawn
// along it; farther ones stay on their own side.

#include "rulers/model/TransformedRuler.h"

namespace lumigra {

class GraduatedRuler : public TransformedRuler {
public:
    double angleAnchor() const override { return std::numbers::pi / 4; }
    double minimumScale() const override { return 1; }
    double maximumScale() const override { return 1; }
    // Below the edge (positive local y) a stroke snaps within this distance.
    double oddThreshold() const { return 30; }

    bool transformsPoints() const override { return false; }
    platform::Point transformPoint(platform::Point point, bool initialization) override;
    void drawMaskInRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
};

}  // namespace lumigra
