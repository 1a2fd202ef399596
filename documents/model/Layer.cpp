#include "documents/model/Layer.h"

#include "documents/codec/EnginePixels.h"
#include "documents/compression/Compression.h"
#include "documents/model/PaperSettings.h"
#include "engine/layers/EngineLayer.h"

#include <mutex>

namespace lumigra {

std::shared_ptr<Layer> Layer::layer() { return std::make_shared<Layer>(); }

bool Layer::isDirty() const {
    return engineLayer && (!fileContents || layerIsDirty(engineLayer));
}

void Layer::initializeLayerWithImage(const RasterImage* image, const PaperSettings* paperOfPaperLayer) {
    if (!engineLayer) return;
    if (paperOfPaperLayer) paperOfPaperLayer->applyToLayer(engineLayer);
    layerSetAlphaLocked(engineLayer, alphaLocked);
    layerSetGrouped(engineLayer, grouped);
    layerSetHidden(engineLayer, hidden);
    layerSetCompositingMode(engineLayer, static_cast<std::uint32_t>(compositingMode));
    layerSetOpacity(engineLayer, opacity / 100.0f);
    if (image && !image->isEmpty()) {
        drawImageIntoEngineLayer(engineLayer, *image);
    } else {
        layerClear(engineLayer);
        layerSetEmpty(engineLayer, true);
    }
    // What was just loaded matches the file contents: nothing to write back yet.
    layerSetDirty(engineLayer, false);
}

void Layer::downloadFileContents(const Scheduler& schedule) {
    if (!isDirty()) return;
    // The pixels are copied while the engine lock is held, so the engine layer may go
    // away (or be painted on) before the encoding runs.
    auto image = std::make_shared<RasterImage>(imageWithEngineLayer(engineLayer));
    const bool empty = layerIsEmpty(engineLayer);
    layerSetDirty(engineLayer, false);
    std::weak_ptr<Layer> weak = weak_from_this();
    schedule([weak, image, empty] {
        auto self = weak.lock();
        if (!self) return;
        std::optional<std::vector<std::uint8_t>> contents;
        if (!empty && !image->isFullyTransparent()) contents = encodePNG(*image);
        if (contents && contents->empty()) contents.reset();
        self->fileContents = std::move(contents);
        self->decodedContents.reset();
    });
}

void Layer::destroyLayer(const Scheduler& schedule) {
    downloadFileContents(schedule);
    engineLayer = nullptr;
}

void Layer::keepDecodedContents(RasterImage image) {
    if (!fileContents) return;
    decodedContents = std::make_shared<DecodedContents>(DecodedContents{std::move(image), fileContents->size(), crc32(*fileContents)});
}

std::optional<RasterImage> Layer::takeDecodedContents() {
    auto kept = std::move(decodedContents);
    decodedContents.reset();
    // The contents may have been replaced since they were read.
    if (!kept || !fileContents || fileContents->size() != kept->size || crc32(*fileContents) != kept->crc)
        return std::nullopt;
    return std::move(kept->image);
}

void Layer::updateAllFields() {
    for (int field : {CompositingMode, Opacity, Hidden, AlphaLocked, Grouped}) updateField(field);
}

void Layer::updateField(int field) {
    if (!engineLayer) return;
    switch (field) {
    case CompositingMode: compositingMode = static_cast<int>(layerGetCompositingMode(engineLayer)); break;
    case Opacity: opacity = layerGetOpacity(engineLayer) * 100.0f; break;
    case Hidden: hidden = layerIsHidden(engineLayer); break;
    case AlphaLocked: alphaLocked = layerIsAlphaLocked(engineLayer); break;
    case Grouped: grouped = layerIsGrouped(engineLayer); break;
    default: break;
    }
}

std::vector<std::shared_ptr<Layer>> layerGroup(const std::vector<std::shared_ptr<Layer>>& layers, std::size_t index) {
    if (index >= layers.size()) return {};
    std::size_t base = index;
    while (base > 0 && layers[base]->grouped) --base;
    std::vector<std::shared_ptr<Layer>> group{layers[base]};
    for (std::size_t i = base + 1; i < layers.size() && layers[i]->grouped; ++i) group.push_back(layers[i]);
    return group;
}

}  // namespace lumigra
