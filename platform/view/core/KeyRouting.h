#pragma once

// Where a window's key presses start. A presented screen takes the keys: the one in
// front of every other, whichever screen presented it (a sidebar column, a stack's top
// screen or the root), and nothing behind it sees them, not even a responder behind it
// that was first before it came. With nothing presented the keys start at the first
// responder, else at the root screen.

#include <memory>

namespace lumigra::platform {

class Responder;
class ViewController;
class Window;

namespace KeyRouting {

// The presented screen in front in the window, or null when none is presented.
std::shared_ptr<ViewController> frontPresentedScreen(const Window& window);
// The responder a press starts at.
std::shared_ptr<Responder> startResponder(Window& window);

}  // namespace KeyRouting
}  // namespace lumigra::platform
