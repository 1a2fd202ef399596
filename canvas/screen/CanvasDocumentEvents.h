/*
 * Forwards five engine callbacks to the matching methods of a document held weakly. Each override
 * locks the pointer for its one call, so the document cannot be destroyed halfway through, and an
 * event that arrives after the document has gone is dropped.
 */
#pragma once

// The engine's layer and guides events handed to the shown document, which mirrors them
// in its layers and posts its notifications.

#include "canvas/view/CanvasEventHandlers.h"
#include "documents/Document.h"

#include <memory>

namespace lumigra {

class CanvasDocumentEvents : public CanvasLayerHandler {
public:
    explicit CanvasDocumentEvents(std::weak_ptr<Document> document) : document_(std::move(document)) {}

    void layerWasCreated(EngineCanvas* canvas, EngineLayer* layer, int32_t index) override {
        // The index must be zero or more: the cast to an unsigned type does not check it, and -1
        // would become the largest std::size_t. The same holds for the other layer events.
        if (auto d = document_.lock()) d->canvasDidCreateLayer(canvas, layer, std::size_t(index));
    }
    void layerWasDeleted(EngineCanvas* canvas, EngineLayer* layer, int32_t index) override {
        if (auto d = document_.lock()) d->canvasDidDeleteLayer(canvas, layer, std::size_t(index));
    }
    void layerWasMoved(EngineCanvas* canvas, EngineLayer* layer, int32_t from, int32_t to) override {
        if (auto d = document_.lock()) d->canvasDidMoveLayer(canvas, layer, std::size_t(from), std::size_t(to));
    }
    void layerFieldWasUpdated(EngineCanvas* canvas, EngineLayer* layer, int32_t field, int32_t index) override {
        if (auto d = document_.lock()) d->canvasDidUpdateLayer(canvas, layer, field, std::size_t(index));
    }
    void guidesFieldWasUpdated(EngineCanvas* canvas, int32_t field) override {
        if (auto d = document_.lock()) d->canvasDidUpdateGuidesField(canvas, field);
    }

private:
    std::weak_ptr<Document> document_;
};

}  // namespace lumigra
