#pragma once

// Keys for a container the window asks in place of the screens inside it: the window
// starts at the front-most presented screen and walks up, so a stack or a split view
// would otherwise answer for none of its screens. The keys go to the screen in front:
// the container's top screen, or whatever that screen presents over itself (an alert).

#include "platform/view/controllers/ViewController.h"
#include "platform/view/input/KeyInput.h"

#include <memory>
#include <vector>

namespace lumigra::library::FrontScreenKeys {

std::shared_ptr<platform::ViewController> frontScreen(const std::shared_ptr<platform::ViewController>& top);
std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands(const std::shared_ptr<platform::ViewController>& top);
bool pressesBegan(const std::shared_ptr<platform::ViewController>& top, const std::vector<platform::KeyPress>& presses);
bool pressesEnded(const std::shared_ptr<platform::ViewController>& top, const std::vector<platform::KeyPress>& presses);

}  // namespace lumigra::library::FrontScreenKeys
