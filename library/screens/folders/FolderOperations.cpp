/*
 * Carries out folder changes in two hops: a block on the file queue touches the disk, then a block
 * on the main queue updates FolderInfo, posts the notification and answers. Records are saved
 * before the notification goes out, so a listener that reads them sees the new state. Queued
 * blocks take copies of the presenter and source identifier instead of this, so they do not depend
 * on the object still existing. Refusals and record-only changes skip the queues and run on the
 * caller's thread, which should therefore be the main one.
 */
#include "library/screens/folders/FolderOperations.h"

#include "app/sound/AudioManager.h"
#include "library/disk/LibraryError.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/operations/LibraryFileOperations.h"
#include "library/ordering/OrderingKey.h"
#include "library/records/FolderInfo.h"
#include "library/screens/common/LibraryNotifications.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <cctype>
#include <filesystem>
#include <mutex>
#include <optional>

namespace lumigra::library {

namespace {

// The title a folder would get from the text, or "" when nothing of it is kept.
std::string cleanedTitle(const std::string& text) {
    // One ASCII letter, digit or underscore is enough to keep the text. "!!!" or "  " gives "",
    // while "Trip!" goes on to folderNameByStandardizingName. The test is needed first because the
    // caller reads an empty title as nothing usable.
    bool kept = false;
    for (char c : text) {
        // A char may be negative, and passing such a value to isalnum is undefined, hence the
        // cast. Bytes from 0x80 up, as in UTF-8 accented letters, do not count as kept.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && (std::isalnum(u) || c == '_')) kept = true;
    }
    return kept ? folderNameByStandardizingName(text) : std::string();
}

void onMainQueue(std::function<void()> block) { platform::DispatchQueue::main()->async(std::move(block)); }

}  // namespace

FolderOperations::FolderOperations(std::shared_ptr<platform::DispatchQueue> fileQueue, std::string sourceIdentifier,
                                   Presenter presenter)
    : fileQueue_(std::move(fileQueue)), sourceIdentifier_(std::move(sourceIdentifier)), presenter_(std::move(presenter)) {}

// Changes nothing on disk. The checks go from cheap to costly and the first match decides: no
// folder, no usable title, same name, and last the lookup on disk. An unset refusal means the
// rename may go ahead.
FolderOperations::RenamePlan FolderOperations::planRename(const Path& folder, const std::string& text,
                                                          std::uint64_t options) {
    RenamePlan plan;
    plan.title = cleanedTitle(text);
    if (folder.empty()) {
        plan.refusal = FolderRenameResult::MissingArguments;
        return plan;
    }
    if (plan.title.empty()) {
        plan.refusal = FolderRenameResult::Unchanged;
        return plan;
    }
    const Path candidate = LibraryLayout::urlWithFolderName(plan.title);
    // File names are compared, not titles, because the candidate carries the form a folder has on
    // disk. This has to come before the existence test: an unchanged name would find the folder
    // itself and be reported as taken.
    if (candidate.filename() == folder.filename()) {
        plan.refusal = FolderRenameResult::Unchanged;
        return plan;
    }
    std::error_code error;
    if ((options & FolderOperationCheckExisting) &&
        (std::filesystem::exists(candidate, error) || isReservedTitle(plan.title)))
        plan.refusal = FolderRenameResult::NameTaken;
    return plan;
}

// Without a completion nothing is renamed at all. Refusals answer before this method returns,
// while a rename that was started answers later on the main queue, so callers must cope with both.
void FolderOperations::renameFolder(const Path& folder, const std::string& text, std::uint64_t options,
                                    std::function<void(FolderRenameResult, std::optional<Path>)> completion) {
    if (!completion) return;
    if (!fileQueue_) {
        completion(FolderRenameResult::MissingArguments, std::nullopt);
        return;
    }
    const auto plan = planRename(folder, text, options);
    if (plan.refusal) {
        completion(*plan.refusal, std::nullopt);
        return;
    }
    fileQueue_->async([folder, title = plan.title, presenter = presenter_, source = sourceIdentifier_, completion] {
        const Path renamed = LibraryFileOperations::renameFolder(folder, title, presenter);
        onMainQueue([folder, renamed, source, completion] {
            // An empty path and a path with no directory behind it are both failures; in that case
            // the record keeps its old URL.
            if (renamed.empty() || !isDirectory(renamed)) {
                completion(FolderRenameResult::Failed, std::nullopt);
                return;
            }
            // The file operation may hand back the same path. There is then no record to move and
            // nothing to announce, but the answer is still Done.
            if (renamed != folder) {
                FolderInfo::updateURL(renamed, folder);
                FolderInfo::save();
                postFolderNotification(kFolderDidUpdateNotification, renamed, source, {kFolderPropertyURL});
            }
            completion(FolderRenameResult::Done, renamed);
        });
    });
}

// The file operation reports through a callback, so the answer is translated there and sent to the
// main queue. The completion may be null.
void FolderOperations::removeFolder(const Path& folder, std::function<void(FolderRemovalResult)> completion) {
    fileQueue_->async([folder, presenter = presenter_, source = sourceIdentifier_, completion] {
        LibraryFileOperations::removeFolder(folder, false, presenter, [source, completion](const Path& removed,
                                                                                      RemoveFolderResult result) {
            onMainQueue([removed, result, source, completion] {
                AudioManager::sharedManager().playSoundNamed("Paper.trash.s");
                FolderRemovalResult answer = FolderRemovalResult::Deleted;
                switch (result) {
                case RemoveFolderResult::Removed:
                    // Only a folder that is really gone loses its record and is announced. In the
                    // other cases it stays in the library, and its record stays with it.
                    FolderInfo::removeForFolderURL(removed);
                    FolderInfo::save();
                    postFolderNotification(kFolderDidDeletedNotification, removed, source);
                    break;
                case RemoveFolderResult::KeptForSync: answer = FolderRemovalResult::Kept; break;
                case RemoveFolderResult::KeptWithFiles: answer = FolderRemovalResult::KeptWithFiles; break;
                // Two different reasons share one answer: the caller learns only that the folder
                // was not removed.
                case RemoveFolderResult::KeptWithDrawings:
                case RemoveFolderResult::NotOwned: answer = FolderRemovalResult::Failed; break;
                }
                if (completion) completion(answer);
            });
        });
    });
}

void FolderOperations::createFolder(const Path& folder, std::function<void(platform::ErrorPtr)> completion) {
    fileQueue_->async([folder, presenter = presenter_, source = sourceIdentifier_, completion] {
        LibraryFileOperations::createFolder(folder, presenter);
        // Success is judged by what is on disk right after the call, so a directory that was
        // already there counts as made too.
        const bool made = isDirectory(folder);
        onMainQueue([folder, made, source, completion] {
            if (!made) {
                platform::logWarning("The folder " + folder.string() + " could not be created");
                if (completion) completion(libraryError(LibraryErrorCode::FolderNotCreated));
                return;
            }
            postFolderNotification(kFolderDidCreatedNotification, folder, source);
            if (completion) completion(nullptr);
        });
    });
}

// The path is returned before the folder exists, since the creation is only queued. Wait for the
// completion before using the folder on disk.
Path FolderOperations::createNewFolder(const std::optional<Path>& before,
                                       std::function<void(platform::ErrorPtr)> completion) {
    const Path folder = LibraryLayout::nextFolderURL();
    // The ordering key is stored before the creation is queued, so the folder already has its
    // place when the created notification goes out. Without a key for the other folder, or a free
    // one next to it, the folder is created with no key set here.
    if (before) {
        if (auto key = FolderInfo::normalizedKeyForFolderURL(*before)) {
            if (auto next = OrderingKey::insertAfter(*key)) {
                FolderInfo::setNormalizedKey(*next, folder);
                FolderInfo::save();
            }
        }
    }
    createFolder(folder, std::move(completion));
    return folder;
}

// Only the record changes, so no file queue is involved: the record is saved and the notification
// posted before this returns.
void FolderOperations::setFolderHidden(const Path& folder, bool hidden) {
    FolderInfo::setFolderURLHidden(folder, hidden);
    FolderInfo::save();
    postFolderNotification(kFolderDidUpdateNotification, folder, sourceIdentifier_, {kFolderPropertyHidden});
}

void FolderOperations::emptyTrash(std::function<void(platform::ErrorPtr)> completion) {
    std::vector<Path> drawings;
    for (auto& entry : LibraryLayout::contentsOfDirectory(LibraryLayout::trashURL()))
        if (!entry.filename().string().starts_with(".")) drawings.push_back(std::move(entry));
    if (drawings.empty()) {
        if (completion) completion(libraryError(LibraryErrorCode::TrashEmpty));
        return;
    }
    fileQueue_->async([drawings, presenter = presenter_, completion] {
        LibraryFileOperations::removeFiles(drawings, presenter, [completion] {
            onMainQueue([completion] {
                AudioManager::sharedManager().playSoundNamed("Paper.trash.s");
                if (completion) completion(nullptr);
            });
        });
    });
}

void FolderOperations::setFolderBackground(const Path& folder, const FolderSettings& background,
                                           std::function<void()> completion) {
    fileQueue_->async([folder, background, presenter = presenter_, source = sourceIdentifier_, completion] {
        // The folder's present settings are loaded first and only the background is saved into
        // them, so the settings passed in do not replace the rest.
        auto settings = FolderSettings::settingsOfFolder(folder);
        settings.saveBackgroundSettings(background, presenter);
        onMainQueue([folder, source, completion] {
            postFolderNotification(kFolderDidUpdateNotification, folder, source, {kFolderPropertySettings});
            if (completion) completion();
        });
    });
}

void FolderOperations::moveDrawings(const std::vector<Path>& drawings, const Path& folder,
                                    std::function<void(std::vector<Path>)> completion) {
    // The move may end (on another thread, or before moveFiles returns) before its planned
    // paths are handed back here: whichever of the two comes second passes them on, so the
    // completion never reads them half written nor before they exist.
    struct Outcome {
        std::mutex mutex;
        std::optional<std::vector<Path>> planned;
        bool finished = false;
        std::function<void(std::vector<Path>)> completion;
        // Called with the lock held by both sides; the first finds planned or finished still unset
        // and returns. If the move ends before moveFiles returns, finished is set first and the
        // later call delivers; in the other order the callback does. A null completion delivers
        // nothing.
        void deliverIfReady(std::unique_lock<std::mutex>& lock) {
            if (!planned || !finished || !completion) return;
            auto paths = std::move(*planned);
            auto callback = std::move(completion);
            // Everything needed has been moved into locals by now, so the lock can go before the
            // main queue is called.
            lock.unlock();
            onMainQueue([paths = std::move(paths), callback = std::move(callback)] { callback(paths); });
        }
    };
    auto outcome = std::make_shared<Outcome>();
    outcome->completion = std::move(completion);
    fileQueue_->async([drawings, folder, presenter = presenter_, outcome] {
        auto planned = LibraryFileOperations::moveFiles(drawings, folder, presenter, [outcome] {
            // The lock is taken here and again after moveFiles returns, never across that call.
            // Holding it there would deadlock when the callback runs on the same thread.
            std::unique_lock lock(outcome->mutex);
            outcome->finished = true;
            outcome->deliverIfReady(lock);
        });
        std::unique_lock lock(outcome->mutex);
        outcome->planned = std::move(planned);
        outcome->deliverIfReady(lock);
    });
}

}  // namespace lumigra::library
