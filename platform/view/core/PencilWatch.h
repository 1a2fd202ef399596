#pragma once

// Whether a pen has been seen in this run, for the stylus settings: the first pen touch
// and the first hovering pen are each announced once, with a notification of the default
// centre (the application as the sender). Windows report every pen event here; neither
// flag ever goes back.

#include <atomic>

namespace lumigra::platform {

class PencilWatch {
public:
    static constexpr const char* kDidConnectPencilNotification = "UIApplicationDidConnectPencilNotification";
    static constexpr const char* kDidRecognizeHoveringPencilNotification =
        "UIApplicationDidRecognizeHoveringPencilNotification";

    static PencilWatch& shared();

    // A pen event: touching the surface, or hovering over it without touching.
    void sawPencil(bool hovering);

    bool isPencilConnected() const { return pencilConnected_; }
    bool featuresHover() const { return featuresHover_; }

    // Tests: as at the start of a run.
    void resetForTesting();

private:
    std::atomic<bool> pencilConnected_{false};
    std::atomic<bool> featuresHover_{false};
};

}  // namespace lumigra::platform
