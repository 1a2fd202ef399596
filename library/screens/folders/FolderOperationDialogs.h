#pragma once

// The dialogue of the folder actions shared by the folders screen and the sidebar: the
// alert that confirms a removal (offering Cancel, Hide and Delete as the options say),
// the alert that asks for a new title, and errors shown as alerts. Each ends in the
// completion with the result; a cancelled rename never calls it.

#include "library/screens/folders/FolderOperations.h"
#include "platform/view/controllers/ViewController.h"

#include <functional>
#include <memory>

namespace lumigra::platform {
class AlertController;
}

namespace lumigra::library {

class FolderOperationDialogs {
public:
    // The removal alert for these options, or nullptr when none is shown (the removal
    // then runs at once with AllowDelete, else is cancelled).
    static std::shared_ptr<platform::AlertController> removalAlert(const Path& folder, std::uint64_t options,
                                                                   std::function<void(FolderRemovalResult)> completion,
                                                                   std::function<void()> deleteFolder);
    static void removeFolder(platform::ViewController& screen, FolderOperations& operations, const Path& folder,
                             std::uint64_t options, std::function<void(FolderRemovalResult)> completion);
    static void renameFolder(platform::ViewController& screen, FolderOperations& operations, const Path& folder,
                             std::uint64_t options, std::function<void(FolderRenameResult, std::optional<Path>)> completion);
    // Asks for the title of a new folder ("Lumigra" to start with).
    static void askNewFolderTitle(platform::ViewController& screen, std::function<void(const std::string&)> completion);
    static void presentError(platform::ViewController& screen, const platform::ErrorPtr& error);
    static void presentMessage(platform::ViewController& screen, const std::string& title, const std::string& message);
};

}  // namespace lumigra::library
