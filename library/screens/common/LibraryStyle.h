#pragma once

// The library screens' look in one place: their grounds, text colours, the plain
// text buttons of their tool bars and their small panels.

#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/ViewColor.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra::library::style {

inline platform::ViewColor foldersGround() { return platform::ViewColor::rgb(30, 33, 48); }
inline platform::ViewColor sidebarGround() { return platform::ViewColor::rgb(242, 242, 247); }
inline platform::ViewColor selection() { return platform::ViewColor::rgb(88, 86, 214); }
inline platform::ViewColor secondaryText() { return platform::ViewColor::rgb(142, 142, 147); }

// A tool-bar button: a title in the tint colour, the action on a tap.
std::shared_ptr<platform::Button> toolButton(const std::string& title, std::function<void()> action,
                                             platform::ViewColor tint = platform::ViewColor::white());
std::shared_ptr<platform::Label> label(double pointSize, bool bold, platform::ViewColor colour);
// A small panel of its preferred size over `from`, centred on a light dimming, closed by
// a tap outside it.
void presentCentredPanel(platform::ViewController& from, const std::shared_ptr<platform::ViewController>& panel);

}  // namespace lumigra::library::style
