#pragma once

// One choice of a setting with a fixed set of values: the value stored, the title shown
// (looked up in the strings table) and its image.

#include <string>
#include <vector>

namespace lumigra {

struct ToolSettingState {
    double value = 0;
    std::string title;
    std::string imageName;

    static const ToolSettingState& falseState();
    static const ToolSettingState& trueState();
    // Blending offered to the user: Normal, Darken (5, which also shows 1 and 2), Overlay.
    static std::vector<ToolSettingState> compositingModeStates();
    // How a pattern's texture mixes: six modes (the coloured mode 6 is not offered).
    static std::vector<ToolSettingState> grainModeStates();
    static std::vector<ToolSettingState> colorModeStates();
};

}  // namespace lumigra
