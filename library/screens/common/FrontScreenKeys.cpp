/*
 * Each call walks from the given screen along the chain of presented screens to its end and asks
 * that last screen. Nothing is remembered between calls, so a press can begin on one screen and
 * end on another if something is presented or dismissed meanwhile.
 */
#include "library/screens/common/FrontScreenKeys.h"

namespace lumigra::library::FrontScreenKeys {

// A null screen comes back as null, which the callers below turn into no commands or an unhandled
// press.
std::shared_ptr<platform::ViewController> frontScreen(const std::shared_ptr<platform::ViewController>& top) {
    auto front = top;
    while (front && front->presentedViewController()) front = front->presentedViewController();
    return front;
}

std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands(const std::shared_ptr<platform::ViewController>& top) {
    auto front = frontScreen(top);
    return front ? front->keyCommands() : std::vector<std::shared_ptr<platform::KeyCommand>>();
}

bool pressesBegan(const std::shared_ptr<platform::ViewController>& top, const std::vector<platform::KeyPress>& presses) {
    auto front = frontScreen(top);
    return front && front->pressesBegan(presses);
}

bool pressesEnded(const std::shared_ptr<platform::ViewController>& top, const std::vector<platform::KeyPress>& presses) {
    auto front = frontScreen(top);
    return front && front->pressesEnded(presses);
}

}  // namespace lumigra::library::FrontScreenKeys
