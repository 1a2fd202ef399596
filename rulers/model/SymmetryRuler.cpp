#include "rulers/model/SymmetryRuler.h"

#include "engine/drawstate/CanvasGuides.h"

#include <algorithm>

namespace lumigra {

void SymmetryRuler::applySettingsToCanvas(EngineCanvas* canvas) {
    // The engine holds the mode to 0-4; anything out of range here means no symmetry
    // rather than a wrapped value.
    canvasSetSymmetry(canvas, int32_t(std::clamp<int64_t>(axisCount_, 0, 4)));
}

}  // namespace lumigra
