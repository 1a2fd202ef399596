#pragma once

// What the tool panels above the canvas add to the drawing screen's tool loading: the
// preset of tools that are not basic tools (a pattern's fill or brush preset), the text
// overlay following a tool change before the tool loads, and a loaded tool getting its
// stored settings (a pattern its grains) once its preset is in the engine's slots.
// Installed once at launch; empty hooks do nothing.

#include "canvas/tools/ToolCase.h"

#include <functional>
#include <optional>
#include <string>

namespace lumigra {

class CanvasViewController;

struct CanvasToolHooks {
    std::function<std::optional<std::string>(const Tool& tool)> presetPath;
    std::function<void(CanvasViewController& screen)> toolWillChange;
    std::function<void(CanvasViewController& screen)> toolDidLoad;
};

CanvasToolHooks& canvasToolHooks();

}  // namespace lumigra
