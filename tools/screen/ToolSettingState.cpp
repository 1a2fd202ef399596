/*
 * Supplies the ready-made choices for switches and mode settings, pairing each stored number with
 * a title and an image name.
 */
#include "tools/screen/ToolSettingState.h"

namespace lumigra {

const ToolSettingState& ToolSettingState::falseState() {
    static const ToolSettingState state{0, "Off", ""};
    return state;
}

const ToolSettingState& ToolSettingState::trueState() {
    static const ToolSettingState state{1, "On", ""};
    return state;
}

// Three states still fit a toggling button; the six of grainModeStates exceed that limit and need
// a menu.
std::vector<ToolSettingState> ToolSettingState::compositingModeStates() {
    return {{0, "Normal", "lm20.blending.normal"}, {5, "Darken", "lm20.blending.darken"},
            {11, "Overlay", "lm20.blending.overlay"}};
}

std::vector<ToolSettingState> ToolSettingState::grainModeStates() {
    return {{0, "Transparent", "lm20.blending.normal"}, {7, "Normal", "lm20.blending.normal"},
            {5, "Multiply", "lm20.blending.darken"},    {1, "Overlay", "lm20.blending.darken"},
            {2, "Hard Light", "lm20.blending.darken"},  {3, "Soft Light", "lm20.blending.darken"}};
}

// List order is not value order: index 0 stores 1.
std::vector<ToolSettingState> ToolSettingState::colorModeStates() {
    return {{1, "Colored", ""}, {0, "Grayscale", ""}};
}

}  // namespace lumigra
