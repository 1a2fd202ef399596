#pragma once

// Screens an info screen opens (the icon chooser, the credits) are presented by the
// outermost container the screen sits in, not by the screen itself: the window sends
// keys to the front-most presented screen, so Escape then closes the chooser rather
// than the settings under it, and closing the settings takes what they present with
// them.

#include "platform/view/controllers/ViewController.h"

#include <memory>

namespace lumigra {

inline void presentOverContainer(platform::ViewController& from, const std::shared_ptr<platform::ViewController>& screen) {
    auto host = from.self<platform::ViewController>();
    while (auto parent = host->parentViewController()) host = parent;
    host->presentViewController(screen, true);
}

}  // namespace lumigra
