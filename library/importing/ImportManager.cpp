#include "library/importing/ImportManager.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "library/disk/LibraryLayout.h"
#include "library/presenter/DirectoryWatcher.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "ui/foundation/Errors.h"

#include <algorithm>

namespace lumigra::library {

namespace fs = std::filesystem;

namespace {

// Moves a file to a free name in `folder` ("<stem> N<ext>" when the name is taken); a
// move across file systems copies and then removes the original.
std::optional<Path> moveToFreeName(const Path& file, const Path& folder, std::error_code& error) {
    fs::create_directories(folder, error);
    if (error) return std::nullopt;
    const Path target = urlByIncrementingVersion(folder / file.filename());
    fs::rename(file, target, error);
    if (error == std::errc::cross_device_link) {
        error.clear();
        if (!fs::copy_file(file, target, fs::copy_options::none, error)) return std::nullopt;
        fs::remove(file, error);
        error.clear();  // the copy is made; a leftover original is only a duplicate
    }
    if (error) return std::nullopt;
    return target;
}

}  // namespace

ImportManager& ImportManager::sharedManager() {
    static ImportManager manager;
    return manager;
}

ImportManager::ImportManager() : alive_(std::make_shared<ImportManager*>(this)) {}

ImportManager::~ImportManager() {
    watcher_.reset();
    *alive_ = nullptr;
}

Path ImportManager::importFolder() const { return folderOverride_ ? *folderOverride_ : LibraryLayout::importURL(); }

Path ImportManager::keptFolder() const { return importFolder() / "Imported"; }

bool ImportManager::isWatching() const { return watcher_ && watcher_->isWatching(); }

void ImportManager::resume() {
    if (watcher_) return;
    watch();
    handleFolderContents();
}

void ImportManager::watch() {
    const Path folder = importFolder();
    std::weak_ptr<ImportManager*> alive = alive_;
    if (isDirectory(folder)) {
        watcher_ = std::make_unique<DirectoryWatcher>(folder, [alive](std::vector<DirectoryEvent> events) {
            const bool gone = std::any_of(events.begin(), events.end(), [](const DirectoryEvent& event) {
                return event.kind == DirectoryEvent::Kind::FolderGone;
            });
            platform::DispatchQueue::main()->async([alive, gone] {
                auto manager = alive.lock();
                if (!manager || !*manager) return;
                if (gone) (*manager)->rewatch();
                (*manager)->handleFolderContents();
            });
        });
        return;
    }
    // No import folder yet: it is a library folder like any other, made by the user (a
    // folder named "Import"), and its absence adds none to the library. The folder it
    // will be made in is watched for it.
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    watcher_ = std::make_unique<DirectoryWatcher>(folder.parent_path(), [alive, folder](std::vector<DirectoryEvent> events) {
        const bool made = std::any_of(events.begin(), events.end(), [&](const DirectoryEvent& event) {
            return event.kind == DirectoryEvent::Kind::Lost || isEqualToURL(event.path, folder);
        });
        if (!made) return;
        platform::DispatchQueue::main()->async([alive] {
            auto manager = alive.lock();
            if (!manager || !*manager) return;
            (*manager)->rewatch();
            (*manager)->handleFolderContents();
        });
    });
}

void ImportManager::rewatch() {
    if (!watcher_) return;  // paused meanwhile
    watcher_.reset();
    watch();
}

void ImportManager::pause() {
    watcher_.reset();
    failed_.clear();
}

std::optional<ImportManager::Stamp> ImportManager::stampOf(const Path& file) {
    std::error_code error;
    Stamp stamp;
    stamp.size = fs::file_size(file, error);
    if (error) return std::nullopt;
    stamp.modified = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    return stamp;
}

std::optional<Path> ImportManager::nextWaitingFile() const {
    std::vector<Path> waiting;
    for (const auto& entry : LibraryLayout::contentsOfDirectory(importFolder())) {
        const std::string name = entry.filename().string();
        std::error_code error;
        // Hidden files are partial downloads and editors' temporaries.
        if (name.empty() || name.front() == '.' || !fs::is_regular_file(entry, error)) continue;
        if (!importedFilePredicate(entry)) continue;
        if (auto failed = failed_.find(entry); failed != failed_.end() && stampOf(entry) == failed->second) continue;
        waiting.push_back(entry);
    }
    if (waiting.empty()) return std::nullopt;
    return *std::min_element(waiting.begin(), waiting.end());
}

void ImportManager::handleFolderContents() {
    if (importing_) return;  // the running import looks again when it ends
    if (!watcher_) return;
    if (auto file = nextWaitingFile()) importFile(*file);
}

void ImportManager::importFile(const Path& file) {
    importing_ = true;
    std::weak_ptr<ImportManager*> alive = alive_;
    Document::openDocumentWithContentsOfURL(
        file, false, [alive, file](std::shared_ptr<Document> document, bool reused, platform::ErrorPtr error) {
            auto manager = alive.lock();
            if (!manager || !*manager) return;
            if (!document || error) return (*manager)->finish(file, std::nullopt, error ? error : errors::unknownError());
            // Somebody has it open: leave it to them.
            if (reused) return (*manager)->finish(file, std::nullopt, documentError(DocumentErrorCode::AlreadyOpened));
            document->closeWithCompletionHandler([alive, file, document](bool closed) {
                auto manager = alive.lock();
                if (!manager || !*manager) return;
                // Closing saved the drawing under its own name beside the picture.
                const Path drawing = document->fileURL();
                if (!closed || drawing == file) return (*manager)->finish(file, std::nullopt, errors::unknownError());
                (*manager)->finish(file, drawing, nullptr);
            });
        });
}

void ImportManager::finish(const Path& file, const std::optional<Path>& drawing, platform::ErrorPtr error) {
    std::optional<Path> placed;
    std::optional<Path> kept;
    if (drawing) {
        // The drawing stays where it was saved, beside the picture in the import folder
        // (a folder of the library): that is where the user put the picture.
        placed = drawing;
        std::error_code moveError;
        kept = moveToFreeName(file, keptFolder(), moveError);
        if (moveError)
            error = platform::Error::make("LumigraErrorDomain", 0, "The imported picture could not be put aside: " + moveError.message());
    }
    if (error || !kept) {
        if (auto stamp = stampOf(file)) failed_[file] = *stamp;
        std::string reason = error ? error->localizedDescription() : std::string("Unknown");
        if (error && !error->localizedFailureReason().empty()) reason += ": " + error->localizedFailureReason();
        platform::logWarning("Error while importing document: " + reason + " (" + file.string() + ")");
        if (didFail) didFail(file, error);
    } else {
        failed_.erase(file);
        if (didImport) didImport(*kept, *placed);
    }
    importing_ = false;
    // The next file, if any waits: one import at a time, each from a fresh look.
    std::weak_ptr<ImportManager*> alive = alive_;
    platform::DispatchQueue::main()->async([alive] {
        if (auto manager = alive.lock(); manager && *manager) (*manager)->handleFolderContents();
    });
}

}  // namespace lumigra::library
