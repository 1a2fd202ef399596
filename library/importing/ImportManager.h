#pragma once

// Turns every picture or PSD that arrives in this machine's import folder
// ("<device>|Import", a library folder like the others: a folder the user names "Import")
// into a drawing.
// The folder is watched through inotify; each file is opened as a document without
// showing it and closed again, which writes the converted drawing beside it, in the same
// folder. The picture itself is kept: it moves into the import folder's "Imported"
// folder, out of the watch, so it is never imported twice. A file that cannot be read
// is logged, reported to `didFail` and left where it is; it is tried again only once it
// changes (a copy still being written fails first and succeeds when it is complete).
// Files are imported one at a time on the main queue.

#include "library/disk/LibraryURL.h"
#include "platform/foundation/Error.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace lumigra::library {

class DirectoryWatcher;

class ImportManager {
public:
    static ImportManager& sharedManager();
    ImportManager();
    ~ImportManager();
    ImportManager(const ImportManager&) = delete;
    ImportManager& operator=(const ImportManager&) = delete;

    // Starts watching and imports what is already there. A missing folder is not made:
    // the folder around it is watched until it appears. Nothing when already watching.
    void resume();
    // Stops watching; an import under way still finishes. Forgets the failed files.
    void pause();
    bool isWatching() const;

    // The watched folder: the library's import folder unless a test sets another.
    Path importFolder() const;
    void setImportFolder(std::optional<Path> folder) { folderOverride_ = std::move(folder); }
    // Where imported pictures are kept: "Imported" inside the import folder.
    Path keptFolder() const;

    // Reported on the main queue: the picture (now in the kept folder) and its drawing;
    // or the file that failed, with why.
    std::function<void(const Path& picture, const Path& drawing)> didImport;
    std::function<void(const Path& file, const platform::ErrorPtr& error)> didFail;

    // Looks at the folder now and imports the next file that waits (what the watch runs).
    void handleFolderContents();
    bool isImporting() const { return importing_; }

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(const Path& file);
    std::optional<Path> nextWaitingFile() const;
    void importFile(const Path& file);
    // Watches the import folder, or the folder it is to appear in while it is missing.
    void watch();
    void rewatch();
    void finish(const Path& file, const std::optional<Path>& drawing, platform::ErrorPtr error);

    std::unique_ptr<DirectoryWatcher> watcher_;
    std::optional<Path> folderOverride_;
    // Files whose import failed, with their size and date then: skipped until they change.
    std::map<Path, Stamp> failed_;
    bool importing_ = false;
    // Ends with the manager, so a late watch event or document answer does nothing.
    std::shared_ptr<ImportManager*> alive_;
};

}  // namespace lumigra::library
