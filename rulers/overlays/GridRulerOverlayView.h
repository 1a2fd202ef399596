#pragma once

// The grid ruler acts in the engine only: its overlay draws nothing and takes no touch.

#include "rulers/overlays/RulerOverlayView.h"

namespace lumigra {

class GridRulerOverlayView : public RulerOverlayView {
protected:
    GridRulerOverlayView() = default;
    friend class platform::View;
};

}  // namespace lumigra
