#include "rulers/model/GridRuler.h"

#include "engine/drawstate/CanvasGuides.h"

#include <algorithm>

namespace lumigra {

void GridRuler::applySettingsToCanvas(EngineCanvas* canvas) {
    // A negative size would read as a huge spacing; 0 is no grid.
    canvasSetGridSpacing(canvas, uint32_t(std::max<int64_t>(size_, 0)));
}

}  // namespace lumigra
