#pragma once

// The lower half of the stylus page for a pen that needs setting up on the desktop
// before it draws with pressure: what to connect and where the desktop shows it, for a
// tablet pen of the Wacom family ("Wacom Pairing") and for a touch-screen stylus
// ("Adonit Pairing").

#include "platform/view/controllers/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra {

namespace platform {
class Label;
}

class StylusPairingViewController : public platform::ViewController {
public:
    std::string className() const override { return "StylusPairingViewController"; }
    static std::shared_ptr<StylusPairingViewController> adonitPairingViewController();
    static std::shared_ptr<StylusPairingViewController> wacomPairingViewController();

    const std::string& sceneName() const { return scene_; }
    const std::vector<std::string>& steps() const { return steps_; }

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    std::string scene_, heading_;
    std::vector<std::string> steps_;
    std::vector<std::shared_ptr<platform::Label>> labels_;
};

}  // namespace lumigra
