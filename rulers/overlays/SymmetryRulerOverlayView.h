#pragma once

// The symmetry axes over the paper: lines through its centre, cut at its border,
// turning with the canvas. Every touch goes to the canvas.

#include "rulers/overlays/RulerOverlayView.h"

#include <vector>

namespace lumigra {

class SymmetryRulerOverlayView : public RulerOverlayView {
public:
    // Axis angles in ruler space for axis counts 0 to 4.
    static const std::vector<std::vector<double>>& axesAngles();
    QColor overlayPathStrokeColor() const override;

protected:
    SymmetryRulerOverlayView() = default;
    friend class platform::View;
    void updatePaths() override;
};

}  // namespace lumigra
