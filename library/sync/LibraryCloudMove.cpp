/*
 * Moves the local owner folders one by one into the cloud documents directory, and after each
 * successful move updates the folder's record and, where needed, the last-document bookmark. The
 * bookmark's two functions can be replaced, so they sit behind a mutex and are copied out before
 * use. The rest fills the shared CloudServices hooks with lambdas that ask LibraryLayout and
 * SyncedFolder when they are called.
 */
#include "library/sync/LibraryCloudMove.h"

#include "app/preferences/UserDefaultsKeys.h"
#include "canvas/screen/CanvasViewController.h"
#include "library/disk/LibraryLayout.h"
#include "library/records/FolderInfo.h"
#include "library/screens/cloudsettings/CloudSettingsViewController.h"
#include "library/sync/SyncedFolder.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/screens/cloud/CloudServices.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include <mutex>

namespace lumigra::library {

namespace {

std::mutex& lastDocumentMutex() {
    static std::mutex m;
    return m;
}
LibraryCloudMove::LastDocument& lastDocument() {
    static LibraryCloudMove::LastDocument bookmark;
    return bookmark;
}

// Each missing function gets its canvas default on the copy, so the stored bookmark stays as it
// was set. The lock ends on return, so the callbacks run without it and may themselves call
// setLastDocument.
LibraryCloudMove::LastDocument currentLastDocument() {
    std::lock_guard lock(lastDocumentMutex());
    auto bookmark = lastDocument();
    if (!bookmark.read) bookmark.read = [] { return CanvasViewController::lastWorkingDocumentURL(); };
    if (!bookmark.write) bookmark.write = [](const Path& url) { CanvasViewController::setLastWorkingDocumentURL(url); };
    return bookmark;
}

}  // namespace

std::optional<Path> LibraryCloudMove::relocated(const Path& item, const Path& folder, const Path& moved) {
    // Component by component: "/a/b" does not contain "/a/bc".
    const Path inner(standardizedPath(item)), outer(standardizedPath(folder));
    auto o = outer.begin();
    auto i = inner.begin();
    // With folder "/a/b" and moved "/s/b", the item "/a/b/c/d" leaves "c/d" after this loop and
    // becomes "/s/b/c/d". An item equal to the folder has nothing left and becomes `moved` itself.
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return std::nullopt;
    Path result = moved;
    for (; i != inner.end(); ++i) result /= *i;
    return result;
}

void LibraryCloudMove::setLastDocument(LastDocument bookmark) {
    std::lock_guard lock(lastDocumentMutex());
    lastDocument() = std::move(bookmark);
}

std::vector<FolderMove> LibraryCloudMove::moveLocalFoldersToSyncedFolder(const Presenter& presenter) {
    std::vector<FolderMove> moves;
    const Path target = LibraryLayout::cloudDocumentsDirectory(true);
    // When both directories are the same there is nowhere to move to; going on would move folders
    // onto themselves.
    if (isEqualToURL(target, LibraryLayout::localDocumentsDirectory())) return moves;
    const auto bookmark = currentLastDocument();
    // Read once before anything moves, because relocated() compares it with the folders' old
    // paths.
    const auto last = bookmark.read();
    for (const auto& folder : LibraryLayout::ownerFolders(LibraryLayout::localDocumentsDirectory())) {
        auto moved = LibraryFileOperations::moveFolder(folder, target, presenter);
        if (!moved) {
            platform::logWarning("Folder " + folder.string() + " stays on this machine: it could not be moved");
        } else {
            FolderInfo::updateURL(*moved, folder);
            if (last)
                if (auto now = relocated(*last, folder, *moved)) bookmark.write(*now);
        }
        // Failures are listed too, with an empty `to`, and do not stop the remaining folders.
        moves.push_back({folder, moved});
    }
    return moves;
}

void LibraryCloudMove::installCloudServices() {
    auto& services = CloudServices::shared();
    services.isICloudAvailable = [] { return LibraryLayout::isCloudAvailable(); };
    services.checkICloudAvailability = [](bool retry) { return LibraryLayout::isCloudAvailable(retry); };
    services.preferenceValue = [](const std::string& preference) { return SyncedFolder::preference(preference); };
    services.setPreferenceValue = [](const std::string& preference, bool value) {
        SyncedFolder::setPreference(preference, value);
    };
    // The synced folder where it should be, or as much of its path as is there (a
    // network share not mounted leaves its mount point), in the file manager.
    services.openFilesApplication = [] {
        const auto configured =
            platform::UserDefaults::standard().stringForKey(formattedKey(kCloudFolderKey)).value_or("");
        std::filesystem::path folder = configured.empty() ? std::filesystem::path(QDir::homePath().toStdString())
                                                          : std::filesystem::path(configured);
        std::error_code error;
        // With "/mnt/share/Art" configured and only "/mnt" present, this climbs two steps and
        // opens "/mnt". The root is its own parent, which ends the climb there. The error code
        // keeps an unreadable path from throwing; it counts as no directory.
        while (folder.has_parent_path() && folder != folder.parent_path() && !std::filesystem::is_directory(folder, error))
            folder = folder.parent_path();
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder.string())));
    };
    CloudSettingsViewController::install();
}

}  // namespace lumigra::library
