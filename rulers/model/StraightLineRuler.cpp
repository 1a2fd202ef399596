/*
 * Hands the work to the engine by switching on its straight-line mode.
 */
#include "rulers/model/StraightLineRuler.h"

#include "engine/drawstate/CanvasGuides.h"

namespace lumigra {

void StraightLineRuler::applySettingsToCanvas(EngineCanvas* canvas) { canvasSetStraightLine(canvas, true); }

}  // namespace lumigra
