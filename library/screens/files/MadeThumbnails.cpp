/*
 * Makes a thumbnail by running the maker on a file, keeps it under the file's path and version,
 * and posts a notification with the picture. The mutex guards the kept pictures, their order and
 * the count, but is not held while a drawing is flattened or the notification goes out. Slow work
 * therefore does not block other callers, and an observer may call thumbnail() again without
 * deadlock.
 */
#include "library/screens/files/MadeThumbnails.h"

#include "documents/formats/UnopenedDocument.h"
#include "library/presenter/FolderPresenter.h"
#include "platform/foundation/NotificationCenter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace lumigra::library {

// A capacity of 0 is raised to 1, so the picture just made is not dropped at once.
MadeThumbnails::MadeThumbnails(Maker maker, std::size_t capacity)
    : maker_(maker ? std::move(maker) : Maker([](const Path& file) { return previewImageForDocumentAtURL(file); })),
      capacity_(std::max<std::size_t>(1, capacity)) {}

MadeThumbnails& MadeThumbnails::shared() {
    // Never destroyed: the thumbnail cache's workers may ask at exit.
    static auto* made = new MadeThumbnails();
    return *made;
}

// Joins modification time and size in one number: 10 s and 5 ns with 100 bytes gives 10000000005 +
// 700 = 10000000705. It stays 0 when stat fails, which thumbnail() takes as a missing file.
MadeThumbnails::Version MadeThumbnails::versionOf(const Path& file) {
    struct stat info {};
    long long version = 0;
    if (::stat(file.c_str(), &info) == 0)
        version = (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec + (long long)info.st_size * 7;
    return {file.string(), version};
}

std::size_t MadeThumbnails::madeCount() const {
    std::lock_guard lock(mutex_);
    return madeCount_;
}

QImage MadeThumbnails::thumbnail(const Path& file) {
    const Version version = versionOf(file);
    if (version.second == 0) return {};  // gone
    {
        std::lock_guard lock(mutex_);
        if (auto it = made_.find(version); it != made_.end()) return it->second;
    }
    auto raster = maker_(file);
    // A failure is not remembered, so the next call runs the maker again; ThumbnailCache limits
    // how often that happens.
    if (!raster || raster->width <= 0 || raster->height <= 0) return {};
    // This QImage only borrows the raster's bytes; the conversion below gives it pixels of its own
    // before the raster goes away.
    QImage image(raster->rgba.data(), raster->width, raster->height, raster->width * 4, QImage::Format_RGBA8888);
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Proportions are kept: 1024 x 768 becomes 512 x 384.
    if (image.width() > kLargestSide || image.height() > kLargestSide)
        image = image.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    {
        std::lock_guard lock(mutex_);
        // Two workers made it at once: the first one kept is the one told.
        if (auto it = made_.find(version); it != made_.end()) return it->second;
        made_.emplace(version, image);
        order_.push_back(version);
        // Pictures leave in the order they were made, however recently they were asked for.
        while (order_.size() > capacity_) {
            made_.erase(order_.front());
            order_.pop_front();
        }
        ++madeCount_;
    }
    // The row shows the new picture and takes its orientation.
    QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    RasterImage told;
    told.width = rgba.width();
    told.height = rgba.height();
    told.rgba.resize(std::size_t(rgba.width()) * std::size_t(rgba.height()) * 4);
    // Copied row by row, so the result is packed without padding whatever the QImage's line
    // length.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(told.rgba.data() + std::size_t(y) * std::size_t(rgba.width()) * 4, rgba.constScanLine(y),
                    std::size_t(rgba.width()) * 4);
    platform::UserInfo info{{FolderPresenter::kThumbnailURLKey, file},
                            {FolderPresenter::kThumbnailImageKey, std::make_shared<const RasterImage>(std::move(told))}};
    platform::NotificationCenter::defaultCenter().post(FolderPresenter::kURLDidFetchThumbnailNotification, nullptr, info);
    return image;
}

}  // namespace lumigra::library
