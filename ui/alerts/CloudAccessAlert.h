#pragma once

// The question asked when syncing is on and the synced folder cannot be reached: look at
// the folder in the file manager, say it is back and try again, or go on with the
// drawings of this machine. Asked at launch (which waits for the answer) and from the
// cloud settings entry of the screens.

#include "platform/view/alerts/AlertController.h"

#include <functional>
#include <memory>

namespace lumigra {

class CloudAccessAlert {
public:
    enum class Choice { openFiles, tryAgain, continueWithoutCloud };

    // The three buttons in that order, "Open Files" preferred; `chose` hears the button.
    static std::shared_ptr<platform::AlertController> alertController(std::function<void(Choice)> chose);
};

}  // namespace lumigra
