/*
 * Clears the engine's symmetry, straight line and grid in any case, then deals with the mask only
 * if one is set; a null canvas does nothing.
 */
#include "canvas/view/RulerConstraints.h"

#include "engine/drawstate/CanvasGuides.h"
#include "engine/tools/CanvasTools.h"

namespace lumigra {

void liftRulerConstraints(EngineCanvas* canvas, bool maskFollows) {
    if (!canvas) return;
    canvasSetSymmetry(canvas, 0);
    canvasSetStraightLine(canvas, false);
    canvasSetGridSpacing(canvas, 0);
    if (!canvasHasRulerMask(canvas)) return;
    if (canvasIsWet(canvas)) canvasDry(canvas);
    if (!maskFollows) canvasSetRulerMask(canvas, nullptr, 0, 0, 0);
}

}  // namespace lumigra
