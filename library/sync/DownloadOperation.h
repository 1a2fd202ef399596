#pragma once

// Brings a drawing (or a cover file) that is only a placeholder in the synced folder
// onto this machine. The provider starts the transfer; the operation watches the file
// 60 times a second, reports progress and ends when the file is here, when the provider
// reports an error, when it is cancelled, or when its time-out passes. Asking for a file
// that is already being downloaded joins that download instead of starting another:
// each caller still hears its own progress and exactly one completion.

#include "library/disk/LibraryURL.h"
#include "platform/foundation/Error.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lumigra::platform {
class DispatchQueue;
}

namespace lumigra::library {

class DownloadOperation : public std::enable_shared_from_this<DownloadOperation> {
public:
    using Progress = std::function<void(double fraction)>;
    using Completion = std::function<void(platform::ErrorPtr error)>;
    static constexpr std::chrono::milliseconds kDefaultTimeout{120000};

    // Starts the download of the file (named in either form). Answers nullptr, after
    // calling the completion at once, when there is nothing to download (a local file,
    // a file already here) or the start failed. Callbacks run on `delegateQueue` (the
    // main queue when none is given).
    static std::shared_ptr<DownloadOperation> downloadFile(const Path& url, Progress progress, Completion completion,
                                                           std::shared_ptr<platform::DispatchQueue> delegateQueue = nullptr,
                                                           std::chrono::milliseconds timeout = kDefaultTimeout);

    const Path& url() const { return url_; }
    // Ends the download for every caller with the cancellation error.
    void cancel();
    bool isFinished() const;

    ~DownloadOperation();

private:
    struct Listener {
        Progress progress;
        Completion completion;
        std::shared_ptr<platform::DispatchQueue> queue;
    };
    DownloadOperation(Path url, std::chrono::milliseconds timeout);
    void addListener(Listener listener);
    void poll();
    void finish(platform::ErrorPtr error);

    Path url_;
    std::chrono::steady_clock::time_point deadline_;
    mutable std::mutex mutex_;
    std::vector<Listener> listeners_;
    bool finished_ = false;
};

}  // namespace lumigra::library
