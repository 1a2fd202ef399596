#pragma once

// What the sticker bar's "Make pattern" does: installed by the fill tools at launch.
// Without it the bar offered for cut or lifted stickers has no pattern button.

#include <functional>

namespace lumigra {

class CanvasViewController;

std::function<void(CanvasViewController& screen)>& stickerBarMakePatternHandler();

}  // namespace lumigra
