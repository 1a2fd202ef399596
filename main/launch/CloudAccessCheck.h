#pragma once

// Reaching the synced folder at launch while syncing is on: a few tries a moment apart
// (a network folder may still be mounting), then the user is asked over the start screen
// and the launch waits for the answer. "Open Files" shows the folder in the file manager
// and asks again later; "try again" looks once more; "Continue without iCloud" goes on
// with this machine's drawings.

#include "main/launch/LaunchTasks.h"
#include "ui/alerts/CloudAccessAlert.h"

#include <chrono>
#include <memory>

namespace lumigra {

namespace platform {
class ViewController;
}

class CloudAccessCheck {
public:
    explicit CloudAccessCheck(std::weak_ptr<platform::ViewController> asker) : asker_(std::move(asker)) {}

    // Blocks: call off the main thread. Unanswered when there is no screen left to ask
    // from or the alert went without an answer (the app ending).
    LaunchTasks::CloudAccess operator()() const;

    // Up to `attempts` looks at the synced folder, each after `pause`; true at the first
    // that finds it.
    static bool establishAccess(int attempts, std::chrono::milliseconds pause);

    int attempts = 10;
    std::chrono::milliseconds pause{500};

private:
    LaunchTasks::CloudAccess ask() const;

    std::weak_ptr<platform::ViewController> asker_;
};

}  // namespace lumigra
