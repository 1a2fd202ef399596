#pragma once

// The settings screen: a title bar with a close button and tabs for the general,
// stylus and smoothing settings, each a preferences screen shown as the child below.
// Opened from the canvas's menu and Ctrl+, (`presentSettings`) or embedded by the
// library's sidebar (`makeSettingsScreen`).

#include "platform/view/controllers/ViewController.h"

#include <memory>

namespace lumigra {

class PreferencesViewController;
namespace platform {
class SegmentedControl;
class Label;
class Button;
}  // namespace platform

class SettingsViewController : public platform::ViewController {
public:
    std::string className() const override { return "SettingsViewController"; }
    static std::shared_ptr<SettingsViewController> settingsViewController();

    enum Tab { General = 0, Stylus = 1, Smoothing = 2 };
    void showTab(int tab);
    int currentTab() const { return tab_; }
    const std::shared_ptr<PreferencesViewController>& currentPreferences() const { return child_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    // Centred over the window with the window dimmed behind. Run once at launch.
    static void registerPresentation();

private:
    void rebuildTexts();
    int tab_ = General;
    std::shared_ptr<PreferencesViewController> child_;
    std::shared_ptr<platform::SegmentedControl> tabs_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Button> close_;
};

// The settings screen on its own, for a container (the library's sidebar) to embed.
std::shared_ptr<platform::ViewController> makeSettingsScreen();
// Presents the settings screen over `from` (the canvas's menu and Ctrl+,).
void presentSettings(platform::ViewController& from);

}  // namespace lumigra
