#pragma once

// The settings screen: a title bar with a close button and tabs for the general
// settings, the stylus page (its cards over the stylus settings), the smoothing settings
// and the info list (links, credits, the project's site), each shown as the child below.
// The info list's General and Stylus rows switch to those tabs.
// Opened from the canvas's menu and Ctrl+, (`presentSettings`) or embedded by the
// library's sidebar (`makeSettingsScreen`).

#include "platform/view/controllers/ViewController.h"

#include <memory>
#include <optional>
#include <string>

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

    enum Tab { General = 0, Stylus = 1, Smoothing = 2, Info = 3 };
    // The tab that shows an info subpanel: "preferences" General, "stylus" Stylus.
    static std::optional<Tab> tabForSubpanel(const std::string& subpanel);
    void showTab(int tab);
    // The tab shown first (before the view loads).
    void setInitialTab(Tab tab) { initialTab_ = tab; }
    int currentTab() const { return tab_; }
    const std::shared_ptr<platform::ViewController>& currentChild() const { return child_; }
    // The preferences screen shown (on the stylus tab, the one under the cards), if any.
    std::shared_ptr<PreferencesViewController> currentPreferences() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    // Centred over the window with the window dimmed behind, as are the app icon
    // chooser and the credits it opens. Run once at launch.
    static void registerPresentation();

private:
    void rebuildTexts();
    int tab_ = General;
    int initialTab_ = General;
    std::shared_ptr<platform::ViewController> child_;
    std::shared_ptr<platform::SegmentedControl> tabs_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Button> close_;
};

// The settings screen on its own, for a container (the library's sidebar) to embed.
std::shared_ptr<platform::ViewController> makeSettingsScreen();
// Presents the settings over `from` (the canvas's menu and Ctrl+,, the library's
// settings row), on `tab` when given; settings already shown switch to it. On a vertical
// display the settings are a stack instead (SettingsStack), opening on the info list.
void presentSettings(platform::ViewController& from, std::optional<SettingsViewController::Tab> tab = std::nullopt);
// The info screens opened on a subpanel ("preferences", "stylus"; none or another: the
// info list alone): on a wide display as panels from the leading edge (InfoPanelStack),
// or, when the tabbed settings are up, their tab; on a vertical display the subpanel's
// screen alone is pushed onto `from`'s stack (or a stack of its own).
void presentSettingsWithSubpanel(platform::ViewController& from, const std::optional<std::string>& subpanel);

}  // namespace lumigra
