#pragma once

// What the library screens do to folders, without their dialogue: create (optionally
// ordered just before another folder), retitle, remove, hide, empty the trash, give a
// cover, move drawings in. The file work runs on the screen's file queue; the folder
// records change, the notifications go out and the completions run on the main queue.
// The alerts that ask first are FolderOperationDialogs.

#include "library/appearance/FolderSettings.h"
#include "library/disk/LibraryURL.h"
#include "platform/files/FileCoordinator.h"
#include "platform/foundation/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {
class DispatchQueue;
}

namespace lumigra::library {

enum FolderOperationOptions : std::uint64_t {
    FolderOperationCheckExisting = 0x1,  // rename: a title naming an existing folder is refused
    FolderOperationConfirm = 0x2,        // removal: ask first
    FolderOperationAllowHide = 0x400,    // removal: offer "Hide"
    FolderOperationAllowDelete = 0x800,  // removal: offer "Delete" (delete at once without Confirm)
};

enum class FolderRemovalResult {
    Deleted = 0,    // its drawings went to the trash and the folder is gone
    Kept = 1,       // its drawings went to the trash; placeholders not downloaded yet keep it
    Cancelled = 2,  // nothing was done
    Hide = 3,       // the user chose to hide it (the caller hides it)
    Failed = 4,     // some drawings could not go to the trash: the folder keeps them
    KeptWithFiles = 5,  // its drawings went to the trash; files that are not drawings keep it
};

enum class FolderRenameResult {
    Done = 0,              // with the folder's path afterwards
    MissingArguments = 1,  // no folder or no queue
    NameTaken = 2,         // another folder has that title (with FolderOperationCheckExisting)
    Unchanged = 3,         // nothing usable in the text, or the same title
    Failed = 4,            // the screen went away, or the folder could not be renamed
};

class FolderOperations {
public:
    using Presenter = std::shared_ptr<platform::FilePresenter>;

    FolderOperations(std::shared_ptr<platform::DispatchQueue> fileQueue, std::string sourceIdentifier,
                     Presenter presenter = nullptr);

    const std::string& sourceIdentifier() const { return sourceIdentifier_; }
    const std::shared_ptr<platform::DispatchQueue>& fileQueue() const { return fileQueue_; }

    // What a retitle would do with the typed text, decided on the title the folder would
    // really get (only letters, digits, "_" and spaces kept), not the raw text.
    struct RenamePlan {
        std::optional<FolderRenameResult> refusal;  // set when nothing is to be done
        std::string title;                          // the cleaned title
    };
    static RenamePlan planRename(const Path& folder, const std::string& text, std::uint64_t options);
    void renameFolder(const Path& folder, const std::string& text, std::uint64_t options,
                      std::function<void(FolderRenameResult, std::optional<Path>)> completion);

    // The drawings go to the trash, then the folder; its record goes and
    // "FolderDidDeletedNotification" tells the other screens.
    void removeFolder(const Path& folder, std::function<void(FolderRemovalResult)> completion);

    // The folder with its default cover (and its ".hidden" marker unless new folders are
    // shared). The completion gets nullptr, or the error to show when no folder is there
    // afterwards; only a folder made is announced.
    void createFolder(const Path& folder, std::function<void(platform::ErrorPtr)> completion);
    // The next free folder; with `before`, ordered just before that folder. Answers its path.
    Path createNewFolder(const std::optional<Path>& before, std::function<void(platform::ErrorPtr)> completion);

    // Hidden on this machine (its record), or shown again.
    void setFolderHidden(const Path& folder, bool hidden);

    // Deletes every drawing in the trash; the error "Trash Folder" when it is empty.
    void emptyTrash(std::function<void(platform::ErrorPtr)> completion);

    // Gives the folder the background of `background` (its cover model stays).
    void setFolderBackground(const Path& folder, const FolderSettings& background, std::function<void()> completion);

    // Moves drawings into a folder; the completion gets their new paths.
    void moveDrawings(const std::vector<Path>& drawings, const Path& folder,
                      std::function<void(std::vector<Path>)> completion);

private:
    std::shared_ptr<platform::DispatchQueue> fileQueue_;
    std::string sourceIdentifier_;
    Presenter presenter_;
};

}  // namespace lumigra::library
