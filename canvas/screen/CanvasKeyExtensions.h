#pragma once

// Key commands the panel modules add to every drawing screen (installed at launch).

#include <functional>
#include <string>
#include <vector>

namespace lumigra {

class CanvasViewController;

struct CanvasExtraKeyCommand {
    std::string input;
    unsigned modifierFlags = 0;
    std::string title;
    std::function<void(CanvasViewController& screen)> action;
};

std::vector<CanvasExtraKeyCommand>& canvasExtraKeyCommands();

}  // namespace lumigra
