#pragma once

// How the app asks for a rating on a desktop: a small alert over whatever the window
// shows, offered only when a review page is configured; "Rate Lumigra" opens it.

#include <memory>

namespace lumigra::platform {
class Window;
}

namespace lumigra {

void installReviewPrompt(std::weak_ptr<platform::Window> window);

}  // namespace lumigra
