#pragma once

// Coordinates access to files between the parts of the app that read and write them:
// any number of readers of an item at once, or one writer; a claim on a folder covers
// everything inside it. Objects that show a file (open documents, the library) register
// as presenters and hear when another writer changed or moved it. Claims are kept per
// canonical path, so two spellings of one path coordinate with each other.

#include "platform/files/FileError.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra::platform {

// The absolute path with ".", ".." and symbolic links of its existing part resolved.
std::filesystem::path canonicalFilePath(const std::filesystem::path& path);

class FilePresenter {
public:
    virtual ~FilePresenter() = default;
    // The item shown; may change when the item moves.
    virtual std::filesystem::path presentedItemURL() const = 0;
    // Another writer changed the item or something inside it.
    virtual void presentedItemDidChange() {}
    // Another writer moved the item to a new path.
    virtual void presentedItemDidMoveToURL(const std::filesystem::path& newPath) {}
    // Runs a notification where the presenter wants it (its own queue, the main
    // queue). By default it runs on the writer's thread once the write has ended.
    virtual void performPresenterNotification(std::function<void()> notification) { notification(); }
};

// One coordinator serves one thread at a time (cancel() excepted); nested calls from
// inside its own accessor are fine.
class FileCoordinator {
public:
    // Zero waits as long as another claim lasts.
    using Timeout = std::chrono::milliseconds;

    // The presenter's own writes are not reported back to it.
    explicit FileCoordinator(std::shared_ptr<FilePresenter> filePresenter = nullptr);
    ~FileCoordinator();
    FileCoordinator(const FileCoordinator&) = delete;
    FileCoordinator& operator=(const FileCoordinator&) = delete;

    // Runs the accessor once no other coordinator writes the item, a folder holding it
    // or an item inside it. Fails with the cancellation error (NSCocoaErrorDomain
    // 3072) when the time-out passes or cancel() is called before the accessor starts.
    FileResult coordinateReadingItemAtURL(const std::filesystem::path& path, Timeout timeout,
                                          const std::function<void(const std::filesystem::path&)>& accessor);
    // The same for writing: waits for every other reader and writer of the item, then
    // tells the other presenters of the item (and of items inside it) that it changed.
    FileResult coordinateWritingItemAtURL(const std::filesystem::path& path, Timeout timeout,
                                          const std::function<void(const std::filesystem::path&)>& accessor);

    // Two items at once (a move writes its source and its destination; a copy reads one
    // and writes the other): both claims are taken together, so two movers in opposite
    // directions never hold one item each and wait for the other.
    using PairAccessor = std::function<void(const std::filesystem::path&, const std::filesystem::path&)>;
    FileResult coordinateWritingItemsAtURLs(const std::filesystem::path& first, const std::filesystem::path& second,
                                            Timeout timeout, const PairAccessor& accessor);
    FileResult coordinateReadingItemAtURLWritingItemAtURL(const std::filesystem::path& read,
                                                          const std::filesystem::path& write, Timeout timeout,
                                                          const PairAccessor& accessor);

    // A batch of items done one after the other by the accessor, each through its own
    // coordinated call on this coordinator (with a zero time-out). The accessor is handed
    // a completion to call once the whole batch is done, on any thread. With a time-out,
    // a batch not complete by then is cancelled: the items not yet granted fail with the
    // cancellation error. Without an accessor the batch completes at once.
    using BatchAccessor = std::function<void(std::function<void()> completion)>;
    FileResult prepareForBatch(Timeout timeout, const BatchAccessor& accessor);

    // Called by a writer that moved an item, inside its write: presenters of the item
    // hear of the new path once the write ends.
    void itemAtURLDidMoveToURL(const std::filesystem::path& oldPath, const std::filesystem::path& newPath);

    // Ends every wait of this coordinator, present and future, with the cancellation
    // error. Safe to call from any thread.
    void cancel();

    // The registry of presenters. It holds them weakly: a presenter that goes away
    // drops out by itself.
    static void addFilePresenter(const std::shared_ptr<FilePresenter>& presenter);
    static void removeFilePresenter(const FilePresenter& presenter);
    static std::vector<std::shared_ptr<FilePresenter>> filePresenters();

    bool isCancelled() const;

    // Guarded by the registry's lock; shared with a batch's watchdog, which may outlive
    // the coordinator.
    struct Cancellation {
        bool cancelled = false;
    };

private:
    struct Item {
        std::filesystem::path path;
        bool writing;
    };
    FileResult coordinate(const std::vector<Item>& items, Timeout timeout, const std::function<void()>& accessor);

    std::shared_ptr<FilePresenter> filePresenter_;
    std::shared_ptr<Cancellation> cancellation_ = std::make_shared<Cancellation>();
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> pendingMoves_;
};

// A fingerprint of an item's state on disk: it changes when the item is replaced,
// rewritten or (for a folder) when anything inside it changes. A document keeps the
// fingerprint of what it read or last saved and compares it before the next save to
// notice a change made underneath it.
struct FileVersion {
    std::uint64_t fingerprint = 0;
    bool operator==(const FileVersion&) const = default;
};

// nullopt when nothing exists at the path.
std::optional<FileVersion> fileVersionOfItemAtPath(const std::filesystem::path& path);

}  // namespace lumigra::platform
