#pragma once

// What becomes of a presentation the view layer cannot make (the presenting screen
// already shows another one that is not on its way in or out, or the screen is shown
// elsewhere): logged by default. Tests turn it into a failure, so a screen that never
// appears is never missed.

#include "platform/foundation/Hook.h"

namespace lumigra::platform {

class ViewController;

Hook<void(const ViewController& presenter, const ViewController& presented)>& refusedPresentation();

}  // namespace lumigra::platform
