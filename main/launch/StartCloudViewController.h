#pragma once

// Turning the synced folder on moves the library there while the app stands still: the
// window shows a still picture of itself under a "Please wait" alert while, off the main
// thread, every folder of this machine moves from the local documents folder into the
// synced one and the drawing worked on last is followed to its new place. `finished`
// then learns which drawing to reopen, and `transitionOut` fades the picture away over
// the screens rebuilt on the moved library.

#include "platform/view/controllers/ViewController.h"

#include <QImage>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace lumigra {

namespace platform {
class AlertController;
class Window;
}  // namespace platform

class StartCloudViewController : public platform::ViewController {
public:
    using Finished = std::function<void(std::optional<std::filesystem::path> lastDrawing)>;

    // Takes the picture of the window now, before anything changes on it.
    static std::shared_ptr<StartCloudViewController> startCloudViewController(const std::shared_ptr<platform::Window>& window);
    std::string className() const override { return "StartCloudViewController"; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

    // Moves the library on a queue of its own, then takes the alert away and calls
    // `finished` on the main thread with the drawing to reopen (when it still exists).
    void moveLibrary(Finished finished);
    // Fades the picture away over what the window shows now, then takes it off.
    void transitionOut(std::function<void()> completion = {});

    // The move itself: nothing unless syncing is on and the synced folder is there. The
    // drawing opened last follows its folder; it is returned when it still exists.
    static std::optional<std::filesystem::path> moveLocalFilesToCloud();

    const std::shared_ptr<platform::AlertController>& alertController() const { return alert_; }

protected:
    StartCloudViewController() = default;
    friend class platform::ViewController;

private:
    // Takes the alert away (once it has finished coming in), then runs `then`.
    void dismissAlertThen(std::function<void()> then);

    QImage picture_;
    std::weak_ptr<platform::Window> window_;
    std::shared_ptr<platform::AlertController> alert_;
    bool alertShown_ = false, alertArriving_ = false, moved_ = false;
    std::function<void()> afterAlertArrived_;
};

}  // namespace lumigra
