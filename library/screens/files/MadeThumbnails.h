#pragma once

// Thumbnails made for drawings that store none (written by another app, or a package
// whose preview was lost): the drawing's layers flattened, made once per version of the
// file and kept. Making one tells every screen with "NSURLDidFetchThumbnailNotification"
// so the drawing's row reloads with it. A screen reloading that row asks again and is
// given the one already made, so the same version is never made or told twice: a reload
// cannot set off another.

#include "documents/codec/RasterImage.h"
#include "library/disk/LibraryURL.h"

#include <QImage>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace lumigra::library {

class MadeThumbnails {
public:
    using Maker = std::function<std::optional<RasterImage>(const Path&)>;
    static constexpr std::size_t kDefaultCapacity = 64;
    // Kept at most this large on either side, as stored thumbnails are read.
    static constexpr int kLargestSide = 512;

    // The default maker flattens the drawing's layers.
    explicit MadeThumbnails(Maker maker = {}, std::size_t capacity = kDefaultCapacity);
    static MadeThumbnails& shared();

    // The thumbnail for the file as it is now: the one made for this version, else one
    // made now on the caller's thread (a worker's) and told once. Null when the drawing
    // has nothing to make one from.
    QImage thumbnail(const Path& file);
    // How many thumbnails were made (each told once).
    std::size_t madeCount() const;

private:
    using Version = std::pair<std::string, long long>;
    static Version versionOf(const Path& file);

    Maker maker_;
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::map<Version, QImage> made_;
    std::deque<Version> order_;  // oldest first: the first let go
    std::size_t madeCount_ = 0;
};

}  // namespace lumigra::library
