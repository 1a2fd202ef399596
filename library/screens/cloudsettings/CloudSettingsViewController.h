#pragma once

// The cloud settings, all built around one switch:
// - the full screen of one preference ("icloud-sync": syncing the whole library), centred
//   over a dimmed window; whenever it goes away the caller hears whether the preference
//   ended up on;
// - a panel for the preference "icloud-share-folders" (whether new folders are shared);
// - a panel for one folder, shown from a folder cover's cloud button: whether the folder
//   is shared with the user's other machines (no ".hidden" marker) or kept on this one.
//   Another machine's folder can only be changed there: its panel says whose it is and
//   has no switch.
// Panels run their enable or disable handler after each change of the switch.

#include "library/disk/LibraryURL.h"
#include "platform/files/FileCoordinator.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

enum class CloudSettingsStyle { Full = 0, Panel = 1 };

class CloudSettingsViewController : public platform::ViewController {
public:
    static std::shared_ptr<CloudSettingsViewController> cloudSettingsViewControllerWithPreferenceIdentifier(
        const std::string& preferenceIdentifier);
    static std::shared_ptr<CloudSettingsViewController> cloudSettingsPanelViewControllerForShareFoldersPreference();
    static std::shared_ptr<CloudSettingsViewController> cloudSettingsPanelViewControllerWithFolderURL(
        const Path& folder, std::shared_ptr<platform::FilePresenter> presenter = nullptr);

    // Whether a folder's sharing can be set: the library lives in the synced folder.
    static bool isFolderSharingAvailable();
    // The folder's panel over `from`, centred, closed by a tap outside; `changed` runs
    // after each change of the switch.
    static std::shared_ptr<CloudSettingsViewController> presentPanelForFolder(
        platform::ViewController& from, const Path& folder, std::shared_ptr<platform::FilePresenter> presenter,
        std::function<void()> changed = {});
    // Makes the toolkit's cloud entry show the full screen, centred over a dimmed window.
    static void install();

    std::string className() const override { return "CloudSettingsViewController"; }

    CloudSettingsStyle style() const { return style_; }
    const std::optional<std::string>& preferenceIdentifier() const { return preference_; }
    const std::optional<Path>& folderURL() const { return folder_; }
    void setEnableHandler(std::function<void()> handler) { enableHandler_ = std::move(handler); }
    void setDisableHandler(std::function<void()> handler) { disableHandler_ = std::move(handler); }

    std::shared_ptr<platform::Label> titleLabel, messageLabel;
    std::shared_ptr<platform::Switch> control;  // nullptr for another machine's folder
    // The full screen's buttons: turn the preference on or off and close.
    std::shared_ptr<platform::Button> enableButton, disableButton;

    void loadView() override;
    void viewDidDisappear(bool animated) override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    // The switch's action.
    void changeValue(bool on);
    // The full screen's buttons.
    void enable();
    void disable();

protected:
    CloudSettingsViewController(CloudSettingsStyle style, std::optional<std::string> preference, std::optional<Path> folder,
                                std::shared_ptr<platform::FilePresenter> presenter);
    friend class platform::ViewController;

private:
    bool isOn() const;
    void updateTitle(bool on);
    void makeSwitch();
    void loadFullScene(platform::View& root);
    void loadPanel(platform::View& root);
    void setAndClose(bool on);

    CloudSettingsStyle style_;
    std::optional<std::string> preference_;
    std::optional<Path> folder_;
    std::shared_ptr<platform::FilePresenter> presenter_;
    std::function<void()> enableHandler_, disableHandler_;
};

}  // namespace lumigra::library
