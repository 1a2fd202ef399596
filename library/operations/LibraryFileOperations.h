#pragma once

// Changes to the library on disk: folders created, retitled, moved and removed;
// drawings removed, moved, copied, put in the trash and restored. Every change is
// coordinated (platform/files/FileCoordinator) with the caller's presenter, so open
// documents and the library screens hear of it, and bounded by a time-out (5 s by
// default). Operations on several drawings close the documents open on them first.
//
// Nothing here throws or reports a failure to the caller: a failure is logged and
// leaves what failed where it was. A move within one file system is one rename; across
// file systems the drawing is copied beside its destination under a hidden name,
// flushed, renamed into place, and only then its source is renamed out of sight and
// removed. So a process killed at any moment leaves every drawing complete in its old
// place or its new one, and never half a drawing in view.

#include "library/disk/LibraryURL.h"
#include "library/operations/BatchProgress.h"
#include "platform/files/FileCoordinator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::library {

using Presenter = std::shared_ptr<platform::FilePresenter>;

enum class RemoveFolderResult {
    Removed = 0,
    NotOwned = 1,          // another machine's folder, with the owner check asked for
    KeptForSync = 2,       // placeholders of drawings not downloaded yet are left in it
    KeptWithDrawings = 3,  // some drawings could not be moved to the trash: nothing else was removed
    KeptWithFiles = 4,     // its drawings went to the trash; files that are not drawings keep it
};

// What a batch did: how many items it was given and those it left where they were,
// with the reason of the first one left.
struct BatchReport {
    std::size_t total = 0;
    std::vector<Path> left;
    std::string reason;
    bool complete() const { return left.empty(); }
};

class LibraryFileOperations {
public:
    using Completion = std::function<void()>;
    using ReportCompletion = std::function<void(const BatchReport&)>;
    using Timeout = platform::FileCoordinator::Timeout;

    static Timeout defaultTimeout();
    // Tests shorten it.
    static void setDefaultTimeout(Timeout timeout);

    // Closes the open documents among the paths, then calls back (on the main queue when
    // some were open, else at once). Document::closeDocumentsAtURLs unless replaced.
    using DocumentCloser = std::function<void(const std::vector<Path>&, Completion)>;
    static void setDocumentCloser(DocumentCloser closer);

    // Folders.
    static void createFolder(const Path& folder, const Presenter& presenter);
    // The folder's path afterwards (the old one when nothing changed).
    static Path renameFolder(const Path& folder, const std::string& title, const Presenter& presenter);
    // Into another documents folder (the synced one): nullopt when the move failed, so a
    // caller never points anything at a folder that is not there.
    static std::optional<Path> moveFolder(const Path& folder, const Path& documents, const Presenter& presenter);
    // Drawings go to the trash, each on its own; the folder itself goes only once no
    // drawing, no placeholder and no other file of the user's is left in it. The completion runs once everything is
    // done (at once when no document was open).
    static void removeFolder(const Path& folder, bool checkOwner, const Presenter& presenter,
                             std::function<void(const Path&, RemoveFolderResult)> completion = {});

    // One item with the caller's coordinator and time-out; the completion runs once.
    static void removeFile(const Path& path, platform::FileCoordinator& coordinator, Timeout timeout,
                           const Completion& completion = {});
    static void moveFile(const Path& from, const Path& to, platform::FileCoordinator& coordinator, Timeout timeout,
                         const Completion& completion = {});
    static void copyFile(const Path& from, const Path& to, platform::FileCoordinator& coordinator, Timeout timeout,
                         const Completion& completion = {});
    // One item for a presenter: the destination takes its next free numbered name.
    static void removeFile(const Path& path, const Presenter& presenter);
    static Path moveFile(const Path& from, const Path& to, const Presenter& presenter);
    static Path copyFile(const Path& from, const Path& to, const Presenter& presenter);

    // Several items: their documents closed, then timed batches of at most
    // `kBatchSlice` items each, so a large selection is not cut off by one time-out. A
    // slice that runs out of time stops the batch cleanly: what was not done stays
    // where it was, and the report says which and why. Moves and copies answer the
    // planned destinations at once, numbered in the order of the sources.
    //
    // Given a progress (on the main thread), a batch of more than one slice runs a slice
    // a pass of the main run loop, telling the progress after each, and stops between
    // slices when asked (reason "the operation was stopped"): its completion then comes
    // after the call returns. Without one, or within one slice, the whole batch is done
    // before the call returns when no open document had to be closed first.
    static constexpr std::size_t kBatchSlice = 100;
    using Progress = std::shared_ptr<BatchProgress>;
    static void removeFiles(const std::vector<Path>& paths, const Presenter& presenter, Completion completion = {});
    static void removeFiles(const std::vector<Path>& paths, const Presenter& presenter, ReportCompletion completion,
                            Progress progress = nullptr);
    static std::vector<Path> moveFiles(const std::vector<Path>& paths, const Path& folder, const Presenter& presenter,
                                       Completion completion = {});
    static std::vector<Path> moveFiles(const std::vector<Path>& paths, const Path& folder, const Presenter& presenter,
                                       ReportCompletion completion, Progress progress = nullptr);
    static std::vector<Path> copyFiles(const std::vector<Path>& paths, const Path& folder, const Presenter& presenter,
                                       Completion completion = {});
    static std::vector<Path> copyFiles(const std::vector<Path>& paths, const Path& folder, const Presenter& presenter,
                                       ReportCompletion completion, Progress progress = nullptr);

    // The trash: moves that record when and from where (TrashRecord); restore puts the
    // drawings back in the folders they came from (the default folder when that is gone).
    static std::vector<Path> trashFiles(const std::vector<Path>& paths, const Presenter& presenter,
                                        Completion completion = {});
    static std::vector<Path> trashFiles(const std::vector<Path>& paths, const Presenter& presenter,
                                        ReportCompletion completion, Progress progress = nullptr);
    static std::vector<Path> restoreFiles(const std::vector<Path>& trashed, const Presenter& presenter,
                                          Completion completion = {});
    static std::vector<Path> restoreFiles(const std::vector<Path>& trashed, const Presenter& presenter,
                                          ReportCompletion completion, Progress progress = nullptr);
    // Deletes what has been in the trash since before the cutoff (by its recorded time).
    static void emptyTrash(FileTime trashedBefore, const Presenter& presenter, Completion completion = {});

    // Removes what an interrupted cross-device move left in a folder (hidden copies, and
    // sources hidden once their copy was in place).
    static void sweepLeftovers(const Path& folder);

    // Tests stop a process at each step of a move: "planned", "recorded", "copied",
    // "placed", "removed".
    using StepObserver = std::function<void(const std::string& step, const Path& item)>;
    static void setStepObserver(StepObserver observer);
    // Tests take the copying path within one file system.
    static void setForceCopyMoves(bool force);
};

}  // namespace lumigra::library
