#pragma once

// Turning syncing on moves this machine's local folders into the synced folder, each on
// its own (a folder that cannot move stays local and is reported), carries each folder's
// record along and re-points the last drawing the user worked on, but only when its
// folder really arrived: a failed move leaves the pointer on the drawing where it is.
// Also fills in what the toolkit's cloud entry asks of the library (CloudServices).

#include "library/operations/LibraryFileOperations.h"

#include <functional>
#include <optional>
#include <vector>

namespace lumigra::library {

struct FolderMove {
    Path from;
    std::optional<Path> to;  // nullopt: it stayed
};

class LibraryCloudMove {
public:
    // Where the last drawing worked on is remembered (the canvas screen's bookmark
    // unless replaced).
    struct LastDocument {
        std::function<std::optional<Path>()> read;
        std::function<void(const Path&)> write;
    };
    static void setLastDocument(LastDocument lastDocument);

    // Where `item` is once `folder` moved to `moved`, when it lay inside it.
    static std::optional<Path> relocated(const Path& item, const Path& folder, const Path& moved);

    // Moves every local folder of this machine into the synced folder.
    static std::vector<FolderMove> moveLocalFoldersToSyncedFolder(const Presenter& presenter);

    // Installs the library's answers in CloudServices: availability, its retry, the
    // cloud preferences and their settings screen.
    static void installCloudServices();
};

}  // namespace lumigra::library
