#pragma once

// The document base the app's documents derive from: a file on disk held in memory.
// It keeps the state (normal, closed, in conflict, saving error), a change count fed by
// the subclass's setters and by the undo manager's groups, an autosave timer on the main
// run loop, and it opens, saves and closes on a file-access queue of its own with every
// completion called on the main queue. Open documents register as file presenters, so
// the coordinator's registry is the one list of open documents (keyed by canonical path).
//
// Threads: everything public is called on the main thread. readFromURL and
// writeContents run on the file-access queue; contentsForType and loadFromContents run
// on the main thread (loading is moved there from the file-access queue).

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileCoordinator.h"
#include "platform/files/FileWrapper.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {

class DispatchQueue;
class Timer;

namespace DocumentState {
constexpr unsigned Normal = 0;
constexpr unsigned Closed = 1 << 0;
constexpr unsigned InConflict = 1 << 1;
constexpr unsigned SavingError = 1 << 2;
constexpr unsigned EditingDisabled = 1 << 3;
}  // namespace DocumentState

enum class SaveOperation { ForCreating, ForOverwriting };
enum class ChangeKind { Done, Undone, Redone, Cleared };

class DocumentBase : public FilePresenter, public std::enable_shared_from_this<DocumentBase> {
public:
    using Completion = std::function<void(bool success)>;

    explicit DocumentBase(std::filesystem::path fileURL);
    ~DocumentBase() override;
    DocumentBase(const DocumentBase&) = delete;
    DocumentBase& operator=(const DocumentBase&) = delete;

    const std::filesystem::path& fileURL() const { return fileURL_; }
    // The type identifier the document was opened or created with.
    const std::string& fileType() const { return fileType_; }
    void setFileType(std::string type) { fileType_ = std::move(type); }
    virtual std::string savingFileType() const { return fileType_; }

    unsigned documentState() const { return state_; }
    UndoManager& undoManager() { return *undoManager_; }
    // The error of the last failed open or save.
    const ErrorPtr& lastError() const { return lastError_; }

    // Changes: Done and Redone count up, Undone down, Cleared resets. A document with
    // changes schedules an autosave.
    void updateChangeCount(ChangeKind kind);
    bool hasUnsavedChanges() const { return changeCount_ != 0; }
    virtual double autosavingDelay() const { return 20; }
    // Whether an autosave is scheduled (for the document's owner and tests).
    bool isAutosaveScheduled() const;

    virtual void openWithCompletionHandler(Completion completion);
    // Saves the document to `url`. One save of a document runs at a time: a save asked
    // for while one runs starts after it, and the saves asked for meanwhile to the same
    // file with the same operation become one save, every completion called with its
    // result. A save to the document's own file goes to the file the document has when
    // it starts (an earlier save may have moved it to a copy).
    void saveToURL(const std::filesystem::path& url, SaveOperation operation, Completion completion);
    // Whether a save is running (from gathering the contents to the completion).
    bool isSaving() const { return saving_; }
    // Saves unsaved changes, then closes; the document is unregistered.
    virtual void closeWithCompletionHandler(Completion completion);
    // Saves to the document's own URL when it has unsaved changes (when its turn comes,
    // after a save that is running).
    virtual void autosaveWithCompletionHandler(Completion completion);

    // Whether the file on disk differs from the one read or last saved.
    bool fileChangedOnDisk() const;
    // Reacts to a change made by another writer: reads the file again (readFromURL on
    // the main thread; a subclass may refuse).
    void revertToContentsOfURL(const std::filesystem::path& url, Completion completion = nullptr);

    // Open documents: every registered presenter that is a document.
    static std::vector<std::shared_ptr<DocumentBase>> openDocuments();
    // The open document for the path, compared canonically; nullptr when none.
    static std::shared_ptr<DocumentBase> openDocumentForURL(const std::filesystem::path& url);

    // Tests stop a save at a given step of the atomic write.
    static void setAtomicWriteStepObserver(std::function<void(AtomicWriteStep)> observer);

    // FilePresenter
    std::filesystem::path presentedItemURL() const override { return fileURL_; }
    void presentedItemDidChange() override;
    void presentedItemDidMoveToURL(const std::filesystem::path& newPath) override;
    void performPresenterNotification(std::function<void()> notification) override;

protected:
    // One save, started by saveToURL only: gathers the contents (main thread), writes
    // them on the file-access queue and calls the completion on the main queue. A
    // subclass that saves differently (to a copy, converted) overrides it and calls the
    // base's for the writes it makes.
    virtual void performSave(const std::filesystem::path& url, SaveOperation operation, Completion completion);
    // Writing: the document's contents as a file wrapper (main thread).
    virtual std::shared_ptr<FileWrapper> contentsForType(const std::string& type, ErrorPtr* error) = 0;
    // Loading what readFromURL found (main thread).
    virtual bool loadFromContents(const std::shared_ptr<FileWrapper>& contents, const std::string& type,
                                  ErrorPtr* error) = 0;
    // Reads the file (file-access queue): by default the file or package from disk,
    // then loadFromContents on the main queue.
    virtual bool readFromURL(const std::filesystem::path& url, ErrorPtr* error);
    // Writes the contents atomically (file-access queue).
    virtual bool writeContents(const std::shared_ptr<FileWrapper>& contents, const std::filesystem::path& url,
                               SaveOperation operation, ErrorPtr* error);
    // Runs a loader on the main queue from the file-access queue and waits for it.
    bool loadOnMainQueue(const std::function<bool(ErrorPtr*)>& load, ErrorPtr* error);
    static const AtomicWriteOptions& atomicWriteOptions();

    void setLastError(ErrorPtr error) { lastError_ = std::move(error); }
    // The document goes on with the file at `url` (a copy it saved its contents to).
    void continueWithFileAtURL(const std::filesystem::path& url);
    DispatchQueue& fileAccessQueue() { return *fileAccessQueue_; }

private:
    // A save asked for while another runs. No url means the document's own file.
    struct SaveRequest {
        std::optional<std::filesystem::path> url;
        SaveOperation operation;
        // Autosaves and the save before closing: nothing to do once nothing is unsaved.
        bool onlyWithChanges;
        std::vector<Completion> completions;
    };
    void requestSave(std::optional<std::filesystem::path> url, SaveOperation operation, bool onlyWithChanges,
                     Completion completion);
    void startSave(SaveRequest request);
    void startNextSave();
    void scheduleAutosave();
    void cancelAutosave();
    void finishSave(bool ok, ErrorPtr error, const std::filesystem::path& url, SaveOperation operation,
                    long changesSaved, Completion completion);
    void registerAsOpen();

    std::filesystem::path fileURL_;
    std::string fileType_;
    unsigned state_ = DocumentState::Closed;
    long changeCount_ = 0;
    std::unique_ptr<UndoManager> undoManager_;
    std::vector<NotificationObserver> undoObservers_;
    std::shared_ptr<DispatchQueue> fileAccessQueue_;
    std::shared_ptr<Timer> autosaveTimer_;
    bool saving_ = false;
    std::deque<SaveRequest> pendingSaves_;
    std::optional<FileVersion> fileVersion_;
    ErrorPtr lastError_;
};

}  // namespace lumigra::platform
