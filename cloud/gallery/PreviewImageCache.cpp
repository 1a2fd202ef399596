/*
 * Turns a source file into a picture of the asked size, looking first in memory, then for a PNG in
 * the folder, and decoding last. A request starts on the main thread, where the memory list and
 * the waiting callbacks are kept without a lock; one serial worker does the file work and posts
 * the result back to main, which remembers it and answers the callbacks. The same key names the
 * picture in memory, in the waiting table and on disk. A null image stands for failure throughout
 * and is not remembered, so a later request tries again.
 */
#include "cloud/gallery/PreviewImageCache.h"

#include "cloud/core/Sha256.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ThreadPriority.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

namespace lumigra::cloud {

namespace fs = std::filesystem;

std::shared_ptr<PreviewImageCache> PreviewImageCache::make(std::string folder, Limits limits) {
    // The constructor is private, so std::make_shared could not reach it. Shared ownership is
    // needed because load() hands weak_from_this() to the worker.
    return std::shared_ptr<PreviewImageCache>(new PreviewImageCache(std::move(folder), limits));
}

namespace {
std::mutex previewCacheMutex;
// Never destroyed: a worker may still hold it while the process exits.
std::shared_ptr<PreviewImageCache>* sharedCache = nullptr;
}  // namespace

std::shared_ptr<PreviewImageCache> PreviewImageCache::shared() {
    std::lock_guard lock(previewCacheMutex);
    if (!sharedCache)
        sharedCache = new std::shared_ptr<PreviewImageCache>(
            make((fs::path(platform::AppPaths::cacheDirectory()) / "community-previews").string(), {}));
    return *sharedCache;
}

void PreviewImageCache::finishBeforeExit() {
    std::shared_ptr<PreviewImageCache> cache;
    {
        std::lock_guard lock(previewCacheMutex);
        if (sharedCache) cache = *sharedCache;
    }
    // The wait happens on a copy, outside the lock, so shared() is not blocked meanwhile. closing_
    // goes up first: queued requests then return at once without calling back, and only the one
    // already running takes time.
    if (!cache) return;
    cache->closing_ = true;
    cache->waitUntilIdle();
}

PreviewImageCache::PreviewImageCache(std::string folder, Limits limits)
    : folder_(std::move(folder)), limits_(limits), worker_(platform::DispatchQueue::makeSerial("community-previews")) {
    std::error_code ec;
    // With an error code a failure does not throw; pictures are still decoded, but saving them
    // fails and none are kept on disk.
    fs::create_directories(folder_, ec);
}

std::string PreviewImageCache::keyFor(const std::string& sourceFile, platform::Size pixels, Fit fit, double cornerRadius) {
    // Asset files are named by their content, so the path, the size, the fit and the
    // corners name the picture.
    return sha256Hex(sourceFile + "@" + std::to_string(long(std::lround(pixels.width))) + "x" +
                     std::to_string(long(std::lround(pixels.height))) + (fit == Fit::Fill ? "-fill" : "") +
                     (cornerRadius > 0 ? "-r" + std::to_string(long(std::lround(cornerRadius * 100))) : ""))
        .substr(0, 40);
}

QImage PreviewImageCache::cached(const std::string& sourceFile, platform::Size pixels, Fit fit, double cornerRadius) {
    auto found = memoryIndex_.find(keyFor(sourceFile, pixels, fit, cornerRadius));
    if (found == memoryIndex_.end()) return {};
    // Moving the node to the front marks it as used last. splice keeps iterators valid, so the
    // index needs no update.
    memory_.splice(memory_.begin(), memory_, found->second);
    return found->second->second;
}

void PreviewImageCache::remember(const std::string& key, const QImage& image) {
    if (image.isNull()) return;
    if (auto found = memoryIndex_.find(key); found != memoryIndex_.end()) memory_.erase(found->second);
    memory_.emplace_front(key, image);
    memoryIndex_[key] = memory_.begin();
    // The back of the list is the picture unused for longest. Its index entry goes first, while
    // the key can still be read from the node.
    while (memory_.size() > limits_.memoryImages) {
        memoryIndex_.erase(memory_.back().first);
        memory_.pop_back();
    }
}

void PreviewImageCache::load(const std::string& sourceFile, platform::Size pixels, Callback callback, Fit fit,
                             double cornerRadius) {
    const std::string key = keyFor(sourceFile, pixels, fit, cornerRadius);
    if (auto image = cached(sourceFile, pixels, fit, cornerRadius); !image.isNull()) {
        if (callback) callback(image);
        return;
    }
    auto& waiting = waiting_[key];
    // An empty callback is queued too, so it counts as a request under way and can be used to load
    // a picture ahead.
    waiting.push_back(std::move(callback));
    if (waiting.size() > 1) return;  // joins the request on its way
    std::weak_ptr<PreviewImageCache> weak = weak_from_this();
    worker_->async([weak, key, sourceFile, pixels, fit, cornerRadius] {
        auto self = weak.lock();
        if (!self || self->closing_) return;
        // Decoding gives way to the main thread's frames on a busy machine.
        QImage image;
        platform::runGivingWayToForegroundWork([&] { image = self->produce(key, sourceFile, pixels, fit, cornerRadius); });
        platform::DispatchQueue::main()->async([weak, key, image] {
            auto self = weak.lock();
            if (!self) return;
            self->remember(key, image);
            // The callbacks leave the table before they run: one that calls load() for the same
            // key then begins afresh instead of growing the list being walked.
            auto callbacks = std::move(self->waiting_[key]);
            self->waiting_.erase(key);
            for (auto& c : callbacks)
                if (c) c(image);
        });
    });
}

// On the worker: the cached file when there is one, else decoded from the source at the
// size asked (the reader scales while decoding) and written to the cache.
QImage PreviewImageCache::produce(const std::string& key, const std::string& sourceFile, platform::Size pixels, Fit fit,
                                  double cornerRadius) {
    const fs::path cachedFile = fs::path(folder_) / (key + ".png");
    std::error_code ec;
    if (fs::exists(cachedFile, ec)) {
        QImage image(QString::fromStdString(cachedFile.string()));
        // A cached file that cannot be read falls through to decoding, and the new PNG replaces
        // it.
        if (!image.isNull()) {
            // trimDisk() sorts by this time, so a read has to renew it.
            fs::last_write_time(cachedFile, fs::file_time_type::clock::now(), ec);  // used now: kept longer
            return image;
        }
    }
    if (sourceFile.empty()) return {};
    QImageReader reader(QString::fromStdString(sourceFile));
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const QSize wanted(std::max(1L, std::lround(pixels.width)), std::max(1L, std::lround(pixels.height)));
    // When the reader cannot tell the size beforehand, the picture is decoded unscaled.
    if (full.isValid() && full.width() > 0 && full.height() > 0) {
        if (fit == Fit::Fill) {
            // Covers the size, then keeps its middle.
            const double scale = std::max(double(wanted.width()) / full.width(), double(wanted.height()) / full.height());
            // A 400x200 source for 100x100 has scale 0.5, covers at 200x100 and is clipped from x
            // = 50. Rounding up and the lower bound keep the clip inside the scaled picture.
            const QSize covering(std::max(wanted.width(), int(std::ceil(full.width() * scale))),
                                 std::max(wanted.height(), int(std::ceil(full.height() * scale))));
            reader.setScaledSize(covering);
            reader.setScaledClipRect(QRect((covering.width() - wanted.width()) / 2, (covering.height() - wanted.height()) / 2,
                                           wanted.width(), wanted.height()));
        } else {
            // A 400x200 source within 100x100 becomes 100x50, while 50x40 stays as it is because
            // of the 1.0. The lower bound of 1 keeps a very thin picture from rounding to no
            // height or width.
            const double scale = std::min({pixels.width / full.width(), pixels.height / full.height(), 1.0});
            reader.setScaledSize(QSize(std::max(1, int(std::lround(full.width() * scale))),
                                       std::max(1, int(std::lround(full.height() * scale)))));
        }
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (cornerRadius > 0) image = roundedCard(image, cornerRadius);
    const fs::path partial = fs::path(folder_) / (key + ".part");
    // Written aside and then renamed, so an interrupted write never leaves half a picture under
    // the final name. The format is named because ".part" does not tell it. If saving fails, the
    // caller still gets the image.
    if (image.save(QString::fromStdString(partial.string()), "PNG")) {
        fs::rename(partial, cachedFile, ec);
        writtenSinceTrim_ += fs::file_size(cachedFile, ec);
        // Trimming scans the whole folder, so it waits until a sixteenth of the bound has been
        // written, 4 MiB with the default 64.
        if (writtenSinceTrim_ > limits_.diskBytes / 16) trimDisk();
    }
    return image;
}

QImage PreviewImageCache::roundedCard(const QImage& image, double cornerRadius) {
    QImage card(image.size(), QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, image.width(), image.height()), cornerRadius, cornerRadius);
    // White lies beneath the picture, so its translucent parts show white within the card.
    painter.fillPath(shape, Qt::white);
    painter.setClipPath(shape);
    painter.drawImage(0, 0, image);
    painter.end();
    return card;
}

std::uint64_t PreviewImageCache::diskUsage() const {
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
        if (entry.is_regular_file(ec)) total += entry.file_size(ec);
    return total;
}

// On the worker: the least recently used files go until the folder is within 3/4 of its bound.
void PreviewImageCache::trimDisk() {
    writtenSinceTrim_ = 0;
    struct Entry {
        fs::path path;
        fs::file_time_type used;
        std::uint64_t size;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        entries.push_back({entry.path(), entry.last_write_time(ec), entry.file_size(ec)});
        total += entries.back().size;
    }
    if (total <= limits_.diskBytes) return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    // Going below the bound, to 48 MiB of the default 64, leaves room for new files before the
    // next removal.
    const std::uint64_t target = limits_.diskBytes / 4 * 3;
    for (const auto& e : entries) {
        if (total <= target) break;
        // A file that cannot be removed still counts, and the next oldest goes in its place.
        if (fs::remove(e.path, ec)) total -= e.size;
    }
}

void PreviewImageCache::waitUntilIdle() {
    // The queue is serial, so this empty block runs after all the work queued before it. Answers
    // posted to the main queue may still be pending when it returns.
    worker_->sync([] {});
}

}  // namespace lumigra::cloud
