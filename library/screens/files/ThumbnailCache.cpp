/*
 * Answers requests for tile pictures from a map and leaves missing ones to worker threads. A
 * request marks its entry as loading and queues its key; a worker reads and scales the picture
 * without the lock, stores it under the lock, then sends the waiting callbacks to the main queue.
 * A callback receives only the file, so its owner calls thumbnail() again to get the picture. One
 * mutex guards the entries, the recency list, the queue and the running count.
 */
#include "library/screens/files/ThumbnailCache.h"

#include "documents/DocumentTypes.h"
#include "documents/formats/LMZDocument.h"
#include "documents/formats/UnopenedDocument.h"
#include "library/screens/files/MadeThumbnails.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ThreadPriority.h"

#include <sys/stat.h>

namespace lumigra::library {

// At least one worker starts, even for 0 or less. The threads are the last member declared, so
// everything they use is already built when they begin.
ThumbnailCache::ThumbnailCache(Reader reader, int workers, std::size_t capacity)
    : reader_(reader ? std::move(reader) : Reader(readOrMakeThumbnail)), capacity_(capacity) {
    for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this] { work(); });
}

// Queued reads are dropped, but a read under way is finished before join() returns.
ThumbnailCache::~ThumbnailCache() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
}

ThumbnailCache& ThumbnailCache::shared() {
    // Never destroyed: worker threads must not outlive what they read into at exit.
    static auto* cache = new ThumbnailCache();
    return *cache;
}

