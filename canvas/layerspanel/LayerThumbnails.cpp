#include "canvas/layerspanel/LayerThumbnails.h"

#include "documents/DocumentEngineHost.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/textures/PixelTextures.h"

#include <vector>

namespace lumigra {

std::shared_ptr<LayerThumbnails> LayerThumbnails::make(std::shared_ptr<Document> document, int side) {
    return std::shared_ptr<LayerThumbnails>(new LayerThumbnails(std::move(document), side));
}

std::uint64_t LayerThumbnails::stampOf(const Layer& layer) const {
    auto document = document_.lock();
    if (!document || !document->engineHost() || !layer.engineLayer) return 0;
    std::uint64_t stamp = 0;
    document->engineHost()->synchronizeBlock([&] { stamp = cvTextureGetWriteStamp(layerGetTexture(layer.engineLayer)); });
    return stamp;
}

QImage LayerThumbnails::thumbnail(const std::shared_ptr<Layer>& layer, std::function<void()> ready) {
    if (!layer) return {};
    Entry& entry = entryFor(layer);
    const std::uint64_t stamp = stampOf(*layer);
    if (stamp != 0 && stamp != entry.stamp) {
        if (ready) entry.waiting.push_back(std::move(ready));
        if (entry.requestedStamp != stamp) {
            entry.requestedStamp = stamp;
            render(layer, stamp);
        }
    }
    return entry.image;
}

LayerThumbnails::Entry& LayerThumbnails::entryFor(const std::shared_ptr<Layer>& layer) {
    auto found = cache_.find(layer.get());
    if (found != cache_.end() && found->second.owner.lock() == layer) return found->second;
    // A new layer: forget the layers gone since, this address's old one among them.
    std::erase_if(cache_, [](const auto& item) { return item.second.owner.expired(); });
    Entry& entry = cache_[layer.get()];
    entry = Entry{};
    entry.owner = layer;
    return entry;
}

void LayerThumbnails::render(const std::shared_ptr<Layer>& layer, std::uint64_t stamp) {
    ++pending_;
    std::weak_ptr<LayerThumbnails> weak = weak_from_this();
    std::weak_ptr<Layer> weakLayer = layer;
    auto finish = [weak, weakLayer, stamp](QImage image) {
        auto self = weak.lock();
        if (!self) return;
        --self->pending_;
        auto layer = weakLayer.lock();
        if (!layer) return;
        auto found = self->cache_.find(layer.get());
        if (found == self->cache_.end() || found->second.owner.lock() != layer ||
            found->second.requestedStamp != stamp)
            return;
        Entry& entry = found->second;
        entry.image = std::move(image);
        entry.stamp = stamp;
        entry.requestedStamp = 0;
        auto waiting = std::move(entry.waiting);
        entry.waiting.clear();
        for (auto& block : waiting) block();
    };
    // The copy waits for its own turn of the main queue: many layers are copied one by
    // one between frames rather than all at once.
    platform::DispatchQueue::main()->async([weak, weakLayer, finish] {
        auto self = weak.lock();
        auto layer = weakLayer.lock();
        auto document = self ? self->document_.lock() : nullptr;
        if (!self || !layer || !document || !document->engineHost() || !layer->engineLayer) {
            if (self) finish({});
            return;
        }
        auto pixels = std::make_shared<std::vector<std::uint8_t>>();
        int width = 0, height = 0;
        bool empty = true;
        document->engineHost()->synchronizeBlock([&] {
            EngineLayer* engine = layer->engineLayer;
            if (!engine) return;
            empty = layerIsEmpty(engine) && !layer->isPaper();
            if (empty) return;
            width = int(layerGetPixelWidth(engine));
            height = int(layerGetPixelHeight(engine));
            pixels->resize(layerGetPixelByteCount(engine));
            layerReadPixels(engine, 0, 0, width, height, pixels->data());
        });
        if (empty || width <= 0 || height <= 0) {
            finish({});
            return;
        }
        const int side = self->side_;
        self->queue_->async([pixels, width, height, side, finish] {
            // Engine rows run bottom-up; the thumbnail is upright.
            QImage source(pixels->data(), width, height, width * 4, QImage::Format_RGBA8888_Premultiplied);
            QImage scaled = source.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation).mirrored(false, true);
            scaled.detach();
            platform::DispatchQueue::main()->async([finish, scaled] { finish(scaled); });
        });
    });
}

}  // namespace lumigra
