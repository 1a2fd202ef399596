/*
 * Passes keyboard queries and presses to the last screen in the chain of presented controllers
 * that starts at the given one, so a modal screen gets the keys instead of what lies beneath it. A
 * null start gives no commands and reports presses as not handled.
 */
#include "platform/view/navigation/ContainerKeys.h"

namespace lumigra::platform::ContainerKeys {

std::shared_ptr<ViewController> frontScreen(const std::shared_ptr<ViewController>& top) {
    auto front = top;
    while (front && front->presentedViewController()) front = front->presentedViewController();
    return front;
}

std::vector<std::shared_ptr<KeyCommand>> keyCommands(const std::shared_ptr<ViewController>& top) {
    auto front = frontScreen(top);
    return front ? front->keyCommands() : std::vector<std::shared_ptr<KeyCommand>>();
}

bool pressesBegan(const std::shared_ptr<ViewController>& top, const std::vector<KeyPress>& presses) {
    auto front = frontScreen(top);
    return front && front->pressesBegan(presses);
}

bool pressesEnded(const std::shared_ptr<ViewController>& top, const std::vector<KeyPress>& presses) {
    auto front = frontScreen(top);
    return front && front->pressesEnded(presses);
}

}  // namespace lumigra::platform::ContainerKeys
