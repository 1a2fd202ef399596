/*
 * Decides where the library's folders live and which directory entries count as library folders.
 * Locations start from documentsDirectory, which picks the synced or the local root at each call,
 * so a path kept from earlier may belong to the other root. Listings read a directory, filter it
 * through isLibraryFolder and order it with sortFolders. A folder's state is kept in the folder
 * itself, as a hidden marker and an appearance file, and is read from disk on each question.
 */
#include "library/disk/LibraryLayout.h"

#include "library/disk/LibraryNames.h"
#include "library/sync/SyncedFolder.h"
#include "platform/files/FileCoordinator.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"

#include <algorithm>

namespace lumigra::library {

namespace fs = std::filesystem;

namespace {

// The owner test runs last, inside isLibraryFolder, so both kinds of listing share the same rules
// on names and directories.
std::vector<Path> foldersOf(const Path& documents, bool ownedOnly) {
    std::vector<Path> folders;
    for (auto& entry : LibraryLayout::contentsOfDirectory(documents))
        if (LibraryLayout::isLibraryFolder(entry, [&](const Path&, const std::string& owner) {
                return !ownedOnly || isOwner(owner);
            }))
            folders.push_back(std::move(entry));
    LibraryLayout::sortFolders(folders);
    return folders;
}

}  // namespace

Path LibraryLayout::localDocumentsDirectory() { return Path(platform::AppPaths::dataDirectory()) / "Drawings"; }

// Falls back to the local folder when the provider has none, so callers get a path either way.
// isCloudAvailable relies on this: equal paths mean no synced folder.
Path LibraryLayout::cloudDocumentsDirectory(bool retry) {
    if (auto synced = SyncedFolder::provider()->documentsDirectory(retry)) return *synced;
    return localDocumentsDirectory();
}

bool LibraryLayout::isCloudAvailable(bool retry) {
    return !isEqualToURL(cloudDocumentsDirectory(retry), localDocumentsDirectory());
}

Path LibraryLayout::documentsDirectory() {
    return SyncedFolder::isSyncEnabled() ? cloudDocumentsDirectory() : localDocumentsDirectory();
}

// Built on the local root even when sync is on, so logs stay out of the synced folder.
Path LibraryLayout::logsURL() { return localDocumentsDirectory() / kLogsFolderName; }
Path LibraryLayout::trashURL() { return documentsDirectory() / fileNameWithTitle(kTrashFolderName, deviceName()); }
Path LibraryLayout::activitiesURL() {
    return documentsDirectory() / fileNameWithTitle(kActivitiesFolderName, deviceName());
}
// Uses the synced root whenever there is one, without asking isSyncEnabled, unlike the trash and
// activities folders.
Path LibraryLayout::importURL() { return cloudDocumentsDirectory() / fileNameWithTitle(kImportFolderName, deviceName()); }

Path LibraryLayout::nextFolderURL() {
    const Path documents = documentsDirectory();
    return documents / fileNameByIncrementingVersion(fileNameWithTitle(kDefaultFolderName, deviceName()), documents);
}

Path LibraryLayout::urlWithFolderName(const std::string& title) {
    return documentsDirectory() / fileNameWithTitle(title, deviceName());
}

// Each candidate is made from the previous one, so the version keeps rising past names already
// taken. After 25 taken names it gives up with nullopt. The answer holds only at the moment of the
// test; nothing is created to reserve the name.
std::optional<Path> LibraryLayout::nextAvailableURL(const Path& path) {
    Path candidate = path;
    for (int tests = 0; tests < 25; ++tests) {
        if (!itemExists(candidate)) return candidate;
        candidate = candidate.parent_path() /
                    fileNameByIncrementingVersion(candidate.filename().string(), candidate.parent_path());
    }
    return std::nullopt;
}

std::vector<Path> LibraryLayout::contentsOfDirectory(const Path& folder) {
    std::vector<Path> entries;
    if (folder.empty()) return entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // A folder that doesn't exist yet is an ordinary empty listing and isn't logged. After other
    // errors, the entries read so far are still returned.
    if (error && error != std::errc::no_such_file_or_directory)
        platform::logWarning("Error while fetching contents of documents:\n" + error.message());
    return entries;
}

bool LibraryLayout::isLibraryFolder(const Path& path, const std::function<bool(const Path&, const std::string&)>& accept) {
    if (isEqualToURL(path, logsURL())) return false;
    const std::string name = path.filename().string();
    const auto split = splitFolderName(name);
    // The reserved names are compared with the title alone, so the owner part of a name can't hide
    // a match. The name tests come first and spare the disk lookups for entries they reject.
    if (isReservedTitle(split.title) || name.starts_with(".") || !isDirectory(path) || isPackage(path)) return false;
    return !accept || accept(path, split.owner);
}

bool LibraryLayout::isOwnedLibraryFolder(const Path& path) {
    return isLibraryFolder(path, [](const Path&, const std::string& owner) { return isOwner(owner); });
}

std::vector<Path> LibraryLayout::userFolders(const Path& documents) { return foldersOf(documents, false); }
std::vector<Path> LibraryLayout::ownerFolders(const Path& documents) { return foldersOf(documents, true); }

std::vector<Path> LibraryLayout::userFoldersExcluding(const Path& excluded) {
    auto folders = userFolders(documentsDirectory());
    std::erase_if(folders, [&](const Path& folder) { return isEqualToUbiquitousURL(excluded, folder); });
    return folders;
}

// Orders by ownership first, then newest creation date, then name. A folder whose date can't be
// read gets the clock's epoch, which places it after folders with later dates in its ownership
// group.
void LibraryLayout::sortFolders(std::vector<Path>& folders) {
    // Holds the name and date of each folder, read once before sorting. Reading dates inside the
    // comparison would repeat disk access, and a date changing midway could make the ordering
    // inconsistent.
    struct Keyed {
        Path path;
        std::string name;
        FileTime created;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(folders.size());
    for (auto& folder : folders)
        keyed.push_back({folder, folder.filename().string(), fileDate(folder, kFileCreationDate).value_or(FileTime{})});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (const int c = compareOwnership(a.name, b.name); c != 0) return c < 0;
        if (a.created != b.created) return a.created > b.created;
        return compareFileNames(a.name, b.name) < 0;
    });
    for (std::size_t i = 0; i < folders.size(); ++i) folders[i] = std::move(keyed[i].path);
}

