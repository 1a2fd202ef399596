#pragma once

// The start screen: the app's mark on its violet ground and this launch's start message,
// shown while the launch tasks run together in the background (the library tidied, the
// last drawing found, old trash and temporary files swept, the analytics started). With
// syncing on and the synced folder out of reach, the user is asked over this screen and
// the launch waits for the answer (CloudAccessCheck). Once
// the last drawing is known and the analytics have started, `ready` learns which drawing
// to reopen; `transitionOut` then slides the screen up and away over what it covered.

#include "platform/view/controllers/ViewController.h"
#include "ui/screens/transitions/LaunchScreenRole.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace lumigra {

namespace platform {
class Label;
}

class StartViewController : public platform::ViewController, public LaunchScreenRole {
public:
    using Ready = std::function<void(std::optional<std::filesystem::path> lastDrawing)>;

    void loadView() override;
    void viewDidLoad() override;

    // Queues the launch tasks once; `ready` runs on the main thread.
    void runLaunchTasks(Ready ready);
    // Which drawing `ready` hears of (on a launch task's thread): by default the one
    // opened last (LaunchTasks::lastDrawing).
    std::function<std::optional<std::filesystem::path>()> findLastDrawing;
    // Slides the screen up over half a second, then takes it off the window.
    void transitionOut(std::function<void()> completion = {});

    std::shared_ptr<platform::Label> messageLabel() const { return messageLabel_; }

private:
    void animateMessageLabel();

    std::shared_ptr<platform::Label> messageLabel_;
    bool initialized_ = false;
};

}  // namespace lumigra
