#pragma once

// The previews of the files screen's tiles: each drawing's stored thumbnail, read and
// decoded on worker threads (never on the main thread), kept by file and modification
// time so a drawing saved again is read again, and dropped least recently used first.
// The newest requests are served first, so the tiles on screen fill in before those
// scrolled past. A drawing that stores no thumbnail gets one made from its layers. A file
// whose thumbnail cannot be read or made is tried a few times (a save may be under way)
// and then reported as failed until it changes.

#include "library/disk/LibraryURL.h"

#include <QImage>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lumigra::library {

class ThumbnailCache {
public:
    enum class State { Ready, Loading, Failed };
    struct Lookup {
        State state = State::Loading;
        QImage image;  // when ready; while loading, the picture read for another size, if any
    };
    // Reads a thumbnail (worker thread); a null image when there is none.
    using Reader = std::function<QImage(const Path&)>;
    using Ready = std::function<void(const Path& file)>;

    static constexpr int kMaximumTries = 3;
    static constexpr std::size_t kDefaultCapacity = 400;

    explicit ThumbnailCache(Reader reader = {}, int workers = 2, std::size_t capacity = kDefaultCapacity);
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;
    static ThumbnailCache& shared();

    // The thumbnail for the file as it is now; while it is not decoded yet, a read is
    // queued and `ready` runs on the main queue once it is (or once it failed for good).
    // With `fitting` (device pixels), the picture comes scaled to fit that box on the
    // worker, so a tile of that size copies it as it is instead of scaling it on every
    // frame it is drawn anew.
    Lookup thumbnail(const Path& file, Ready ready, QSize fitting = {});
    // Forgets what is kept of a file (it changed in a way its time does not show).
    void invalidate(const Path& file);
    // Drops queued reads nobody waits for any more (a screen that went away).
    void cancelPending();
    std::size_t count() const;
    // Reads queued or running.
    std::size_t pendingCount() const;
    // Blocks until no read is queued or running (tests and benchmarks).
    void waitUntilIdle() const;

    // The drawing's stored thumbnail, scaled to at most 512 pixels.
    static QImage readStoredThumbnail(const Path& file);
    // The default reader: the stored thumbnail, else one made from the drawing's layers
    // (once per version of the file; making it tells the screens, see MadeThumbnails).
    static QImage readOrMakeThumbnail(const Path& file);

private:
    struct Key {
        std::string path;
        long long modified = 0;
        int fittingWidth = 0, fittingHeight = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        QImage image;
        int tries = 0;
        bool failed = false;
        bool loading = false;
        std::vector<Ready> waiting;
        std::list<Key>::iterator use;
        bool used = false;
    };
    static Key keyFor(const Path& file, QSize fitting);
    void work();
    void touch(const Key& key, Entry& entry);
    void trim();

    Reader reader_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_, idle_;
    std::map<Key, Entry> entries_;
    std::list<Key> recency_;  // most recent first
    std::deque<Key> queue_;   // newest last: served first
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace lumigra::library
