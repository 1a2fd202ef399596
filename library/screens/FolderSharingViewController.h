#pragma once

// The small panel shown from a folder cover's cloud button: one switch saying whether
// the folder is shared with the user's other machines (no ".hidden" marker) or kept on
// this one. Another machine's folder can only be changed there: its panel says whose it
// is and has no switch. The same panel serves the preference "icloud-share-folders"
// (whether new folders are shared). The enable or disable handler runs after each change.

#include "library/disk/LibraryURL.h"
#include "platform/files/FileCoordinator.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/SimpleControls.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra::library {

class FolderSharingViewController : public platform::ViewController {
public:
    static std::shared_ptr<FolderSharingViewController> panelForFolder(
        const Path& folder, std::shared_ptr<platform::FilePresenter> presenter = nullptr);
    static std::shared_ptr<FolderSharingViewController> panelForShareFoldersPreference();
    // Whether a folder's sharing can be set: the library lives in the synced folder.
    static bool isAvailable();
    // The folder's panel over `from`, centred, closed by a tap outside; `changed` runs
    // after each change of the switch.
    static std::shared_ptr<FolderSharingViewController> presentForFolder(platform::ViewController& from, const Path& folder,
                                                                         std::shared_ptr<platform::FilePresenter> presenter,
                                                                         std::function<void()> changed = {});
    std::string className() const override { return "FolderSharingViewController"; }

    const std::optional<Path>& folderURL() const { return folder_; }
    void setEnableHandler(std::function<void()> handler) { enableHandler_ = std::move(handler); }
    void setDisableHandler(std::function<void()> handler) { disableHandler_ = std::move(handler); }

    std::shared_ptr<platform::Label> titleLabel, messageLabel;
    std::shared_ptr<platform::Switch> control;  // nullptr for another machine's folder

    void loadView() override;
    // The switch's action.
    void changeValue(bool on);

protected:
    FolderSharingViewController(std::optional<Path> folder, std::shared_ptr<platform::FilePresenter> presenter);
    friend class platform::ViewController;

private:
    bool isShared() const;
    void updateTitle(bool on);

    std::optional<Path> folder_;
    std::shared_ptr<platform::FilePresenter> presenter_;
    std::function<void()> enableHandler_, disableHandler_;
};

}  // namespace lumigra::library
