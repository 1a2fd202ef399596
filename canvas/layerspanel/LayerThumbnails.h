#pragma once

// Thumbnails of a drawing's layers for the layers panel. A layer's pixels are copied
// under the engine lock on the main queue, one layer per turn so that opening the panel
// on many layers never holds a frame up, then scaled on a background queue; the result
// is kept per layer until the layer's pixels change (the engine texture's write stamp).
// Asking for a thumbnail answers at once with what is cached, stale or not, and when it
// is stale asks for a new one, calling `ready` on the main queue when it is there.

#include "documents/Document.h"
#include "platform/foundation/DispatchQueue.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace lumigra {

class LayerThumbnails : public std::enable_shared_from_this<LayerThumbnails> {
public:
    static std::shared_ptr<LayerThumbnails> make(std::shared_ptr<Document> document, int side);

    // The cached thumbnail (null before the first one); a stale one is renewed.
    QImage thumbnail(const std::shared_ptr<Layer>& layer, std::function<void()> ready);
    // Renders still queued or running.
    int pendingCount() const { return pending_; }
    // Drops every thumbnail (the canvas went away).
    void clear() { cache_.clear(); }
    // The part of the layer its thumbnail shows, in buffer pixels (call under the engine
    // lock): the whole paper; for a hidden mask, the box of the layers clipped to it;
    // else the covered box, widened to the thumbnail's side. None for an empty layer.
    std::optional<Layer::PixelRect> shownBox(const Layer& layer) const;

private:
    LayerThumbnails(std::shared_ptr<Document> document, int side)
        : document_(std::move(document)), side_(side), queue_(platform::DispatchQueue::makeConcurrent("layer-thumbnails")) {}
    std::uint64_t stampOf(const Layer& layer) const;
    void render(const std::shared_ptr<Layer>& layer, std::uint64_t stamp);

    // The entry of this layer, a new one when the entry found belonged to a layer since
    // freed (the allocator hands its address to the next layer made).
    struct Entry;
    Entry& entryFor(const std::shared_ptr<Layer>& layer);

    struct Entry {
        std::weak_ptr<Layer> owner;
        std::uint64_t stamp = 0;          // of the pixels shown
        std::uint64_t requestedStamp = 0; // of the render on its way, 0 for none
        QImage image;
        std::vector<std::function<void()>> waiting;
    };
    std::weak_ptr<Document> document_;
    int side_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    std::unordered_map<const Layer*, Entry> cache_;
    int pending_ = 0;
};

}  // namespace lumigra
