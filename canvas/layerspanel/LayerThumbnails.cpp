#include "canvas/layerspanel/LayerThumbnails.h"

#include "documents/DocumentEngineHost.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/textures/PixelTextures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QTransform>

namespace lumigra {

std::shared_ptr<LayerThumbnails> LayerThumbnails::make(std::shared_ptr<Document> document, int side) {
    return std::shared_ptr<LayerThumbnails>(new LayerThumbnails(std::move(document), side));
}

std::uint64_t LayerThumbnails::stampOf(const Layer& layer) const {
    auto document = document_.lock();
    if (!document || !document->engineHost() || !layer.engineLayer) return 0;
    // A hidden mask shows its clipped layers' boxes, and every thumbnail turns with the
    // paper's fit: those count as changes of the pixels shown too.
    std::uint64_t stamp = 0;
    document->engineHost()->synchronizeBlock([&] {
        stamp = cvTextureGetWriteStamp(layerGetTexture(layer.engineLayer));
        if (layer.hidden && layer.isClipping())
            for (const auto& member : layer.groupAtop())
                if (member.get() != &layer && member->engineLayer)
                    stamp = stamp * 1000003u + cvTextureGetWriteStamp(layerGetTexture(member->engineLayer)) + 1;
        if (layer.hidden) stamp = stamp * 31u + 7;
        if (EngineCanvas* canvas = document->engineHost()->canvas(); canvas && canvasGetFitRotation(canvas) >= 0.01f)
            stamp = stamp * 31u + 11;
    });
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
        Layer::PixelRect box;
        float rotation = 0;
        document->engineHost()->synchronizeBlock([&] {
            EngineLayer* engine = layer->engineLayer;
            auto shown = engine ? self->shownBox(*layer) : std::nullopt;
            if (!shown) return;
            box = *shown;
            pixels->resize(std::size_t(box.width) * std::size_t(box.height) * 4);
            layerReadPixels(engine, box.x, box.y, box.width, box.height, pixels->data());
            if (EngineCanvas* canvas = document->engineHost()->canvas()) rotation = canvasGetFitRotation(canvas);
        });
        if (box.width <= 0 || box.height <= 0) {
            finish({});
            return;
        }
        const int side = self->side_;
        self->queue_->async([pixels, box, rotation, side, finish] {
            // Engine rows run bottom-up; the thumbnail is upright, and turned as the
            // canvas turns the paper to fit the window, so it reads as the screen does.
            QImage source(pixels->data(), box.width, box.height, box.width * 4, QImage::Format_RGBA8888_Premultiplied);
            QImage upright = source.mirrored(false, true);
            if (std::abs(rotation) >= 0.01f)
                upright = upright.transformed(QTransform().rotateRadians(rotation), Qt::SmoothTransformation);
            QImage scaled = upright.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaled.detach();
            platform::DispatchQueue::main()->async([finish, scaled] { finish(scaled); });
        });
    });
}

std::optional<Layer::PixelRect> LayerThumbnails::shownBox(const Layer& layer) const {
    EngineLayer* engine = layer.engineLayer;
    if (!engine) return std::nullopt;
    const int width = int(layerGetPixelWidth(engine)), height = int(layerGetPixelHeight(engine));
    if (width <= 0 || height <= 0) return std::nullopt;
    if (layer.isPaper()) return Layer::PixelRect{0, 0, width, height};
    // A hidden mask stands for the layers clipped to it: it shows where they are drawn.
    const auto group = layer.group();
    if (layer.hidden && layer.isClipping() && !group.empty() && group.front().get() == &layer) {
        std::optional<Layer::PixelRect> united;
        for (std::size_t i = 1; i < group.size(); ++i) {
            auto box = group[i]->focusedRect();
            if (!box) continue;
            if (!united) {
                united = box;
                continue;
            }
            const int right = std::max(united->x + united->width, box->x + box->width);
            const int bottom = std::max(united->y + united->height, box->y + box->height);
            united->x = std::min(united->x, box->x);
            united->y = std::min(united->y, box->y);
            united->width = right - united->x;
            united->height = bottom - united->y;
        }
        if (united) return united;
    }
    // Only the covered part, widened to the thumbnail's size where the layer allows, so
    // a small mark is shown at its own size rather than blown up.
    auto box = layer.focusedRect();
    if (!box) return std::nullopt;
    auto widen = [](int& start, int& length, int wanted, int limit) {
        wanted = std::min(wanted, limit);
        if (length >= wanted) return;
        start = std::clamp(start - (wanted - length) / 2, 0, limit - wanted);
        length = wanted;
    };
    widen(box->x, box->width, side_, width);
    widen(box->y, box->height, side_, height);
    return box;
}

}  // namespace lumigra
