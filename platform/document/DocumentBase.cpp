/*
 * Keeps a document in memory and its file in step. State, change count and waiting saves are
 * handled on the main thread without a lock, while file access goes to a serial queue whose
 * results return to the main queue before they are stored. A save passes through requestSave(),
 * startSave(), performSave() and finishSave(), and its completion calls startNextSave(), so saves
 * run one after another. Edits arrive through updateChangeCount(), which sets or cancels the
 * autosave timer that leads into the same path. Work in flight holds a shared_ptr to the document,
 * so a shared_ptr must own it before it is opened, saved or closed.
 */
#include "platform/document/DocumentBase.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>

namespace lumigra::platform {

namespace {

// A long wait for a coordinated write: another reader of the file ends soon.
constexpr FileCoordinator::Timeout kCoordinationTimeout{30000};

AtomicWriteOptions& writeOptions() {
    static AtomicWriteOptions options;
    return options;
}


}  // namespace

DocumentBase::DocumentBase(std::filesystem::path fileURL)
    : fileURL_(std::move(fileURL)), undoManager_(std::make_unique<UndoManager>()),
      fileAccessQueue_(DispatchQueue::makeSerial("document file access")) {
    // Every undo group the user makes (and every undo and redo of one) is a change.
    auto& center = NotificationCenter::defaultCenter();
    // Passed as the sender to observe, so that undo groups of other documents do not count here.
    const void* manager = undoManager_.get();
    auto counted = [this](ChangeKind kind) {
        return [this, kind](const Notification&) {
            if (kind == ChangeKind::Done && (undoManager_->isUndoing() || undoManager_->isRedoing())) return;
            updateChangeCount(kind);
        };
    };
    // Only the outermost group counts, so an action made of nested groups is one change. Groups
    // closed during an undo or redo are left to the two observers below, or they would count
    // twice.
    undoObservers_.push_back(center.addObserver(UndoManager::DidCloseUndoGroupNotification, manager, [this](const Notification&) {
        if (undoManager_->groupingLevel() == 0 && !undoManager_->isUndoing() && !undoManager_->isRedoing())
            updateChangeCount(ChangeKind::Done);
    }));
    undoObservers_.push_back(center.addObserver(UndoManager::DidUndoChangeNotification, manager, counted(ChangeKind::Undone)));
    undoObservers_.push_back(center.addObserver(UndoManager::DidRedoChangeNotification, manager, counted(ChangeKind::Redone)));
}

DocumentBase::~DocumentBase() {
    cancelAutosave();
}

// The count is the distance from the saved contents and may go below zero. After a save it is 0;
// undoing one step gives -1, which is unsaved, and redoing it gives 0 again and cancels the
// autosave.
void DocumentBase::updateChangeCount(ChangeKind kind) {
    switch (kind) {
    case ChangeKind::Done:
    case ChangeKind::Redone: ++changeCount_; break;
    case ChangeKind::Undone: --changeCount_; break;
    case ChangeKind::Cleared: changeCount_ = 0; break;
    }
    if (hasUnsavedChanges()) scheduleAutosave();
    else cancelAutosave();
}

bool DocumentBase::isAutosaveScheduled() const { return autosaveTimer_ && autosaveTimer_->isValid(); }

void DocumentBase::scheduleAutosave() {
    if (state_ & DocumentState::Closed) return;
    // A timer already running is not pushed back, so the delay counts from the first unsaved
    // change and steady editing can't put the autosave off forever.
    if (isAutosaveScheduled()) return;
    std::weak_ptr<DocumentBase> weak = weak_from_this();
    autosaveTimer_ = RunLoop::main().scheduleTimer(autosavingDelay(), false, [weak](Timer&) {
        auto self = weak.lock();
        if (!self || (self->state_ & DocumentState::Closed)) return;
        // Cleared before the save starts, so that changes made from here on can schedule a timer
        // of their own.
        self->autosaveTimer_.reset();
        self->autosaveWithCompletionHandler([weak](bool) {
            // Changes made meanwhile get their own autosave.
            if (auto again = weak.lock(); again && again->hasUnsavedChanges()) again->scheduleAutosave();
        });
    });
}

void DocumentBase::cancelAutosave() {
    if (autosaveTimer_) autosaveTimer_->invalidate();
    autosaveTimer_.reset();
}

void DocumentBase::autosaveWithCompletionHandler(Completion completion) {
    if (state_ & DocumentState::Closed) {
        if (completion) completion(true);
        return;
    }
    requestSave(std::nullopt, SaveOperation::ForOverwriting, true, std::move(completion));
}

void DocumentBase::saveToURL(const std::filesystem::path& url, SaveOperation operation, Completion completion) {
    // Paths are compared in canonical form, so another spelling of the document's own path also
    // becomes "no url", which startSave() resolves when the save's turn comes.
    const bool ownFile = canonicalFilePath(url) == canonicalFilePath(fileURL_);
    requestSave(ownFile ? std::nullopt : std::optional(url), operation, false, std::move(completion));
}

void DocumentBase::requestSave(std::optional<std::filesystem::path> url, SaveOperation operation,
                               bool onlyWithChanges, Completion completion) {
    if (!saving_) {
        if (onlyWithChanges && !hasUnsavedChanges()) {
            if (completion) completion(true);
            return;
        }
        startSave({std::move(url), operation, onlyWithChanges, {std::move(completion)}});
        return;
    }
    auto sameFile = [&](const std::optional<std::filesystem::path>& other) {
        if (!url || !other) return !url && !other;
        return canonicalFilePath(*url) == canonicalFilePath(*other);
    };
    for (auto& pending : pendingSaves_) {
        if (pending.operation != operation || !sameFile(pending.url)) continue;
        // The merged save may be skipped only if every request in it may be: an autosave (true)
        // joined by an explicit save (false) gives false, and the file is written even without
        // changes.
        pending.onlyWithChanges = pending.onlyWithChanges && onlyWithChanges;
        pending.completions.push_back(std::move(completion));
        return;
    }
    pendingSaves_.push_back({std::move(url), operation, onlyWithChanges, {std::move(completion)}});
}

// saving_ stays true from here until startNextSave() finds nothing left to start. An override of
// performSave() must therefore call its completion exactly once: without the call, the waiting
// saves would never start.
void DocumentBase::startSave(SaveRequest request) {
    saving_ = true;
    auto self = shared_from_this();
    auto completions = std::make_shared<std::vector<Completion>>(std::move(request.completions));
    performSave(request.url.value_or(fileURL_), request.operation, [self, completions](bool ok) {
        // Saves asked for by these completions wait for their turn like the others.
        for (auto& completion : *completions)
            if (completion) completion(ok);
        self->startNextSave();
    });
}

void DocumentBase::startNextSave() {
    while (!pendingSaves_.empty()) {
        // Taken off the queue before its completions run, because they may ask for further saves.
        // Those are appended while saving_ is still true, and this loop reaches them in turn.
        SaveRequest next = std::move(pendingSaves_.front());
        pendingSaves_.pop_front();
        if (next.onlyWithChanges && (!hasUnsavedChanges() || (state_ & DocumentState::Closed))) {
            // The save that just ended wrote what this one was for.
            for (auto& completion : next.completions)
                if (completion) completion(true);
            continue;
        }
        startSave(std::move(next));
        return;
    }
    saving_ = false;
}

void DocumentBase::registerAsOpen() {
    state_ = DocumentState::Normal;
    FileCoordinator::addFilePresenter(shared_from_this());
}

void DocumentBase::openWithCompletionHandler(Completion completion) {
    auto self = shared_from_this();
    fileAccessQueue_->async([self, completion = std::move(completion)] {
        ErrorPtr error;
        bool ok = false;
        std::optional<FileVersion> version;
        FileCoordinator coordinator(self);
        FileResult coordinated = coordinator.coordinateReadingItemAtURL(
            self->fileURL_, kCoordinationTimeout, [&](const std::filesystem::path& path) {
                // The version is taken before the contents are read. If the file changed in
                // between, the older version is kept and fileChangedOnDisk() can still see the
                // difference.
                version = fileVersionOfItemAtPath(path);
                ok = self->readFromURL(path, &error);
            });
        if (!coordinated) {
            ok = false;
            error = coordinated.error();
        }
        DispatchQueue::main()->async([self, ok, error, version, completion] {
            if (ok) {
                self->fileVersion_ = version;
                self->changeCount_ = 0;
                self->registerAsOpen();
            } else {
                self->lastError_ = error;
            }
            if (completion) completion(ok);
        });
    });
}

bool DocumentBase::readFromURL(const std::filesystem::path& url, ErrorPtr* error) {
    auto contents = FileWrapper::readFromPath(url, error);
    if (!contents) return false;
    return loadOnMainQueue([&](ErrorPtr* loadError) { return loadFromContents(contents, fileType_, loadError); },
                           error);
}

// The file-access queue stands still while the loader runs on the main queue. The main thread must
// therefore never block on the file-access queue during an open, or each would wait for the other.
bool DocumentBase::loadOnMainQueue(const std::function<bool(ErrorPtr*)>& load, ErrorPtr* error) {
    bool ok = false;
    ErrorPtr loadError;
    // sync runs at once on the main thread, otherwise it waits for the main queue.
    DispatchQueue::main()->sync([&] { ok = load(&loadError); });
    if (!ok && error) *error = loadError;
    return ok;
}

bool DocumentBase::writeContents(const std::shared_ptr<FileWrapper>& contents, const std::filesystem::path& url,
                                 SaveOperation, ErrorPtr* error) {
    FileResult result = writeFileWrapperAtomically(url, *contents, atomicWriteOptions());
    if (!result && error) *error = result.error();
    return result.ok();
}

void DocumentBase::setAtomicWriteStepObserver(std::function<void(AtomicWriteStep)> observer) {
    writeOptions().stepObserver = std::move(observer);
}

const AtomicWriteOptions& DocumentBase::atomicWriteOptions() { return writeOptions(); }

void DocumentBase::performSave(const std::filesystem::path& url, SaveOperation operation, Completion completion) {
    ErrorPtr error;
    std::shared_ptr<FileWrapper> contents = contentsForType(savingFileType(), &error);
    if (!contents) {
        state_ |= DocumentState::SavingError;
        lastError_ = error;
        // Even this early failure completes through the main queue, so the completion never runs
        // before performSave() has returned.
        if (completion) DispatchQueue::main()->async([completion] { completion(false); });
        return;
    }
    // Read on the same thread right after the contents were gathered, so the number matches
    // exactly the changes those contents hold.
    const long changesSaved = changeCount_;
    auto self = shared_from_this();
    fileAccessQueue_->async([self, contents, url, operation, changesSaved, completion = std::move(completion)] {
        ErrorPtr writeError;
        bool ok = false;
        FileCoordinator coordinator(self);
        FileResult coordinated = coordinator.coordinateWritingItemAtURL(
            url, kCoordinationTimeout, [&](const std::filesystem::path& path) {
                std::error_code ec;
                // symlink_status does not follow links, so a link whose target is missing also
                // counts as a file that is there.
                if (operation == SaveOperation::ForCreating && std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
                    // Creating never replaces a file that is already there.
                    writeError = posixFileError(EEXIST, "creating " + path.string());
                    return;
                }
                ok = self->writeContents(contents, path, operation, &writeError);
            });
        // A failed coordination overrides whatever the accessor reported, and its error is the one
        // passed on.
        if (!coordinated) {
            ok = false;
            writeError = coordinated.error();
        }
        DispatchQueue::main()->async([self, ok, writeError, url, operation, changesSaved, completion] {
            self->finishSave(ok, writeError, url, operation, changesSaved, completion);
        });
    });
}

void DocumentBase::finishSave(bool ok, ErrorPtr error, const std::filesystem::path& url, SaveOperation operation,
                              long changesSaved, Completion completion) {
    const bool ownFile = canonicalFilePath(url) == canonicalFilePath(fileURL_);
    if (ok) {
        state_ &= ~DocumentState::SavingError;
        if (ownFile) {
            // Only a save to the document's own file touches the version and the count; a copy
            // written elsewhere leaves the changes unsaved. With 3 changes saved and 2 made
            // meanwhile, the count goes from 5 to 2 and another autosave is scheduled.
            fileVersion_ = fileVersionOfItemAtPath(url);
            // Changes made while the save was running stay unsaved.
            changeCount_ -= changesSaved;
            if (hasUnsavedChanges()) scheduleAutosave();
            else cancelAutosave();
        }
        // A new document counts as open only once its file exists.
        if (operation == SaveOperation::ForCreating && ownFile) registerAsOpen();
    } else {
        state_ |= DocumentState::SavingError;
        lastError_ = std::move(error);
    }
    if (completion) completion(ok);
}

// Saves first if needed, then passes once through the file-access queue and back to the main
// queue. The document closes even when the save failed; the completion then gets false.
void DocumentBase::closeWithCompletionHandler(Completion completion) {
    cancelAutosave();
    auto self = shared_from_this();
    auto finish = [self, completion = std::move(completion)](bool saved) {
        // Wait for every write still queued before the document counts as closed.
        self->fileAccessQueue_->async([self, saved, completion] {
            DispatchQueue::main()->async([self, saved, completion] {
                // Needed a second time: an edit during the save, or finishSave() with changes left
                // over, may have scheduled a new autosave.
                self->cancelAutosave();
                self->state_ = DocumentState::Closed;
                FileCoordinator::removeFilePresenter(*self);
                if (completion) completion(saved);
            });
        });
    };
    if (state_ & DocumentState::Closed) {
        finish(true);
        return;
    }
    // After a save that is running, and only when something is still unsaved then.
    requestSave(std::nullopt, SaveOperation::ForOverwriting, true, finish);
}

// Without a stored version, as before the first open or save, there is nothing to compare with and
// the answer is false.
bool DocumentBase::fileChangedOnDisk() const {
    if (!fileVersion_) return false;
    return fileVersionOfItemAtPath(fileURL_) != fileVersion_;
}

// On the main thread loadOnMainQueue() runs the loader directly, so the result is known on return
// and the completion is called before this method ends. After a failure the version and the change
// count stay as they were.
void DocumentBase::revertToContentsOfURL(const std::filesystem::path& url, Completion completion) {
    ErrorPtr error;
    bool ok = readFromURL(url, &error);
    if (ok) {
        fileVersion_ = fileVersionOfItemAtPath(url);
        changeCount_ = 0;
    } else {
        lastError_ = error;
    }
    if (completion) completion(ok);
}

// Path and version change together, or fileChangedOnDisk() would compare the new file with the
// version of the old one.
void DocumentBase::continueWithFileAtURL(const std::filesystem::path& url) {
    fileURL_ = url;
    fileVersion_ = fileVersionOfItemAtPath(url);
}

void DocumentBase::presentedItemDidChange() {
    if (state_ & DocumentState::Closed) return;
    revertToContentsOfURL(fileURL_);
}

void DocumentBase::presentedItemDidMoveToURL(const std::filesystem::path& newPath) { fileURL_ = newPath; }

// The queued call holds only a weak reference: it does not keep the document alive, and it is
// dropped if the document is gone by then.
void DocumentBase::performPresenterNotification(std::function<void()> notification) {
    std::weak_ptr<DocumentBase> weak = weak_from_this();
    DispatchQueue::main()->async([weak, notification = std::move(notification)] {
        if (weak.lock()) notification();
    });
}

// The registry may hold presenters of other kinds, which the cast leaves out. The returned
// pointers share ownership, so the documents stay alive while the list does.
std::vector<std::shared_ptr<DocumentBase>> DocumentBase::openDocuments() {
    std::vector<std::shared_ptr<DocumentBase>> documents;
    for (auto& presenter : FileCoordinator::filePresenters())
        if (auto document = std::dynamic_pointer_cast<DocumentBase>(presenter)) documents.push_back(document);
    return documents;
}

std::shared_ptr<DocumentBase> DocumentBase::openDocumentForURL(const std::filesystem::path& url) {
    const auto wanted = canonicalFilePath(url);
    for (auto& document : openDocuments())
        if (canonicalFilePath(document->fileURL()) == wanted) return document;
    return nullptr;
}

}  // namespace lumigra::platform
