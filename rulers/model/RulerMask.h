#pragma once

// The ruler's mask as the engine takes it: paper-size RGBA, premultiplied, opaque black
// where the ruler painted, rows bottom-up. The ruler draws in ruler units with y down;
// the one flip into the engine's row order is the context's origin, here.

#include <cstdint>
#include <vector>

struct EngineCanvas;

namespace lumigra {

class Ruler;

// Pixels of the ruler's mask over a paper of width × height pixels at the content scale.
std::vector<uint8_t> rulerMaskPixels(Ruler& ruler, int width, int height, double scale);
// Draws the ruler's mask at the canvas's paper size and hands it to the engine, which
// copies it. Call under the engine lock.
void uploadRulerMask(Ruler& ruler, EngineCanvas* canvas);

}  // namespace lumigra
