#pragma once

// The cloud settings screen bound to one boolean preference: a switch that turns the
// preference on or off and a Done button. After the screen has disappeared it calls the
// enable handler when the preference ended up on and the disable handler otherwise.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/SimpleControls.h"

#include <functional>
#include <string>

namespace lumigra {

class CloudSettingsViewController : public platform::ViewController {
public:
    static std::shared_ptr<CloudSettingsViewController> cloudSettingsViewControllerWithPreferenceIdentifier(
        const std::string& preferenceIdentifier);
    std::string className() const override { return "CloudSettingsViewController"; }

    const std::string& preferenceIdentifier() const { return preferenceIdentifier_; }
    void setDisableHandler(std::function<void()> handler) { disableHandler_ = std::move(handler); }
    void setEnableHandler(std::function<void()> handler) { enableHandler_ = std::move(handler); }

    std::shared_ptr<platform::Switch> preferenceSwitch;
    std::shared_ptr<platform::Button> doneButton;

    void loadView() override;
    void viewDidDisappear(bool animated) override;

protected:
    explicit CloudSettingsViewController(std::string preferenceIdentifier);
    friend class platform::ViewController;

private:
    std::string preferenceIdentifier_;
    std::function<void()> disableHandler_, enableHandler_;
};

}  // namespace lumigra
