#pragma once

// The shape ruler's overlay: its outline is both the line and the body.

#include "rulers/overlays/TransformedRulerGuideOverlayView.h"

namespace lumigra {

class ShapeRulerOverlayView : public TransformedRulerGuideOverlayView {
protected:
    ShapeRulerOverlayView() = default;
    friend class platform::View;
    void updatePaths() override;
};

}  // namespace lumigra
