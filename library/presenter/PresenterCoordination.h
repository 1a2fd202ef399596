#pragma once

// How a library screen reads the files it shows while other writers may be at them.
// Every read of the screen goes through a current coordinator: the outermost read on a
// thread makes one, and the reads nested in it (the rows of one prefetched batch) reuse
// it, so a batch is one coordination however many rows it holds. Reads never wait long:
// after a tenth of a second, or as soon as the screen hears that its folder changed
// (cancelAll), the file is read as it is, so a busy writer never holds up the grid.
// Files of open drawings are read at once, uncoordinated: their document owns them, and
// its own saves would otherwise make the library wait on itself.
//
// Thread-safe: the main thread and prefetch threads each have their own current
// coordinator; cancelAll reaches every one in flight, and a coordinator lives until the
// last read that uses it has ended.

#include "library/disk/LibraryURL.h"
#include "platform/files/FileCoordinator.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lumigra::library {

class PresenterCoordination {
public:
    static constexpr std::chrono::milliseconds kReadTimeout{100};

    // Coordinators are made for `presenter`, so the screen's own reads never notify it.
    explicit PresenterCoordination(std::weak_ptr<platform::FilePresenter> presenter);

    // Runs the block with this thread's current coordinator, or with a fresh one that is
    // current for the block's duration.
    void coordinateBlock(const std::function<void(platform::FileCoordinator&)>& block);
    // Runs the reader exactly once: with the URL the coordination grants, or with the URL
    // itself when the file is an open drawing's or the coordination failed, timed out or
    // was cancelled.
    void coordinateReadingItemAtURL(const Path& url, const std::function<void(const Path&)>& reader);
    // One coordinated batch: `loads` runs on this thread with a fresh coordinator made
    // current, so the reads it makes share it. False when the batch could not be prepared.
    bool coordinateBatch(const std::function<void()>& loads);

    // A change was heard: every read waiting now gives up waiting and reads directly.
    void cancelAll();
    // Coordinators in use now (tests).
    std::size_t activeCount() const;

    // Whether a file is open as a document (by default: the documents' registry).
    using OpenDocumentTest = std::function<bool(const Path&)>;
    static void setOpenDocumentTest(OpenDocumentTest test);
    static bool isOpenDocument(const Path& url);
    // How long a read waits for the coordination (tests lengthen it to see a cancel).
    void setReadTimeout(std::chrono::milliseconds timeout);

private:
    using Coordinator = std::shared_ptr<platform::FileCoordinator>;
    Coordinator makeCurrent();
    void resign(const Coordinator& coordinator);
    platform::FileCoordinator* current() const;
    // This thread's current coordinator while it lives, resigned even when its reads
    // throw: a stale current coordinator would be reused by the thread's next read after
    // it was cancelled.
    class CurrentScope {
    public:
        explicit CurrentScope(PresenterCoordination& owner) : owner_(owner), coordinator_(owner.makeCurrent()) {}
        ~CurrentScope() { owner_.resign(coordinator_); }
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;
        platform::FileCoordinator& coordinator() const { return *coordinator_; }

    private:
        PresenterCoordination& owner_;
        Coordinator coordinator_;
    };

    std::weak_ptr<platform::FilePresenter> presenter_;
    mutable std::mutex mutex_;
    std::vector<Coordinator> active_;
    std::chrono::milliseconds readTimeout_ = kReadTimeout;
};

}  // namespace lumigra::library
