#pragma once

// The info screens on a wide display as panels from the window's leading edge: the
// info list first, the subpanel it opens ("preferences", "stylus") sliding out beside
// it, the drawing still showing to the right. A click beside the panels, Escape or
// Ctrl+W at the info list closes them; Escape on a subpanel closes that panel alone.

#include "platform/view/controllers/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace lumigra {

class StackViewController;

struct InfoPanelStack {
    static constexpr double kInfoPanelWidth = 380, kSubpanelWidth = 560;

    // Presents the info list over `from`, opening `subpanel` beside it once it shows; info
    // panels already shown over `from` open the subpanel instead of a second stack.
    static std::shared_ptr<StackViewController> present(platform::ViewController& from,
                                                         const std::optional<std::string>& subpanel);
    // A subpanel's close: alone in its stack it closes the stack, else it leaves the
    // stack. Answers false when `screen` is in no stack (its caller closes it its way).
    static bool dismissSubpanel(platform::ViewController& screen);
};

}  // namespace lumigra