// A changed time or size gives a new key, so the old picture is no longer found and ages out. A
// missing or empty box becomes 0 x 0, the key for the unscaled picture.
ThumbnailCache::Key ThumbnailCache::keyFor(const Path& file, QSize fitting) {
    struct stat info {};
    long long modified = 0;
    if (::stat(file.c_str(), &info) == 0)
        modified = (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec + (long long)info.st_size * 7;
    if (!fitting.isValid() || fitting.isEmpty()) fitting = QSize(0, 0);
    return {file.string(), modified, fitting.width(), fitting.height()};
}

QImage ThumbnailCache::readStoredThumbnail(const Path& file) {
    std::optional<RasterImage> raster;
    std::error_code error;
    const DocumentClass* format = documentClassForURL(file);
    // A directory with this format's type is read as a package instead.
    if (format && format->typeIdentifier == kLMZType && !std::filesystem::is_directory(file, error))
        raster = LMZDocument::thumbnailImageForDocumentAtURL(file);
    else if (auto package = UnopenedPackage::read(file))
        raster = package->image("QuickLook/Thumbnail.png");
    if (!raster || raster->width <= 0 || raster->height <= 0) return {};
    QImage image(raster->rgba.data(), raster->width, raster->height, raster->width * 4, QImage::Format_RGBA8888);
    // The conversion also copies the pixels, which until here belong to the local raster.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.width() > 512 || image.height() > 512)
        image = image.scaled(512, 512, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage ThumbnailCache::readOrMakeThumbnail(const Path& file) {
    QImage stored = readStoredThumbnail(file);
    return stored.isNull() ? MadeThumbnails::shared().thumbnail(file) : stored;
}

ThumbnailCache::Lookup ThumbnailCache::thumbnail(const Path& file, Ready ready, QSize fitting) {
    // The file is looked up on disk before the lock is taken, so a slow disk does not hold up the
    // workers.
    const Key key = keyFor(file, fitting);
    std::unique_lock lock(mutex_);
    auto& entry = entries_[key];
    touch(key, entry);
    if (!entry.image.isNull()) return {State::Ready, entry.image};
    if (entry.failed) return {State::Failed, {}};
    // Meanwhile the same picture read for another size stands in (a tile that turned from
    // landscape to portrait keeps its picture until the one for its new size comes).
    QImage standIn;
    // Keys sort by path, version, width and height, so all sizes of this version lie together from
    // 0 x 0 upwards. The unscaled picture is therefore tried first, then the narrowest.
    for (auto it = entries_.lower_bound(Key{key.path, key.modified, 0, 0});
         it != entries_.end() && it->first.path == key.path && it->first.modified == key.modified; ++it)
        if (!it->second.image.isNull()) {
            standIn = it->second.image;
            break;
        }
    // Requests for a key already loading only add their callback; one read serves them all.
    if (ready) entry.waiting.push_back(std::move(ready));
    if (!entry.loading) {
        entry.loading = true;
        queue_.push_back(key);
        lock.unlock();
        wake_.notify_one();
    }
    return {State::Loading, standIn};
}

// The used flag tells whether the stored list position is valid; erasing through an unset iterator
// would be undefined. The key moves to the front before trimming, which takes from the back.
void ThumbnailCache::touch(const Key& key, Entry& entry) {
    if (entry.used) recency_.erase(entry.use);
    recency_.push_front(key);
    entry.use = recency_.begin();
    entry.used = true;
    trim();
}

// Stopping at a loading entry keeps its callbacks, so the map may exceed its capacity for a while;
// a later request trims it again.
void ThumbnailCache::trim() {
    while (entries_.size() > capacity_ && !recency_.empty()) {
        auto it = entries_.find(recency_.back());
        if (it != entries_.end() && it->second.loading) break;  // the oldest is still being read
        recency_.pop_back();
        if (it != entries_.end()) entries_.erase(it);
    }
}

// Removes every size kept of the file. Loading entries stay, because the worker delivers to their
// callbacks through them.
void ThumbnailCache::invalidate(const Path& file) {
    std::lock_guard lock(mutex_);
    const std::string path = file.string();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->first.path == path && !it->second.loading) {
            if (it->second.used) recency_.erase(it->second.use);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void ThumbnailCache::cancelPending() {
    std::lock_guard lock(mutex_);
    for (const auto& key : queue_) {
        auto it = entries_.find(key);
        if (it == entries_.end()) continue;
        // Without this reset a later request would find the entry loading, queue nothing and wait
        // forever. Reads already running are not in the queue, so they finish and still call back.
        it->second.loading = false;
        it->second.waiting.clear();
    }
    queue_.clear();
    idle_.notify_all();
}

std::size_t ThumbnailCache::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::size_t ThumbnailCache::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + running_;
}

void ThumbnailCache::waitUntilIdle() const {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
}

void ThumbnailCache::work() {
    // Reading previews is background work: while the files scroll on a busy machine, the
    // main thread's frames come first.
    platform::yieldToForegroundWork();
    for (;;) {
        Key key;
        {
            std::unique_lock lock(mutex_);
            // Stopping is checked before the queue, so a failed read put back during shutdown is
            // not taken up again.
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            key = queue_.back();
            queue_.pop_back();
            ++running_;
        }
        QImage image = reader_(Path(key.path));
        if (!image.isNull() && key.fittingWidth > 0 && key.fittingHeight > 0) {
            // A 512 x 256 picture for a 100 x 100 box becomes 100 x 50; smaller pictures are
            // enlarged the same way.
            const QSize fitted = image.size().scaled(key.fittingWidth, key.fittingHeight, Qt::KeepAspectRatio);
            if (fitted != image.size() && !fitted.isEmpty())
                image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        std::vector<Ready> waiting;
        bool done = true;
        {
            std::lock_guard lock(mutex_);
            --running_;
            auto it = entries_.find(key);
            if (it != entries_.end()) {
                auto& entry = it->second;
                entry.loading = false;
                if (!image.isNull()) {
                    entry.image = std::move(image);
                } else if (++entry.tries >= kMaximumTries) {
                    entry.failed = true;
                } else {
                    // Tried again later, after whatever is queued now.
                    entry.loading = true;
                    queue_.push_front(key);
                    done = false;
                }
                if (done) waiting.swap(entry.waiting);
            }
            // Checked after any requeue, so waitUntilIdle() does not return between two tries.
            if (queue_.empty() && running_ == 0) idle_.notify_all();
        }
        if (!done) wake_.notify_one();
        // Callbacks run outside the lock, since they may call thumbnail() and lock it again.
        if (!waiting.empty()) {
            const Path file(key.path);
            platform::DispatchQueue::main()->async([waiting = std::move(waiting), file] {
                for (const auto& ready : waiting) ready(file);
            });
        }
    }
}

}  // namespace lumigra::library
