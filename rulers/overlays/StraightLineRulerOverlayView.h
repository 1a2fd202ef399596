#pragma once

// The straight-line ruler acts in the engine only: its overlay draws nothing and takes no touch.

#include "rulers/overlays/RulerOverlayView.h"

namespace lumigra {

class StraightLineRulerOverlayView : public RulerOverlayView {
protected:
    StraightLineRulerOverlayView() = default;
    friend class platform::View;
};

}  // namespace lumigra
