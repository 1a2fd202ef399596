#pragma once

// Settings and keychain files that could not be read at start-up are set aside as
// "<name>.damaged" and the app starts with defaults (platform/foundation/SetAsideFiles).
// Here they are all read before the window shows, so each damaged one is found at
// start-up rather than when it is first used, and the user is told once, in one alert
// that names each file and where it now is.

#include "platform/view/controllers/ViewController.h"

#include <functional>
#include <memory>

namespace lumigra {

namespace platform {
class AlertController;
}

class DamagedFilesAlert {
public:
    // Reads the standard settings, the analytics settings and every keychain file, setting
    // aside those that cannot be read.
    static void checkStoredFiles();
    // The alert over `from` for the files set aside so far, once; `dismissed` runs when the
    // user closes it. nullptr, and nothing shown or called, when nothing was set aside.
    static std::shared_ptr<platform::AlertController> presentAlert(platform::ViewController& from,
                                                                   std::function<void()> dismissed);
};

}  // namespace lumigra
