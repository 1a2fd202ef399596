#pragma once

// Lifts every constraint a ruler may have set on the engine: symmetry, straight line,
// grid and the ruler mask. Wet paint is dried while the mask still clips it, so taking
// the mask away never lets a wet stroke spread past where the mask held it.
// Call under the engine lock.

struct EngineCanvas;

namespace lumigra {

// With `maskFollows`, the caller puts a new mask in place straight away: the engine keeps
// the old one's texture to take the new pixels (the wet paint is dried all the same).
void liftRulerConstraints(EngineCanvas* canvas, bool maskFollows = false);

}  // namespace lumigra
