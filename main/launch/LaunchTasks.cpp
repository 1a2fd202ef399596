#include "main/launch/LaunchTasks.h"

#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "library/budget/StorageMetric.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/disk/LibraryURL.h"
#include "library/operations/LibraryFileOperations.h"
#include "library/sync/LibraryCloudMove.h"
#include "library/sync/SyncedFolder.h"
#include "app/preferences/UserDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"

#include <QDateTime>

namespace lumigra {

namespace fs = std::filesystem;
using library::LibraryFileOperations;
using library::LibraryLayout;

namespace {
// Whether `path` lies inside `folder`, component by component.
bool isInside(const fs::path& path, const fs::path& folder) {
    const auto inner = fs::weakly_canonical(path), outer = fs::weakly_canonical(folder);
    auto a = inner.begin();
    for (auto b = outer.begin(); b != outer.end(); ++a, ++b)
        if (a == inner.end() || *a != *b) return false;
    return a != inner.end();
}
}  // namespace

void LaunchTasks::finishInterruptedMoves() {
    std::vector<fs::path> roots{LibraryLayout::localDocumentsDirectory()};
    if (const auto used = LibraryLayout::documentsDirectory(); !library::isEqualToURL(used, roots.front()))
        roots.push_back(used);
    for (const auto& documents : roots) {
        // A folder moved between the documents folders leaves its hidden copy or source
        // beside the folders; a drawing moved between folders (the trash too), inside them.
        LibraryFileOperations::sweepLeftovers(documents);
        for (const auto& entry : LibraryLayout::contentsOfDirectory(documents)) {
            std::error_code error;
            if (entry.filename().string().starts_with(".") || filePredicate(entry) || !fs::is_directory(entry, error))
                continue;
            LibraryFileOperations::sweepLeftovers(entry);
        }
    }
}

void LaunchTasks::moveOrphanFiles(const fs::path& documents) {
    std::vector<fs::path> orphans;
    for (const auto& entry : LibraryLayout::contentsOfDirectory(documents))
        if (filePredicate(entry)) orphans.push_back(entry);
    if (orphans.empty()) return;
    const auto folder = LibraryLayout::nextFolderURL();
    LibraryFileOperations::createFolder(folder, nullptr);
    LibraryFileOperations::moveFiles(orphans, folder, nullptr);
}

void LaunchTasks::prepareRootDirectory(const std::function<CloudAccess()>& checkCloudAvailability) {
    using library::SyncedFolder;
    bool available = LibraryLayout::isCloudAvailable(true);
    const bool cloudFolders = available && !LibraryLayout::userFolders(LibraryLayout::cloudDocumentsDirectory()).empty();
    const bool localFolders = !LibraryLayout::userFolders(LibraryLayout::localDocumentsDirectory()).empty();
    const bool suggested = cloudFolders || (available && !localFolders);
    const auto key = formattedKey(library::kCloudSyncPreference);
    if (!platform::UserDefaults::standard().objectForKey(key)) SyncedFolder::setSyncEnabled(suggested);
    if (SyncedFolder::isSyncEnabled()) {
        // The answer alone is not trusted: the folder itself must be there before
        // anything moves into it.
        while (!available && checkCloudAvailability) {
            const auto answer = checkCloudAvailability();
            if (answer == CloudAccess::unanswered) return;
            if (answer == CloudAccess::declined) {
                platform::logWarning("Error while establishing iCloud access: the user continued without it");
                SyncedFolder::setSyncEnabled(false);
                return;
            }
            available = LibraryLayout::isCloudAvailable(true);
        }
        // Still unreachable without anyone to ask: the library stays on this machine.
        if (available && localFolders) library::LibraryCloudMove::moveLocalFoldersToSyncedFolder(nullptr);
    } else if (suggested) {
        SyncedFolder::setSyncEnabled(true);
    }
}

void LaunchTasks::createFirstDirectoryIfNeeded(const fs::path& documents) {
    auto folders = LibraryLayout::userFolders(documents);
    // The import folder holds what comes in from other programs: a library holding only
    // it still gets a first folder of its own to draw in.
    std::erase_if(folders, [](const fs::path& folder) { return library::isEqualToURL(folder, LibraryLayout::importURL()); });
    if (!folders.empty()) return;
    LibraryFileOperations::createFolder(LibraryLayout::urlWithFolderName(library::kDefaultFolderName), nullptr);
}

std::chrono::system_clock::time_point LaunchTasks::calendarDaysBefore(std::chrono::system_clock::time_point now,
                                                                      int days) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds).addDays(-days);
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

void LaunchTasks::deleteOldTrashFiles(std::chrono::system_clock::time_point now) {
    LibraryFileOperations::emptyTrash(calendarDaysBefore(now, kTrashLifetimeDays), nullptr);
}

void LaunchTasks::deleteTemporaryFiles() {
    // Only the app's own temporary folder: never a folder the system or the user shares.
    const fs::path folder = platform::AppPaths::temporaryDirectory();
    for (const auto& entry : LibraryLayout::contentsOfDirectory(folder)) {
        bool refused = false;
        library::StorageMetric::currentMetric().performWriteOperation(
            library::StorageMetric::kFileSize, entry, 0, [&](const std::optional<library::Path>& admitted) {
                if (!admitted) {
                    refused = fs::exists(entry);
                    return;
                }
                std::error_code error;
                fs::remove_all(entry, error);
                if (error) platform::logWarning("Error while deleting file at path: " + entry.string() + "; " + error.message());
            });
        if (refused) {
            platform::logWarning("Disk writes limit reached");
            return;
        }
    }
}

namespace {
// A remembered drawing that may come back: still there, in the library, not temporary.
std::optional<fs::path> reopenable(const std::optional<fs::path>& last);
}  // namespace

std::optional<fs::path> LaunchTasks::lastDrawing() { return reopenable(Document::lastOpenedDocumentURL()); }

std::optional<fs::path> LaunchTasks::lastWorkingDrawing() {
    const auto bookmark = CanvasViewController::lastWorkingDocumentURLBookmarkData();
    CanvasViewController::setLastWorkingDocumentURL(std::nullopt);
    if (!bookmark || bookmark->empty()) return std::nullopt;
    return reopenable(fs::path(*bookmark));
}

namespace {
std::optional<fs::path> reopenable(const std::optional<fs::path>& last) {
    if (!last || !library::itemExists(*last)) return std::nullopt;
    if (isInside(*last, platform::AppPaths::temporaryDirectory())) {
        platform::logInfo("Trying to open a temporary file: abort");
        return std::nullopt;
    }
    // A drawing kept elsewhere (opened from the command line, say) is the user's own
    // file: a launch does not reopen it behind their back.
    if (!isInside(*last, LibraryLayout::localDocumentsDirectory()) && !isInside(*last, LibraryLayout::documentsDirectory()))
        return std::nullopt;
    return last;
}

}  // namespace

}  // namespace lumigra
