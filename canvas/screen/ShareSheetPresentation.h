#pragma once

// How a share sheet comes up over a screen: a panel as tall as its rows hanging under the
// button that asked for it (centred while no such button is on screen), kept inside the
// window, over a lightly dimmed window; a click beside it closes it as Cancel does,
// telling the sheet's handler.

#include "platform/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra::platform {
class TransitioningDelegate;
class View;
}  // namespace lumigra::platform

namespace lumigra {

class ShareSheetPresentation {
public:
    // The button the sheet hangs under, asked at every layout; null (or hidden) for none.
    using Anchor = std::function<std::shared_ptr<platform::View>()>;
    // The presentation to give the sheet as its transitioning delegate; the caller keeps
    // it while the sheet is shown.
    static std::shared_ptr<platform::TransitioningDelegate> make(Anchor anchor);

    // Where the sheet goes in a window of that size: under the button's frame (in window
    // points), kept inside the window, or centred without a button.
    static platform::Rect frame(platform::Size window, platform::Size preferred, std::optional<platform::Rect> button);
};

}  // namespace lumigra
