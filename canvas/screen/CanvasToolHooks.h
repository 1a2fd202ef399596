#pragma once

// What the tool panels above the canvas add to the drawing screen's tool loading: the
// preset of tools that are not basic tools (a pattern's fill or brush preset), the text
// overlay following a tool change before the tool loads, and a loaded tool getting its
// stored settings (a pattern its grains) once its preset is in the engine's slots, the
// second colour of a two-colour pattern, and the tool bar going back to drawing.
// Installed once at launch; empty hooks do nothing.

#include "canvas/tools/ToolCase.h"
#include "platform/graphics/Color.h"

#include <functional>
#include <optional>
#include <string>

namespace lumigra {

class CanvasViewController;

// How a tool takes the colours: a two-colour tool paints a background where its texture
// is empty, in its own colour when it has one, else in the mixer's first colour.
struct ToolColourMode {
    // Whether the tool's background follows its colour mode at all (patterns); other tools
    // keep the background their preset has.
    bool setsBackground = false;
    bool twoColours = false;
    std::optional<platform::Color> ownBackground;
};

struct CanvasToolHooks {
    std::function<std::optional<std::string>(const Tool& tool)> presetPath;
    std::function<void(CanvasViewController& screen)> toolWillChange;
    std::function<void(CanvasViewController& screen)> toolDidLoad;
    std::function<ToolColourMode(const Tool& tool)> colourMode;
    // A colour chosen while erasing goes back to drawing through the screen's tool bar,
    // so the bar shows the case that is loaded; false when the screen has none.
    std::function<bool(CanvasViewController& screen)> useDrawingTool;
};

CanvasToolHooks& canvasToolHooks();

}  // namespace lumigra
