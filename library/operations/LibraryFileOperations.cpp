/*
 * Creates, renames, moves, copies, trashes and removes library items through file coordinators, so
 * that presenters hear of the changes. The calls for several items choose their destinations
 * first, then hand an index-based operation to runBatch, which closes the open documents, runs the
 * items alone or in slices, and finally looks at the disk to report which items were left. Copies,
 * and moves between file systems, are built under a hidden name beside the target and renamed when
 * complete; sweepLeftovers clears such names after an interrupted run. Failures are logged and the
 * batch goes on to its completion. The timeout, closer, observer and copy switch are shared by all
 * calls behind one mutex.
 */
#include "library/operations/LibraryFileOperations.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "library/appearance/FolderSettings.h"
#include "library/disk/DurableCopy.h"
#include "library/disk/LastDrawing.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/disk/TrashRecord.h"
#include "library/sync/SyncedFolder.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <stdio.h>

namespace lumigra::library {

namespace fs = std::filesystem;
using platform::FileCoordinator;
using platform::logWarning;

namespace {

// Process-wide settings. The fields are read and written only with `mutex` held; callbacks are
// copied out first and called after the lock is released.
struct Settings {
    std::mutex mutex;
    LibraryFileOperations::Timeout timeout{5000};
    LibraryFileOperations::DocumentCloser closer;
    LibraryFileOperations::StepObserver observer;
    bool forceCopy = false;
};
Settings& settings() {
    static Settings s;
    return s;
}

// The observer is copied under the lock and called outside it. The mutex is not recursive, so an
// observer that called setStepObserver or another setter while it was held would deadlock.
void step(const std::string& name, const Path& item) {
    LibraryFileOperations::StepObserver observer;
    {
        std::lock_guard lock(settings().mutex);
        observer = settings().observer;
    }
    if (observer) observer(name, item);
}

bool forceCopy() {
    std::lock_guard lock(settings().mutex);
    return settings().forceCopy;
}

// Hands `then` to the closer that was set, or to Document when none is. The rest of the batch
// lives in `then`, so a replacement closer has to call it or the batch never starts and its
// completion never runs.
void closeDocuments(const std::vector<Path>& paths, LibraryFileOperations::Completion then) {
    LibraryFileOperations::DocumentCloser closer;
    {
        std::lock_guard lock(settings().mutex);
        closer = settings().closer;
    }
    if (closer) closer(paths, std::move(then));
    else Document::closeDocumentsAtURLs(paths, std::move(then));
}

std::string describe(const std::error_code& error) { return error.message(); }

// A drawing of the library: one of our own documents, or a picture or PSD waiting to be
// imported. Anything else in a folder (markers, the cover) may go with the folder; the
// cover is a hidden PNG and stays with its folder rather than going to the trash.
bool isDrawing(const Path& path) {
    if (path.filename().string().starts_with(".")) return false;
    return filePredicate(path) || importedFilePredicate(path);
}
// The drawing test is made on the path syncURL gives, not on the placeholder's own name.
bool isDrawingPlaceholder(const Path& path) { return isUbiquitous(path) && isDrawing(syncURL(path)); }

// Whether an entry left in a folder once its drawings are in the trash holds a file of
// the user's: a file that is not hidden, at any depth (the originals an import folder
// keeps in its "Imported" folder). Markers, the cover and empty folders do not count.
bool holdsUserFiles(const Path& entry) {
    if (entry.filename().string().starts_with(".")) return false;
    std::error_code error;
    // A plain file answers at once; only a folder is walked.
    if (!fs::is_directory(entry, error)) return !error;
    for (fs::recursive_directory_iterator it(entry, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const bool hidden = it->path().filename().string().starts_with(".");
        const bool directory = it->is_directory(error);
        // A hidden folder is not entered, so nothing below it counts: "Imported/a.png" makes the
        // entry worth keeping, while "Imported/.cache/a.png" alone does not.
        if (hidden && directory) it.disable_recursion_pending();
        if (!hidden && !directory) return true;
    }
    // A folder that cannot be read may hold anything: it is kept.
    return bool(error);
}

// Renames without ever replacing what is already there.
int renameNoReplace(const Path& from, const Path& to) {
    // The kernel checks for the target and renames in one step, so a file that appears after the
    // name was chosen is not overwritten: the call then fails with EEXIST. It returns 0 or -1 with
    // the reason in errno, which callers must read before any other call can change it.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

// "Open Last Drawing" follows the drawing through renames and moves, not into the
// trash: a trashed drawing is not reopened.
void followLastDrawing(const Path& from, const Path& to) {
    if (isEqualToURL(to.parent_path(), LibraryLayout::trashURL())) return;
    LastDrawing::didMove(from, to);
}

// The move itself, inside the coordinated write. True when the item is at `to`.
bool performMove(const Path& from, const Path& to) {
    // Tries a plain rename first and falls back to copy, rename, remove when the target is on
    // another file system. Until the item has its final name the source is untouched, so each
    // `return false` leaves the item where it was.
    std::error_code error;
    if (!itemExists(to.parent_path())) {
        fs::create_directories(to.parent_path(), error);
        if (error) {
            logWarning("Error moving file at URL " + from.string() + ":\n" + describe(error));
            return false;
        }
    }
    if (!forceCopy()) {
        if (renameNoReplace(from, to) == 0) {
            // The folder with the new name is synced before the one that lost the old name.
            syncFolder(to.parent_path());
            syncFolder(from.parent_path());
            followLastDrawing(from, to);
            step("placed", from);
            return true;
        }
        // Only EXDEV, a target on another file system, goes on to the copy. Other errors, such as
        // EEXIST for a name taken meanwhile, would not be cured by copying and end the move here.
        if (errno != EXDEV) {
            logWarning("Error moving file at URL " + from.string() + ":\n" + std::error_code(errno, std::generic_category()).message());
            return false;
        }
    }
    // Another file system: a complete hidden copy first, then its name, then the source.
    const Path hidden = to.parent_path() / ("." + to.filename().string() + ".moving");
    // The hidden name depends only on the target ("A.png" gives ".A.png.moving"), so an earlier
    // interrupted move to the same name may have left something there. It is cleared so the new
    // copy does not mix with it. Being in the target's own folder keeps the last rename within one
    // file system.
    fs::remove_all(hidden, error);
    if (auto failure = copyItemDurably(from, hidden)) {
        fs::remove_all(hidden, error);
        logWarning("Error moving file at URL " + from.string() + ":\n" + failure->localizedDescription());
        return false;
    }
    syncFolder(to.parent_path());
    step("copied", from);
    // The complete copy takes its final name in one step. If that name has been taken meanwhile,
    // the copy is dropped and the source is still whole.
    if (renameNoReplace(hidden, to) != 0) {
        const auto reason = std::error_code(errno, std::generic_category()).message();
        fs::remove_all(hidden, error);
        logWarning("Error moving file at URL " + from.string() + ":\n" + reason);
        return false;
    }
    syncFolder(to.parent_path());
    followLastDrawing(from, to);
    step("placed", from);
    // Only once the copy is placed for good, the source leaves the view in one rename
    // before it is removed, so a process killed while a package is half removed never
    // leaves a damaged drawing in the folder.
    const Path leaving = from.parent_path() / ("." + from.filename().string() + ".moved");
    // A leftover of the same name would block the rename below when it is a folder with content,
    // so it goes first.
    fs::remove_all(leaving, error);
    const bool outOfSight = ::rename(from.c_str(), leaving.c_str()) == 0;
    // If the source could not be renamed out of sight, it is removed in place. A failure here is
    // only logged and the result stays true, because the item is already at `to`; the source may
    // then still exist as well, which is why some callers check both paths.
    fs::remove_all(outOfSight ? leaving : from, error);
    if (error) logWarning("Error moving file at URL " + from.string() + ":\n" + describe(error));
    syncFolder(from.parent_path());
    step("removed", from);
    return true;
}

// Destinations for the sources, numbered in order, none taken twice.
std::vector<Path> plannedDestinations(const std::vector<Path>& sources, const Path& folder) {
    // Names are chosen before anything is moved, so the folder alone cannot show that two sources
    // want the same one. With "a/X.png" and "b/X.png", the first name goes into `chosen` and the
    // second source has to get a different one. The result has the order of `sources`, and the
    // batch operations pair the two by index.
    std::vector<Path> destinations;
    std::set<std::string> chosen;
    for (const auto& source : sources) {
        const auto name = fileNameByIncrementingVersion(source.filename().string(), folder, chosen);
        chosen.insert(name);
        destinations.push_back(folder / name);
    }
    return destinations;
}

using ItemOperation = std::function<void(std::size_t index, FileCoordinator&, LibraryFileOperations::Timeout,
                                         const LibraryFileOperations::Completion&)>;
// Whether the item at the index got where it was going.
using ItemDone = std::function<bool(std::size_t index)>;

// A batch under way: its items, how far it has come and what it will report.
struct Batch {
    // The batch keeps its own copies, since it may still be running after the call that started it
    // has returned.
    std::vector<Path> sources;
    Presenter presenter;
    ItemOperation item;
    ItemDone isDone;
    std::string failure;
    LibraryFileOperations::ReportCompletion completion;
    std::shared_ptr<BatchProgress> progress;
    LibraryFileOperations::Timeout timeout{};
    // A reason that is not empty also ends the batch: no further slice is started once it is set.
    BatchReport report;
    // Index of the first item not yet given to a slice. Items from here on have not been touched.
    std::size_t next = 0;
};

constexpr const char* kTimedOut = "the operation timed out";
constexpr const char* kStopped = "the operation was stopped";

// Runs the next slice of at most kBatchSlice items on one coordinator; its items
// complete one by one. True while more is to be done: a slice that runs out of time
// ends the batch, its items not yet done and every later one left as they are.
bool runSlice(Batch& batch) {
    // With 25 items and a slice size of 10, say, the calls cover 0 to 9, 10 to 19 and 20 to 24 and
    // return true, true and false. There must be at least one item left when this is called: an
    // empty slice would never reach batchDone.
    const std::size_t total = batch.sources.size();
    const std::size_t begin = batch.next, end = std::min(total, begin + LibraryFileOperations::kBatchSlice);
    FileCoordinator coordinator(batch.presenter);
    // The time limit goes to the preparation of the whole slice; the items themselves are passed a
    // timeout of zero. The lambdas refer to locals of this function, so the items must be finished
    // when prepareForBatch returns.
    const auto result = coordinator.prepareForBatch(batch.timeout, [&](std::function<void()> batchDone) {
        // Counts down as the items complete, and the last one calls batchDone. This relies on
        // every item calling its completion exactly once, also when it fails, as removeFile,
        // moveFile and copyFile do.
        std::size_t remaining = end - begin;
        for (std::size_t i = begin; i < end; ++i)
            batch.item(i, coordinator, LibraryFileOperations::Timeout{0}, [&] {
                if (--remaining == 0) batchDone();
            });
    });
    // Moves on even when the slice failed or ran out of time. `next` says which items had their
    // turn, not which succeeded; finishBatch finds that out.
    batch.next = end;
    if (!result) batch.report.reason = result.error()->localizedDescription();
    else if (coordinator.isCancelled()) batch.report.reason = kTimedOut;
    // The observer is told after a failed slice too, so `done` counts items gone through and not
    // items that succeeded.
    if (batch.progress) batch.progress->sliceDidEnd(batch.next, total);
    return batch.next < total && batch.report.reason.empty();
}

void finishBatch(Batch& batch) {
    auto& report = batch.report;
    // An item is left if its turn never came or if the disk shows it did not get where it was
    // going. Single failures are not passed up by the operations, so isDone is the only way they
    // are noticed here. Items past `next` are not asked about: something may exist at their
    // destination that this batch did not put there.
    for (std::size_t i = 0; i < batch.sources.size(); ++i)
        if (i >= batch.next || !batch.isDone(i)) report.left.push_back(batch.sources[i]);
    if (!report.left.empty()) {
        // No slice as a whole failed, but single items did; their own reasons are already in the
        // log.
        if (report.reason.empty()) report.reason = "they could not be changed on disk";
        std::string names;
        for (const auto& source : report.left) names += "\n" + source.string();
        logWarning(batch.failure + " " + std::to_string(report.left.size()) + " of " + std::to_string(report.total) +
                   " left (" + report.reason + ")" + names);
    }
    if (batch.completion) batch.completion(report);
}

// One slice a pass of the main run loop, so the window draws and takes input between
// them (the Stop button among it).
void paceSlices(const std::shared_ptr<Batch>& batch) {
    // The stop is looked at before the slice runs, and the reason it sets keeps runSlice from
    // being called. finishBatch then lists everything from `next` on as left, while the slices
    // already done stay done.
    if (batch->progress->isStopped()) batch->report.reason = kStopped;
    if (!batch->report.reason.empty() || !runSlice(*batch)) {
        finishBatch(*batch);
        return;
    }
    // The queued call holds the batch, which keeps it alive between slices when nobody else does.
    platform::DispatchQueue::main()->async([batch] { paceSlices(batch); });
}

// Closes the documents, then runs the items: one on a coordinator of its own, several in
// timed slices. Without a progress the slices follow one another at once; with one they
// are paced on the main queue and may be stopped between them.
void runBatch(const std::vector<Path>& sources, const Presenter& presenter, ItemOperation item, ItemDone isDone,
              const std::string& failure, LibraryFileOperations::ReportCompletion completion,
              std::shared_ptr<BatchProgress> progress = nullptr) {
    // Shared, because closing the documents may answer after this function has returned. The
    // members not given here start from their defaults: an empty report and `next` at 0.
    auto batch = std::make_shared<Batch>(Batch{sources, presenter, std::move(item), std::move(isDone), failure,
                                               std::move(completion), std::move(progress)});
    closeDocuments(sources, [batch] {
        // Read once the documents are closed and then kept for the whole batch, so a later
        // setDefaultTimeout does not change a batch under way.
        batch->timeout = LibraryFileOperations::defaultTimeout();
        batch->report.total = batch->sources.size();
        // A single item gets the full timeout itself and needs no completion, as there is nothing
        // to count down. If it fails without the coordinator being cancelled, the reason stays
        // empty here and finishBatch supplies the general one.
        if (batch->sources.size() == 1) {
            FileCoordinator coordinator(batch->presenter);
            batch->item(0, coordinator, batch->timeout, {});
            batch->next = 1;
            if (coordinator.isCancelled()) batch->report.reason = kTimedOut;
            if (batch->progress) batch->progress->sliceDidEnd(1, 1);
        }
        // False after a single item and also for an empty list, which goes straight to
        // finishBatch: the completion still runs, with a total of 0.
        const bool more = batch->next < batch->sources.size() && batch->report.reason.empty();
        if (more && batch->progress) {
            paceSlices(batch);
            return;
        }
        if (more)
            while (runSlice(*batch)) {
            }
        finishBatch(*batch);
    });
}

LibraryFileOperations::ReportCompletion ignoringReport(LibraryFileOperations::Completion completion) {
    // An empty completion has to stay empty. Wrapped in a lambda it would pass the check in
    // finishBatch and then throw std::bad_function_call when called.
    if (!completion) return {};
    return [completion = std::move(completion)](const BatchReport&) { completion(); };
}

}  // namespace

LibraryFileOperations::Timeout LibraryFileOperations::defaultTimeout() {
    std::lock_guard lock(settings().mutex);
    return settings().timeout;
}

void LibraryFileOperations::setDefaultTimeout(Timeout timeout) {
    std::lock_guard lock(settings().mutex);
    settings().timeout = timeout;
}

// An empty closer brings back Document::closeDocumentsAtURLs.
void LibraryFileOperations::setDocumentCloser(DocumentCloser closer) {
    std::lock_guard lock(settings().mutex);
    settings().closer = std::move(closer);
}

void LibraryFileOperations::setStepObserver(StepObserver observer) {
    std::lock_guard lock(settings().mutex);
    settings().observer = std::move(observer);
}

// Makes performMove skip the plain rename, so its path for another file system can be run within a
// single one. It is read anew for each move.
void LibraryFileOperations::setForceCopyMoves(bool force) {
    std::lock_guard lock(settings().mutex);
    settings().forceCopy = force;
}

// --- folders ---

void LibraryFileOperations::createFolder(const Path& folder, const Presenter& presenter) {
    FileCoordinator coordinator(presenter);
    const auto result = coordinator.coordinateWritingItemAtURL(folder, defaultTimeout(), [&](const Path& url) {
        std::error_code error;
        // A folder that already exists is no error: it then gets the cover and, where needed, the
        // marker.
        fs::create_directories(url, error);
        if (error) {
            logWarning("Error creating folder at URL " + url.string() + ":\n" + describe(error));
            return;
        }
        auto appearance = FolderSettings::defaultSettings();
        const auto png = appearance.backgroundPNGRepresentation();
        const Path file = url / appearance.resultingURL().filename();
        if (auto written = platform::writeFileAtomically(file, png); !written)
            logWarning("Error creating folder preview at URL " + url.string() + ":\n" + written.error()->localizedDescription());
        // Where folders are not shared, a new folder is marked hidden by an empty marker folder
        // inside it. A cover or marker that could not be written is only logged, and the folder
        // stays.
        if (!SyncedFolder::sharesFolders()) {
            fs::create_directory(url / kHiddenMarkerName, error);
            if (error) logWarning("Error hidding folder at URL " + url.string() + ":\n" + describe(error));
        }
    });
    if (!result) logWarning("Error creating folder at URL " + folder.string() + ":\n" + result.error()->localizedDescription());
}

// Changes the title and keeps the owner part of the name. Every refusal and every failure returns
// the old path, so the caller must go on with the returned path and not assume the new title was
// used.
Path LibraryFileOperations::renameFolder(const Path& folder, const std::string& title, const Presenter&) {
    const auto old = splitFolderName(folder.filename().string());
    if (title == old.title) return folder;
    const auto wanted = fileNameWithTitle(folderNameByStandardizingName(title), old.owner);
    const auto name = fileNameByIncrementingVersion(wanted, folder.parent_path());
    // The checks look at the title after standardizing and numbering, since either step can turn
    // an acceptable title into a reserved one or back into the old one.
    const auto chosen = splitFolderName(name).title;
    if (isReservedTitle(chosen) || chosen == old.title) return folder;
    // No presenter: every presenter, the caller's too, hears of the move.
    const Path target = folder.parent_path() / name;
    FileCoordinator coordinator;
    moveFile(folder, target, coordinator, defaultTimeout());
    // moveFile returns nothing, so the disk decides: the rename counts only when the new folder
    // exists and the old one is gone.
    return itemExists(target) && !itemExists(folder) ? target : folder;
}

// Returns the folder itself when it is already in `documents`, the new path after a move, and
// nothing when the title is reserved or the move did not complete.
std::optional<Path> LibraryFileOperations::moveFolder(const Path& folder, const Path& documents, const Presenter&) {
    if (isEqualToURL(folder.parent_path(), documents)) return folder;
    auto split = splitFolderName(folder.filename().string());
    // A folder without an owner in its name takes this device's name on the way, so the moved
    // folder always has one.
    if (split.owner.empty()) split.owner = deviceName();
    const auto name = fileNameByIncrementingVersion(
        fileNameWithTitle(folderNameByStandardizingName(split.title), split.owner), documents);
    if (isReservedTitle(splitFolderName(name).title)) return std::nullopt;
    const Path target = documents / name;
    FileCoordinator coordinator;
    moveFile(folder, target, coordinator, defaultTimeout());
    if (itemExists(target) && !itemExists(folder)) return target;
    return std::nullopt;
}

void LibraryFileOperations::removeFolder(const Path& folder, bool checkOwner, const Presenter& presenter,
                                         std::function<void(const Path&, RemoveFolderResult)> completion) {
    // Holds copies of the folder and the completion, because it may run from the trash batch after
    // removeFolder has returned.
    const auto finish = [folder, completion](RemoveFolderResult result) {
        if (completion) completion(folder, result);
    };
    if (checkOwner && !isFileOwned(folder.filename().string())) {
        finish(RemoveFolderResult::NotOwned);
        return;
    }
    std::vector<Path> drawings;
    for (auto& entry : LibraryLayout::contentsOfDirectory(folder))
        if (isDrawing(entry)) drawings.push_back(std::move(entry));

    // Once every drawing has been handled (each on its own), look again: the folder goes
    // only when nothing worth keeping is left in it.
    const auto afterTrash = [folder, presenter, finish] {
        // The trash batch completes even when drawings stayed behind, so the folder is read anew
        // and not assumed to be empty. The outcomes are tested in order: a remaining drawing
        // outweighs a placeholder, and a placeholder outweighs other files.
        bool drawingLeft = false, placeholderLeft = false, filesLeft = false;
        for (const auto& entry : LibraryLayout::contentsOfDirectory(folder)) {
            drawingLeft |= isDrawing(entry);
            placeholderLeft |= isDrawingPlaceholder(entry);
            filesLeft |= !isDrawing(entry) && holdsUserFiles(entry);
        }
        if (drawingLeft) {
            logWarning("Folder kept at URL " + folder.string() + ": some drawings could not be moved to the trash");
            finish(RemoveFolderResult::KeptWithDrawings);
        } else if (placeholderLeft) {
            finish(RemoveFolderResult::KeptForSync);
        } else if (filesLeft) {
            // Files that are not drawings have no place in the trash; removing the folder
            // would delete them for good (the originals of imported pictures).
            logWarning("Folder kept at URL " + folder.string() + ": it holds files that are not drawings");
            finish(RemoveFolderResult::KeptWithFiles);
        } else {
            removeFile(folder, presenter);
            finish(RemoveFolderResult::Removed);
        }
    };
    if (drawings.empty()) afterTrash();
    else trashFiles(drawings, presenter, afterTrash);
}

// --- one item ---

void LibraryFileOperations::removeFile(const Path& path, FileCoordinator& coordinator, Timeout timeout,
                                       const Completion& completion) {
    // The completion below runs on every path, also when the coordinator refuses the access,
    // because runSlice counts on it. remove_all takes packages with their contents and does not
    // treat a missing path as an error.
    const auto result = coordinator.coordinateWritingItemAtURL(path, timeout, [&](const Path& url) {
        std::error_code error;
        fs::remove_all(url, error);
        if (error) logWarning("Error removing file at URL " + url.string() + ":\n" + describe(error));
        else syncFolder(url.parent_path());
    });
    if (!result) logWarning("Error removing file at URL " + path.string() + ":\n" + result.error()->localizedDescription());
    if (completion) completion();
}

void LibraryFileOperations::moveFile(const Path& from, const Path& to, FileCoordinator& coordinator, Timeout timeout,
                                     const Completion& completion) {
    const auto result = coordinator.coordinateWritingItemsAtURLs(from, to, timeout, [&](const Path& a, const Path& b) {
        // Presenters are told of the move only when the item really is at its new place.
        if (performMove(a, b)) coordinator.itemAtURLDidMoveToURL(a, b);
    });
    if (!result) logWarning("Error moving file at URL " + from.string() + ":\n" + result.error()->localizedDescription());
    if (completion) completion();
}

void LibraryFileOperations::copyFile(const Path& from, const Path& to, FileCoordinator& coordinator, Timeout timeout,
                                     const Completion& completion) {
    const auto result =
        coordinator.coordinateReadingItemAtURLWritingItemAtURL(from, to, timeout, [&](const Path& a, const Path& b) {
            std::error_code error;
            if (!itemExists(b.parent_path())) fs::create_directories(b.parent_path(), error);
            // A complete hidden copy, then its name: a cut-off copy never looks like a drawing.
            const Path hidden = b.parent_path() / ("." + b.filename().string() + ".moving");
            // The same hidden name as in performMove, so a leftover of an earlier attempt is
            // cleared here and sweepLeftovers finds one left by a copy that was cut off.
            fs::remove_all(hidden, error);
            auto failure = copyItemDurably(a, hidden);
            // The rename is tried only after a complete copy. If either step fails, the hidden
            // copy is removed and the name `b` is not touched.
            if (!failure && renameNoReplace(hidden, b) != 0)
                failure = platform::posixFileError(errno, "copy to " + b.string());
            if (failure) {
                fs::remove_all(hidden, error);
                logWarning("Error copying file at URL " + a.string() + ":\n" + failure->localizedDescription());
            } else {
                syncFolder(b.parent_path());
            }
        });
    if (!result) logWarning("Error copying file at URL " + from.string() + ":\n" + result.error()->localizedDescription());
    if (completion) completion();
}

void LibraryFileOperations::removeFile(const Path& path, const Presenter& presenter) {
    FileCoordinator coordinator(presenter);
    removeFile(path, coordinator, defaultTimeout());
}

// The name in `to` is a wish: when it is taken, another is used. The path returned is the one
// aimed at, even if the move failed, so a caller that depends on it must check that the item
// exists.
Path LibraryFileOperations::moveFile(const Path& from, const Path& to, const Presenter& presenter) {
    const Path target = to.parent_path() / fileNameByIncrementingVersion(to.filename().string(), to.parent_path());
    FileCoordinator coordinator(presenter);
    moveFile(from, target, coordinator, defaultTimeout());
    return target;
}

// The returned path is the planned one here too, whether or not the copy succeeded.
Path LibraryFileOperations::copyFile(const Path& from, const Path& to, const Presenter& presenter) {
    const Path target = to.parent_path() / fileNameByIncrementingVersion(to.filename().string(), to.parent_path());
    FileCoordinator coordinator(presenter);
    copyFile(from, target, coordinator, defaultTimeout());
    return target;
}

// --- several items ---

void LibraryFileOperations::removeFiles(const std::vector<Path>& paths, const Presenter& presenter, Completion completion) {
    removeFiles(paths, presenter, ignoringReport(std::move(completion)));
}

void LibraryFileOperations::removeFiles(const std::vector<Path>& paths, const Presenter& presenter,
                                        ReportCompletion completion, Progress progress) {
    // Here an item is done when it is gone, the opposite of the test for moves and copies.
    runBatch(paths, presenter,
             [paths](std::size_t i, FileCoordinator& coordinator, Timeout timeout, const Completion& done) {
                 removeFile(paths[i], coordinator, timeout, done);
             },
             [paths](std::size_t i) { return !itemExists(paths[i]); }, "Error removing files:", std::move(completion),
             std::move(progress));
}

std::vector<Path> LibraryFileOperations::moveFiles(const std::vector<Path>& paths, const Path& folder,
                                                   const Presenter& presenter, Completion completion) {
    return moveFiles(paths, folder, presenter, ignoringReport(std::move(completion)));
}

std::vector<Path> LibraryFileOperations::moveFiles(const std::vector<Path>& paths, const Path& folder,
                                                   const Presenter& presenter, ReportCompletion completion,
                                                   Progress progress) {
    // The destinations are fixed before the documents are closed. They are returned as a plan:
    // with a progress the moves may still be running at that point, and only the report tells
    // which items arrived. A name taken meanwhile is not replaced; that item is left.
    auto destinations = plannedDestinations(paths, folder);
    runBatch(paths, presenter,
             [paths, destinations](std::size_t i, FileCoordinator& coordinator, Timeout timeout, const Completion& done) {
                 moveFile(paths[i], destinations[i], coordinator, timeout, done);
             },
             [destinations](std::size_t i) { return itemExists(destinations[i]); }, "Error moving files at URLs",
             std::move(completion), std::move(progress));
    return destinations;
}

std::vector<Path> LibraryFileOperations::copyFiles(const std::vector<Path>& paths, const Path& folder,
                                                   const Presenter& presenter, Completion completion) {
    return copyFiles(paths, folder, presenter, ignoringReport(std::move(completion)));
}

std::vector<Path> LibraryFileOperations::copyFiles(const std::vector<Path>& paths, const Path& folder,
                                                   const Presenter& presenter, ReportCompletion completion,
                                                   Progress progress) {
    auto destinations = plannedDestinations(paths, folder);
    runBatch(paths, presenter,
             [paths, destinations](std::size_t i, FileCoordinator& coordinator, Timeout timeout, const Completion& done) {
                 copyFile(paths[i], destinations[i], coordinator, timeout, done);
             },
             [destinations](std::size_t i) { return itemExists(destinations[i]); }, "Error copying files:",
             std::move(completion), std::move(progress));
    return destinations;
}

// --- the trash ---

std::vector<Path> LibraryFileOperations::trashFiles(const std::vector<Path>& paths, const Presenter& presenter,
                                                    Completion completion) {
    return trashFiles(paths, presenter, ignoringReport(std::move(completion)));
}

std::vector<Path> LibraryFileOperations::trashFiles(const std::vector<Path>& paths, const Presenter& presenter,
                                                    ReportCompletion completion, Progress progress) {
    const Path trash = LibraryLayout::trashURL();
    auto destinations = plannedDestinations(paths, trash);
    runBatch(paths, presenter,
             [paths, destinations](std::size_t i, FileCoordinator& coordinator, Timeout timeout, const Completion& done) {
                 const auto& source = paths[i];
                 step("planned", source);
                 // The time and the origin are recorded on the source before the move. If the
                 // process ended between the two steps in the other order, the trash would hold an
                 // item without a time, which emptyTrash never removes, and without an origin for
                 // restoreFiles.
                 TrashRecord::record(source, std::chrono::system_clock::now(), source.parent_path());
                 step("recorded", source);
                 moveFile(source, destinations[i], coordinator, timeout, [&] {
                     // A drawing that stayed is not in the trash: it keeps no trash time.
                     if (itemExists(source) && !itemExists(destinations[i])) TrashRecord::clear(source);
                     if (done) done();
                 });
             },
             [destinations](std::size_t i) { return itemExists(destinations[i]); }, "Error moving files at URLs",
             std::move(completion), std::move(progress));
    return destinations;
}

std::vector<Path> LibraryFileOperations::restoreFiles(const std::vector<Path>& trashed, const Presenter& presenter,
                                                      Completion completion) {
    return restoreFiles(trashed, presenter, ignoringReport(std::move(completion)));
}

std::vector<Path> LibraryFileOperations::restoreFiles(const std::vector<Path>& trashed, const Presenter& presenter,
                                                      ReportCompletion completion, Progress progress) {
    // Back to the folder each came from, numbered among the others going there.
    std::map<std::string, std::set<std::string>> chosen;
    std::vector<Path> destinations;
    for (const auto& item : trashed) {
        // Without a recorded origin the item goes to the next new folder. A folder that no longer
        // exists is made at once, before the batch, so later items from the same place find it.
        Path folder = TrashRecord::origin(item).value_or(LibraryLayout::nextFolderURL());
        if (!isDirectory(folder)) createFolder(folder, presenter);
        // Names are kept apart per folder: two drawings called "X" from different folders can both
        // keep the name, while two going to the same folder cannot.
        auto& taken = chosen[folder.string()];
        const auto name = fileNameByIncrementingVersion(item.filename().string(), folder, taken);
        taken.insert(name);
        destinations.push_back(folder / name);
    }
    runBatch(trashed, presenter,
             [trashed, destinations](std::size_t i, FileCoordinator& coordinator, Timeout timeout, const Completion& done) {
                 moveFile(trashed[i], destinations[i], coordinator, timeout, [&] {
                     // The record came along with the item, so it is cleared at the new path. An
                     // item that did not arrive keeps its time and origin in the trash and can be
                     // restored later.
                     if (itemExists(destinations[i])) TrashRecord::clear(destinations[i]);
                     if (done) done();
                 });
             },
             [destinations](std::size_t i) { return itemExists(destinations[i]); }, "Error moving files at URLs",
             std::move(completion), std::move(progress));
    return destinations;
}

void LibraryFileOperations::emptyTrash(FileTime trashedBefore, const Presenter& presenter, Completion completion) {
    std::vector<Path> old;
    for (auto& entry : LibraryLayout::contentsOfDirectory(LibraryLayout::trashURL())) {
        const auto trashed = TrashRecord::trashedDate(entry);
        // Items without a recorded time are kept, and so is one trashed exactly at the limit. The
        // others are removed for good.
        if (trashed && *trashed < trashedBefore) old.push_back(std::move(entry));
    }
    removeFiles(old, presenter, std::move(completion));
}

// Looks only at the folder's direct entries. Neither kind of leftover is the last copy: a
// ".moving" item still has its whole source, and a ".moved" one was renamed only after its copy
// was placed. It must not run while a move or copy is under way in the folder, since that one's
// hidden copy has the same kind of name.
void LibraryFileOperations::sweepLeftovers(const Path& folder) {
    for (const auto& entry : LibraryLayout::contentsOfDirectory(folder)) {
        const auto name = entry.filename().string();
        if (name.starts_with(".") && (name.ends_with(".moving") || name.ends_with(".moved"))) {
            std::error_code error;
            fs::remove_all(entry, error);
        }
    }
}

}  // namespace lumigra::library
