#pragma once

// Pictures of the gallery at the size they are shown: decoded and scaled on a worker
// (never on the main thread), kept as small PNGs in a cache folder whose total size is
// bounded (the files used longest ago go first), and the latest ones in memory. Asking
// for a picture that is on its way joins that request. Answers come on the main queue.

#include "platform/graphics/Geometry.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumigra::platform {
class DispatchQueue;
}

namespace lumigra::cloud {

class PreviewImageCache : public std::enable_shared_from_this<PreviewImageCache> {
public:
    struct Limits {
        std::uint64_t diskBytes = 64ull * 1024 * 1024;
        std::size_t memoryImages = 200;
    };
    static std::shared_ptr<PreviewImageCache> make(std::string folder, Limits limits);
    // The app's cache, in its cache folder.
    static std::shared_ptr<PreviewImageCache> shared();

    using Callback = std::function<void(const QImage&)>;
    // Inside: the whole picture within the size, aspect kept, never enlarged. Fill: the
    // size exactly, the picture scaled to cover it and its overflow cut off around the
    // centre, as a view that fills its frame shows it (drawing it then copies pixels).
    enum class Fit { Inside, Fill };
    // The picture in `sourceFile` at `pixels`. A null image when the file cannot be
    // decoded. Answers at once when the picture is in memory. With a corner radius (in
    // pixels) the picture comes as a white card with those rounded corners, transparent
    // outside them: a view shows it as it is, with no clipping on each frame.
    void load(const std::string& sourceFile, platform::Size pixels, Callback callback, Fit fit = Fit::Inside,
              double cornerRadius = 0);
    // The picture when it is in memory, else a null image.
    QImage cached(const std::string& sourceFile, platform::Size pixels, Fit fit = Fit::Inside, double cornerRadius = 0);
    // The image as a white card with rounded corners (its own size, transparent outside).
    static QImage roundedCard(const QImage& image, double cornerRadius);

    const std::string& folder() const { return folder_; }
    std::uint64_t diskUsage() const;
    // Waits until every request made so far has been answered on the worker (tests, benchmarks).
    void waitUntilIdle();
    // Before the process exits: the app's cache, when it was made, lets its waiting
    // requests go and waits for the picture being written. A worker still inside Qt's
    // image code while the process tears Qt down would crash it.
    static void finishBeforeExit();

private:
    PreviewImageCache(std::string folder, Limits limits);
    static std::string keyFor(const std::string& sourceFile, platform::Size pixels, Fit fit, double cornerRadius);
    QImage produce(const std::string& key, const std::string& sourceFile, platform::Size pixels, Fit fit, double cornerRadius);
    void trimDisk();
    void remember(const std::string& key, const QImage& image);

    std::string folder_;
    Limits limits_;
    std::shared_ptr<platform::DispatchQueue> worker_;
    std::atomic<bool> closing_{false};
    // Main thread only.
    std::unordered_map<std::string, std::vector<Callback>> waiting_;
    std::list<std::pair<std::string, QImage>> memory_;
    std::unordered_map<std::string, std::list<std::pair<std::string, QImage>>::iterator> memoryIndex_;
    std::uint64_t writtenSinceTrim_ = 0;
};

}  // namespace lumigra::cloud
