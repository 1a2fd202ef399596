/*
 * Encodes images as PNG and adds them to a photo album through barrier blocks on a private
 * concurrent queue, so they run one after another. The factory queues the album lookup first, and
 * later saves use whatever it found. The album and the warning flag are touched only inside those
 * blocks, which takes the place of a lock. Results of queued saves go back through the main queue.
 */
#include "documents/export/PhotoLibraryManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

#include <chrono>
#include <ctime>

namespace lumigra {

namespace {

platform::ErrorPtr unknownError() { return platform::Error::make("LumigraErrorDomain", 0, "An unknown error occurred."); }

std::string pictureBaseName() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "Lumigra %Y-%m-%d %H-%M-%S", &local);
    return text;
}

}  // namespace

PhotoLibraryManager::PhotoLibraryManager() : operationQueue_(platform::DispatchQueue::makeConcurrent("photo-library")) {}

std::shared_ptr<PhotoLibraryManager> PhotoLibraryManager::make() {
    auto manager = std::shared_ptr<PhotoLibraryManager>(new PhotoLibraryManager());
    // Cannot move into the constructor: the lookup takes weak_from_this, which is empty until a
    // shared_ptr owns the object.
    manager->fetchCollection();
    return manager;
}

std::shared_ptr<PhotoLibraryManager> PhotoLibraryManager::sharedManager() {
    static const std::shared_ptr<PhotoLibraryManager> shared = make();
    return shared;
}

void PhotoLibraryManager::fetchCollection() {
    std::weak_ptr<PhotoLibraryManager> weak = weak_from_this();
    // A barrier too, so that no save reads the album while it is being found.
    operationQueue_->asyncBarrier([weak] {
        auto self = weak.lock();
        // A repeated call keeps an album already found and tries again after a failed lookup.
        if (!self || self->collection_) return;
        platform::ErrorPtr error;
        self->collection_ = platform::PhotoAlbum::albumNamed(albumName(), &error);
        if (!self->collection_)
            platform::logWarning("Error while creating new album: " + (error ? error->localizedDescription() : ""));
    });
}

void PhotoLibraryManager::saveImage(const std::optional<RasterImage>& image, Completion completion) {
    if (!image || image->isEmpty()) {
        // Runs on the caller's thread before saveImage returns, unlike results reported from the
        // queue.
        if (completion) completion(unknownError());
        return;
    }
    std::weak_ptr<PhotoLibraryManager> weak = weak_from_this();
    // The block holds its own copy of the pixels, so the caller may change or drop the image at
    // once.
    operationQueue_->asyncBarrier([weak, image = *image, completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self) return;
        auto finish = [completion](platform::ErrorPtr error) {
            if (completion) platform::DispatchQueue::main()->async([completion, error] { completion(error); });
        };
        if (!self->collection_) {
            // Told once per run: the canvas shows its alert the first time only.
            if (self->warn_) finish(unknownError());
            self->warn_ = false;
            return;
        }
        auto png = encodePNG(image);
        if (png.empty()) return finish(unknownError());
        platform::ErrorPtr error;
        self->collection_->addFile(png, pictureBaseName(), "png", &error);
        finish(error);
    });
}

// The empty block runs only after everything queued earlier; completions posted to the main queue
// may still be pending.
void PhotoLibraryManager::waitUntilIdle() { operationQueue_->syncBarrier([] {}); }

}  // namespace lumigra
