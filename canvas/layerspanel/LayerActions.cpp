#include "canvas/layerspanel/LayerActions.h"

#include "canvas/layers/LayerImages.h"
#include "documents/DocumentEngineHost.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "platform/foundation/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lumigra {

std::shared_ptr<Layer> LayerActions::drawingLayer(std::size_t index) const {
    const auto& layers = document_->layers();
    if (index == 0 || index >= layers.size()) return nullptr;
    return layers[index];
}

namespace {

// Registers an undo action that selects `now` (if any) when it runs and registers its
// mirror, which selects `then`. Undo runs a group's actions last-registered first, and
// each action registers its inverse into the redo group in the order it runs; so a pair
// put at the start of a group acts last on undo, and one put at the end acts last on redo.
void registerSelection(const std::shared_ptr<Document>& document, std::optional<std::size_t> now,
                       std::optional<std::size_t> then) {
    std::weak_ptr<Document> weak = document;
    document->undoManager().registerUndo(document.get(), [weak, now, then] {
        auto owner = weak.lock();
        if (!owner) return;
        if (now && !owner->layers().empty()) owner->selectLayerAtIndex(std::min(*now, owner->layers().size() - 1));
        registerSelection(owner, then, now);
    });
}

}  // namespace

void LayerActions::keepDrawingLayerCurrent() {
    const auto& layers = document_->layers();
    if (document_->layerIndex() == 0 && layers.size() > 1) document_->selectLayerAtIndex(1);
}

bool LayerActions::step(const std::function<bool()>& edit) {
    if (!document_ || !document_->engineHost() || !document_->engineHost()->canvas()) return false;
    auto& undo = document_->undoManager();
    undo.beginUndoGrouping();
    // The current layer from before comes back once undo has put the layers back, and the
    // one from after once redo has done the edit again. Callers check beforehand that the
    // edit can happen, so the group does not hold these alone.
    registerSelection(document_, document_->layerIndex(), std::nullopt);
    const bool changed = edit();
    if (changed) keepDrawingLayerCurrent();
    registerSelection(document_, std::nullopt, document_->layerIndex());
    undo.endUndoGrouping();
    return changed;
}

bool LayerActions::select(std::size_t index) {
    if (!document_ || index >= document_->layers().size()) return false;
    // Selecting is not an undo step of its own.
    document_->selectLayerAtIndex(index);
    return true;
}

bool LayerActions::insertLayer(std::size_t index) {
    if (index == 0 || !document_->canAddLayer()) return false;
    return step([&] {
        const auto count = document_->layers().size();
        document_->insertLayerAtIndex(std::min(index, count));
        return document_->layers().size() == count + 1;
    });
}

bool LayerActions::moveLayer(std::size_t from, std::size_t to) {
    if (!drawingLayer(from) || !drawingLayer(to) || from == to) return false;
    return step([&] {
        document_->moveLayerAtIndex(from, to);
        return true;
    });
}

bool LayerActions::mergeLayer(std::size_t from, std::size_t to) {
    if (!drawingLayer(from) || to >= document_->layers().size() || from == to) return false;
    return step([&] {
        const auto count = document_->layers().size();
        document_->mergeLayerAtIndex(from, to);
        return document_->layers().size() + 1 == count;
    });
}

bool LayerActions::duplicateLayer(std::size_t index) {
    if (!drawingLayer(index) || !document_->canAddLayer()) return false;
    return step([&] {
        const auto count = document_->layers().size();
        document_->copyLayerAtIndex(index, index + 1);
        return document_->layers().size() == count + 1;
    });
}

bool LayerActions::deleteLayer(std::size_t index) {
    if (!drawingLayer(index)) return false;
    return step([&] {
        document_->deleteLayerAtIndex(index);
        return true;
    });
}

bool LayerActions::flipLayer(std::size_t index) {
    auto layer = drawingLayer(index);
    return layer && step([&] { return layer->flipHorizontally(); });
}

bool LayerActions::clearLayer(std::size_t index) {
    auto layer = drawingLayer(index);
    return layer && step([&] { return layer->fillWithColor(0, 0, 0, 0); });
}

bool LayerActions::liftLayerAsSticker(std::size_t index) {
    auto layer = drawingLayer(index);
    auto host = document_ ? document_->engineHost() : nullptr;
    EngineCanvas* canvas = host ? host->canvas() : nullptr;
    if (!layer || !layer->engineLayer || !canvas || layer->isEmpty()) return false;
    platform::Image image;
    host->synchronizeBlock([&] { image = LayerImages::imageWithLayer(layer->engineLayer); });
    if (image.isNull()) return false;
    // The sticker goes down into the current layer, so the lifted layer must be it.
    document_->selectLayerAtIndex(index);
    return step([&] {
        if (!layer->fillWithColor(0, 0, 0, 0)) return false;
        bool placed = false;
        // Neither copyable nor turned with the device: it is this layer, not a new picture.
        // A picture of the whole paper is placed exactly where it was.
        host->synchronizeBlock([&] { placed = LayerImages::addStickerInCanvas(image, canvas, false, false); });
        return placed;
    });
}

bool LayerActions::mergeLayerGroup(std::size_t index) {
    auto layer = drawingLayer(index);
    if (!layer || layer->group().size() < 2) return false;
    return step([&] {
        document_->mergeLayerGroupAtIndex(index);
        return true;
    });
}

bool LayerActions::setHidden(std::size_t index, bool hidden) {
    if (index >= document_->layers().size()) return false;
    auto layer = document_->layers()[index];
    if (layer->hidden == hidden) return false;
    return step([&] {
        layer->setHidden(hidden);
        return true;
    });
}

bool LayerActions::setAlphaLocked(std::size_t index, bool locked) {
    auto layer = drawingLayer(index);
    if (!layer || layer->alphaLocked == locked) return false;
    return step([&] {
        layer->setAlphaLocked(locked);
        return true;
    });
}

bool LayerActions::setGrouped(std::size_t index, bool grouped) {
    // The first layer above the paper is never clipped.
    auto layer = drawingLayer(index);
    if (!layer || layer->grouped == grouped || (grouped && index < 2)) return false;
    return step([&] {
        layer->setGrouped(grouped);
        return true;
    });
}

bool LayerActions::setCompositingMode(std::size_t index, int mode) {
    auto layer = drawingLayer(index);
    if (!layer || layer->compositingMode == mode || mode < 0 || mode > 23) return false;
    return step([&] {
        layer->setCompositingMode(mode);
        return true;
    });
}

bool LayerActions::setOpacity(std::size_t index, float percent) {
    auto layer = drawingLayer(index);
    if (!layer || !std::isfinite(percent)) return false;
    percent = std::clamp(percent, 0.0f, 100.0f);
    // A slider may have moved the engine alone: put the held value back first, so the
    // undo step records the opacity from before the drag.
    previewOpacity(index, layer->opacity);
    if (layer->opacity == percent) return false;
    return step([&] {
        layer->setOpacity(percent);
        return true;
    });
}

void LayerActions::previewOpacity(std::size_t index, float percent) {
    auto layer = drawingLayer(index);
    auto host = document_ ? document_->engineHost() : nullptr;
    EngineCanvas* canvas = host ? host->canvas() : nullptr;
    if (!layer || !layer->engineLayer || !canvas) return;
    host->synchronizeBlock([&] {
        layerSetOpacity(layer->engineLayer, std::clamp(percent, 0.0f, 100.0f) / 100.0f);
        canvasSetNeedsDisplayInRect(canvas, 0, 0, canvasGetWidth(canvas), canvasGetHeight(canvas));
    });
}

}  // namespace lumigra
