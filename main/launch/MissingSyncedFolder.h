#pragma once

// Syncing is on but the synced folder cannot be reached (a network folder not mounted, a
// sync client's folder removed): the library falls back to this machine's folder, and
// the user is told once the window shows. "Try Again" looks for the folder anew and,
// when it is back, moves what was made here meanwhile into it (`moveIntoFolder`).

#include "platform/view/controllers/ViewController.h"

#include <functional>
#include <memory>

namespace lumigra {

namespace platform {
class AlertController;
}

class MissingSyncedFolder {
public:
    // Syncing is on and the synced folder is not there.
    static bool isMissing();
    // The alert over `from`; nullptr (nothing shown) when the folder is not missing.
    static std::shared_ptr<platform::AlertController> presentAlert(platform::ViewController& from,
                                                                   std::function<void()> moveIntoFolder);
};

}  // namespace lumigra
