#pragma once

// The info screens on a wide display as panels from the window's leading edge.
//
// Over a screen (the canvas): the info list first, the subpanel it opens
// ("preferences", "stylus") sliding out beside it, the screen still showing to the
// right. The views the caller names (the drawing) keep taking input beside the
// panels, so painting goes on while they are open; a click on the rest of the screen
// (its buttons) closes them. Escape, Ctrl+W and a panel's Close button close one
// panel at a time, the info list's closing them all.
//
// From the library's sidebar: the general preferences as one panel beside the sidebar
// column, which stays usable; a click on the rest of the window closes the panel.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

class StackViewController;

struct InfoPanelStack {
    static constexpr double kInfoPanelWidth = 380, kSubpanelWidth = 560;

    // Presents the info list over `from`, opening `subpanel` beside it once it shows; info
    // panels already shown over `from` open the subpanel instead of a second stack.
    static std::shared_ptr<StackViewController> present(platform::ViewController& from,
                                                         const std::optional<std::string>& subpanel,
                                                         std::vector<std::shared_ptr<platform::View>> usableBeside = {});
    // The library's settings panel, presented by `sidebar` (a screen in the library's
    // split view) beside its column.
    static std::shared_ptr<StackViewController> presentSettingsPanel(platform::ViewController& sidebar);
    // A subpanel's close: alone in its stack it closes the stack, else it leaves the
    // stack. Answers false when `screen` is in no stack (its caller closes it its way).
    static bool dismissSubpanel(platform::ViewController& screen);
};

}  // namespace lumigra
