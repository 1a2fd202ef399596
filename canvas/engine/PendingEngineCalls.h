#pragma once

// Engine operations the canvas screen calls that the engine does not offer yet: drying
// wet paint, floating stickers, and the tool slots with their presets and sounds. Each
// is one replaceable function, so the screen's logic is complete and tested now and
// the engine's own calls drop in here when they land. Until then the defaults do what
// an engine without that feature would: nothing is wet, no sticker floats, and a tool
// load only records what each slot holds.

#include <functional>
#include <string>

struct EngineCanvas;
struct EnginePreset;

namespace lumigra {

struct ToolSlotLoad {
    int mask = 0;  // 1 finger, 2 pencil, 3 both
    std::string presetPath;  // empty: the slots are emptied
    std::string forwardSound, backwardSound;
};

struct PendingEngineCalls {
    std::function<bool(EngineCanvas*)> isWet = [](EngineCanvas*) { return false; };
    std::function<void(EngineCanvas*)> dry = [](EngineCanvas*) {};
    std::function<bool(EngineCanvas*)> hasSticker = [](EngineCanvas*) { return false; };
    std::function<void(EngineCanvas*)> putDownSticker = [](EngineCanvas*) {};
    std::function<void(EngineCanvas*)> removeStickerWithUndo = [](EngineCanvas*) {};
    // Sounds first, then the preset, as the engine wants them.
    std::function<void(EngineCanvas*, const ToolSlotLoad&)> setTool = [](EngineCanvas*, const ToolSlotLoad&) {};
    std::function<void(EngineCanvas*)> releaseActiveTool = [](EngineCanvas*) {};
    // The pencil slot's preset, or none.
    std::function<EnginePreset*(EngineCanvas*)> stylusTool = [](EngineCanvas*) -> EnginePreset* { return nullptr; };
    std::function<void(EnginePreset*, float r, float g, float b)> presetSetColor = [](EnginePreset*, float, float,
                                                                                       float) {};
    std::function<void(EnginePreset*, float r, float g, float b, float a)> presetSetBackgroundColors =
        [](EnginePreset*, float, float, float, float) {};
    std::function<void(EnginePreset*, bool)> presetSetErasing = [](EnginePreset*, bool) {};

    static PendingEngineCalls& shared();
};

}  // namespace lumigra