// A missing folder counts as empty. Hidden entries count as contents, so a folder holding just its
// appearance file or its hidden marker isn't empty.
bool LibraryLayout::isEmptyFolder(const Path& folder) {
    if (!itemExists(folder)) return true;
    std::error_code error;
    return fs::directory_iterator(folder, error) == fs::directory_iterator();
}

bool LibraryLayout::isHiddenFolder(const Path& folder) { return itemExists(folder / kHiddenMarkerName); }

// Needs both a foreign owner in the name and the hidden marker; one's own hidden folder gives
// false.
bool LibraryLayout::isKeptByAnotherMachine(const Path& folder) {
    return !isOwner(splitFolderName(folder.filename().string()).owner) && isHiddenFolder(folder);
}

// Does nothing when the folder is already in the wanted state. Failures are only logged, so a
// caller that must know the outcome asks isHiddenFolder afterwards.
void LibraryLayout::setFolderHidden(const Path& folder, bool hidden,
                                    const std::shared_ptr<platform::FilePresenter>& presenter) {
    if (hidden == isHiddenFolder(folder)) return;
    const Path marker = folder / kHiddenMarkerName;
    const std::string failure = hidden ? "Error while hidding folder: " : "Error while un-hidding folder: ";
    platform::FileCoordinator coordinator(presenter);
    auto result = coordinator.coordinateWritingItemAtURL(marker, {}, [&](const Path& url) {
        std::error_code error;
        // The marker is a directory, not a file. fs::remove deletes a directory only when it is
        // empty, so a marker with something inside stays, and the error is logged.
        if (hidden) fs::create_directory(url, error);
        else fs::remove(url, error);
        if (error) platform::logWarning(failure + error.message());
    });
    if (!result) platform::logWarning(failure + result.error()->localizedDescription());
}

bool LibraryLayout::isHiddenURL(const Path& path) { return path.filename() == kHiddenMarkerName; }

// The second form is an iCloud placeholder, which adds a dot in front and ".icloud" behind:
// ".folder-color-2.png" becomes "..folder-color-2.png.icloud".
bool LibraryLayout::isFolderSettingsURL(const Path& path) {
    const std::string name = path.filename().string();
    return name.starts_with(".folder") || (name.starts_with("..folder") && path.extension() == ".icloud");
}

// nullopt means the folder couldn't be read. With no appearance file in it, the result is the
// default name, a path that doesn't exist on disk, so a caller must not take a result as proof of
// a file.
std::optional<Path> LibraryLayout::settingsURLOfFolder(const Path& folder) {
    std::error_code error;
    std::vector<Path> matches;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (isFolderSettingsURL(it->path())) matches.push_back(it->path());
    if (error) {
        platform::logWarning("Error with folder preview of URL " + folder.string() + ":\n" + error.message());
        return std::nullopt;
    }
    if (matches.empty()) return folder / ".folder.png";
    // A downloaded file before its placeholder; then by name, so every reader picks the same one.
    std::sort(matches.begin(), matches.end(), [](const Path& a, const Path& b) {
        if (isUbiquitous(a) != isUbiquitous(b)) return !isUbiquitous(a);
        return a.filename() < b.filename();
    });
    return matches.front();
}

}  // namespace lumigra::library
