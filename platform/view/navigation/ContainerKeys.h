#pragma once

// Keys for a container the window asks in place of the screens inside it: the window
// starts at the front-most presented screen and walks up, so a stack or a split view
// would otherwise answer for none of its screens. The keys go to the screen in front:
// the container's shown child, or whatever that child presents over itself (an alert).

#include "platform/view/controllers/ViewController.h"
#include "platform/view/input/KeyInput.h"

#include <memory>
#include <vector>

namespace lumigra::platform::ContainerKeys {

std::shared_ptr<ViewController> frontScreen(const std::shared_ptr<ViewController>& top);
std::vector<std::shared_ptr<KeyCommand>> keyCommands(const std::shared_ptr<ViewController>& top);
bool pressesBegan(const std::shared_ptr<ViewController>& top, const std::vector<KeyPress>& presses);
bool pressesEnded(const std::shared_ptr<ViewController>& top, const std::vector<KeyPress>& presses);

}  // namespace lumigra::platform::ContainerKeys
