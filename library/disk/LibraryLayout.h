#pragma once

// The library as it lies on disk. Every library folder lies directly in the documents
// folder: the synced folder while syncing is on and the provider has one, else the
// local documents folder (<data>/Drawings, under LUMIGRA_HOME in tests). Beside the
// user's folders lie this machine's reserved folders ("<device>|Trash",
// "<device>|Activities"); the logs folder stays local. The import folder
// ("<device>|Import") is a library folder like the user's. A folder holds
// drawings, a ".hidden" marker when it is kept from other machines, and its appearance
// file (".folder…png").

#include "library/disk/LibraryURL.h"
#include "platform/files/FileCoordinator.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra::library {

class LibraryLayout {
public:
    // Folders.
    static Path localDocumentsDirectory();
    // The synced folder, or the local one when syncing has no folder.
    static Path cloudDocumentsDirectory(bool retry = false);
    static bool isCloudAvailable(bool retry = false);
    static Path documentsDirectory();
    static Path logsURL();
    static Path trashURL();
    static Path activitiesURL();
    static Path importURL();
    // "<device>|Lumigra" in the documents folder, or its next free numbered name.
    static Path nextFolderURL();
    static Path urlWithFolderName(const std::string& title);
    // The path while nothing is there, else its next free numbered name; nullopt after
    // 25 taken names.
    static std::optional<Path> nextAvailableURL(const Path& path);

    // Listing: every entry directly inside, hidden ones included; empty when unreadable.
    static std::vector<Path> contentsOfDirectory(const Path& folder);
    // A library folder: not the logs folder, no reserved title, no leading ".", a folder
    // and not a drawing package; then `accept` (given the path and the owner) decides.
    static bool isLibraryFolder(const Path& path, const std::function<bool(const Path&, const std::string&)>& accept = {});
    static bool isOwnedLibraryFolder(const Path& path);
    // The library folders of a documents folder (all, or this machine's only), sorted.
    static std::vector<Path> userFolders(const Path& documents);
    static std::vector<Path> ownerFolders(const Path& documents);
    static std::vector<Path> userFoldersExcluding(const Path& excluded);
    // This machine's folders first, then the newest, then by name in numeric order.
    static void sortFolders(std::vector<Path>& folders);

    // Markers.
    static bool isEmptyFolder(const Path& folder);
    static bool isHiddenFolder(const Path& folder);
    // Creates or removes the ".hidden" marker, coordinated; failures are logged.
    static void setFolderHidden(const Path& folder, bool hidden,
                                const std::shared_ptr<platform::FilePresenter>& presenter = nullptr);
    static bool isHiddenURL(const Path& path);
    // Another machine's folder that holds the marker: that machine keeps it to itself,
    // so this machine's screens leave it out (this machine's own stay, marker or not).
    static bool isKeptByAnotherMachine(const Path& folder);
    // An appearance file or its placeholder.
    static bool isFolderSettingsURL(const Path& path);
    // The folder's appearance file, else folder/".folder.png"; nullopt when unreadable.
    static std::optional<Path> settingsURLOfFolder(const Path& folder);
};

}  // namespace lumigra::library
