#pragma once

// Engine operations the canvas screen calls that the engine does not offer yet: floating
// stickers. Each is one replaceable function, so the screen's logic is complete and
// tested now and the engine's own calls drop in here when they land. Until then the
// defaults do what an engine without stickers would: no sticker floats.

#include <functional>

struct EngineCanvas;

namespace lumigra {

struct PendingEngineCalls {
    std::function<bool(EngineCanvas*)> hasSticker = [](EngineCanvas*) { return false; };
    std::function<void(EngineCanvas*)> putDownSticker = [](EngineCanvas*) {};
    std::function<void(EngineCanvas*)> removeStickerWithUndo = [](EngineCanvas*) {};

    static PendingEngineCalls& shared();
};

}  // namespace lumigra
