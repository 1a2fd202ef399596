#pragma once

// Saves pictures into the app's album "Lumigra" of the photo library (the canvas's
// backup of its preview). The album is found or made once, on the manager's queue; saves
// wait behind that and run one at a time. Completions run on the main queue.

#include "documents/codec/RasterImage.h"
#include "platform/foundation/Error.h"
#include "platform/photos/PhotoAlbum.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra {

namespace platform {
class DispatchQueue;
}

class PhotoLibraryManager : public std::enable_shared_from_this<PhotoLibraryManager> {
public:
    using Completion = std::function<void(platform::ErrorPtr)>;

    static std::shared_ptr<PhotoLibraryManager> sharedManager();
    // A manager of its own (tests); sharedManager is the app's one.
    static std::shared_ptr<PhotoLibraryManager> make();

    static constexpr const char* albumName() { return "Lumigra"; }

    void fetchCollection();
    // Saves the image as a PNG with a name of its own. Without an image the completion
    // runs at once with the unknown error; without an album it reports the unknown error
    // once per run and stays silent after that.
    void saveImage(const std::optional<RasterImage>& image, Completion completion);

    // Waits until the queued lookup and saves are done (tests, shutting down).
    void waitUntilIdle();

private:
    PhotoLibraryManager();
    std::shared_ptr<platform::DispatchQueue> operationQueue_;
    std::optional<platform::PhotoAlbum> collection_;  // touched only on the queue
    bool warn_ = true;
};

}  // namespace lumigra
