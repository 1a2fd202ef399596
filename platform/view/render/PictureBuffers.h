#pragma once

// Pixel buffers for the pictures the renderer keeps of views, handed back when a picture is
// replaced by one of another size and handed out again for the next picture of that size.
// A picture is a few hundred kilobytes: allocated afresh, it comes as new pages from the
// system, and touching them for the first time costs more than drawing the picture (a tile
// scrolled in whose preview arrives, a list row reused for another row's text).

#include <QImage>
#include <QSize>

#include <cstddef>
#include <list>
#include <mutex>

namespace lumigra::platform {

class PictureBuffers {
public:
    static PictureBuffers& shared();

    // A premultiplied ARGB image of `pixels`, its contents undefined: one handed back
    // earlier when there is one of that size, a new one otherwise.
    QImage take(QSize pixels);
    // Keeps `image` for a later picture of its size, unless someone else still holds its
    // pixels or it does not fit within the kept bytes (the oldest kept ones go first).
    void giveBack(QImage image);

    std::size_t keptBytes() const;
    void clear();

    static constexpr std::size_t kMaxKeptBytes = 16u << 20;

private:
    mutable std::mutex mutex_;
    std::list<QImage> kept_;  // newest first
    std::size_t keptBytes_ = 0;
};

}  // namespace lumigra::platform
