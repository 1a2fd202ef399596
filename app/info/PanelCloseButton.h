#pragma once

// The Close button at the top trailing corner of an info panel shown in a panel stack
// (the info list, the general preferences, the stylus page): the way a mouse user
// closes a panel. It shows only while its screen is one of the stack's panels; the
// screen lays its content out below `kBarHeight` then.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"

#include <functional>
#include <memory>

namespace lumigra {

struct PanelCloseButton {
    static constexpr double kBarHeight = 44;
    // A button titled "Close" that runs `close`, hidden until laid out in a stack.
    static std::shared_ptr<platform::Button> make(std::function<void()> close);
    // Shows the button at the top trailing corner of `screen`'s view when `screen` is a
    // panel of a stack (hides it otherwise); answers the room it takes at the top.
    static double layout(platform::Button& button, const platform::ViewController& screen);
};

}  // namespace lumigra
