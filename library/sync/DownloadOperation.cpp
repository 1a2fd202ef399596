/*
 * Brings one file of the synced folder here and tells its listeners how it goes. downloadFile
 * answers at once when there is nothing to fetch; otherwise it joins the operation already running
 * for that file or starts the provider and a polling thread. poll asks the provider for the status
 * until the file is there, fails or runs out of time. Every ending, cancel included, goes through
 * finish, which posts the completions to the listeners' queues.
 */
#include "library/sync/DownloadOperation.h"

#include "library/sync/SyncedFolder.h"
#include "platform/files/FileError.h"
#include "platform/foundation/DispatchQueue.h"

#include <cerrno>
#include <map>
#include <thread>

namespace lumigra::library {

using platform::ErrorPtr;

namespace {

// Downloads under way, by the file they bring.
struct Running {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<DownloadOperation>> byFile;
};
Running& running() {
    static Running r;
    return r;
}

std::shared_ptr<platform::DispatchQueue> queueOrMain(std::shared_ptr<platform::DispatchQueue> queue) {
    return queue ? std::move(queue) : platform::DispatchQueue::main();
}

}  // namespace

DownloadOperation::DownloadOperation(Path url, std::chrono::milliseconds timeout)
    : url_(std::move(url)), deadline_(std::chrono::steady_clock::now() + timeout) {}

DownloadOperation::~DownloadOperation() = default;

std::shared_ptr<DownloadOperation> DownloadOperation::downloadFile(const Path& url, Progress progress, Completion completion,
                                                                   std::shared_ptr<platform::DispatchQueue> delegateQueue,
                                                                   std::chrono::milliseconds timeout) {
    auto queue = queueOrMain(std::move(delegateQueue));
    // Nothing to wait for: the completion is posted to the queue, not called from inside
    // downloadFile, and the caller gets no operation.
    const auto now = [&](ErrorPtr error) {
        if (completion) queue->async([completion, error] { completion(error); });
        return nullptr;
    };
    const Path file = syncURL(url);
    auto provider = SyncedFolder::provider();
    ErrorPtr error;
    const auto status = provider->downloadStatus(file, &error);
    // A file outside the synced folder or already here completes without an error; a status that
    // failed passes its error on.
    if (error || status == DownloadStatus::NotSynced || status == DownloadStatus::Current) return now(error);

    Listener listener{std::move(progress), std::move(completion), queue};
    auto& r = running();
    // Held from the lookup until the new operation is registered, so two callers asking for the
    // same file cannot both start one.
    std::lock_guard lock(r.mutex);
    const auto key = standardizedPath(file);
    if (auto existing = r.byFile[key].lock(); existing && !existing->isFinished()) {
        // The deadline set by the first caller stands; this call's timeout is not used.
        existing->addListener(std::move(listener));
        return existing;
    }
    if (auto started = provider->startDownloading(file); !started) {
        if (listener.completion) queue->async([completion = listener.completion, e = started.error()] { completion(e); });
        return nullptr;
    }
    auto operation = std::shared_ptr<DownloadOperation>(new DownloadOperation(file, timeout));
    operation->addListener(std::move(listener));
    r.byFile[key] = operation;
    // The thread owns a reference, so the operation lives until poll returns even if the caller
    // drops it. The table holds only a weak one.
    std::thread([operation] { operation->poll(); }).detach();
    return operation;
}

void DownloadOperation::addListener(Listener listener) {
    std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(listener));
}

bool DownloadOperation::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void DownloadOperation::cancel() { finish(platform::cancelledFileError("download " + url_.string())); }

void DownloadOperation::poll() {
    auto provider = SyncedFolder::provider();
    for (;;) {
        if (isFinished()) return;
        ErrorPtr error;
        const auto status = provider->downloadStatus(url_, &error);
        if (error || status == DownloadStatus::NotSynced || status == DownloadStatus::Current) {
            finish(error);
            return;
        }
        if (status == DownloadStatus::Downloading) {
            const double fraction = provider->percentDownloaded(url_) / 100.0;
            std::vector<Listener> listeners;
            {
                std::lock_guard lock(mutex_);
                // Copied out, so that no callback is posted while the lock is held.
                listeners = listeners_;
            }
            std::weak_ptr<DownloadOperation> weak = weak_from_this();
            for (const auto& listener : listeners)
                if (listener.progress)
                    listener.queue->async([weak, progress = listener.progress, fraction] {
                        // A report still queued when the operation finishes is dropped.
                        auto strong = weak.lock();
                        if (strong && !strong->isFinished()) progress(fraction);
                    });
        } else if (auto failed = provider->downloadingError(url_)) {
            // Reached when no copy is running and the file is not here: a recorded error ends the
            // wait, and without one the polling goes on.
            finish(failed);
            return;
        }
        // Checked after the status, so a file that has arrived wins over the deadline, and even a
        // timeout of 0 gets one look.
        if (std::chrono::steady_clock::now() >= deadline_) {
            finish(platform::posixFileError(ETIMEDOUT, "download " + url_.string()));
            return;
        }
        // About 60 looks a second.
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
}

void DownloadOperation::finish(ErrorPtr error) {
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(mutex_);
        // The first ending wins: a cancel and the polling thread may both come here, and the
        // completions go out once.
        if (finished_) return;
        finished_ = true;
        listeners = std::move(listeners_);
    }
    {
        // mutex_ is released by now. downloadFile takes the table's mutex first and the
        // operation's second, so holding both here in the other order could deadlock.
        auto& r = running();
        std::lock_guard lock(r.mutex);
        const auto key = standardizedPath(url_);
        // A new download of the same file may have taken over the entry once finished_ was set;
        // only this operation's own entry is erased.
        if (auto found = r.byFile.find(key); found != r.byFile.end() && found->second.lock().get() == this)
            r.byFile.erase(found);
    }
    for (auto& listener : listeners)
        if (listener.completion) listener.queue->async([completion = listener.completion, error] { completion(error); });
}

}  // namespace lumigra::library
