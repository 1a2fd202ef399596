#pragma once

// What the layers panel and its option panels do to a drawing, each one undo step. Every
// change goes through the document's layer operations or the layer model, which carry it
// out in the model and the engine together; this class adds the panel's own rules:
// - the paper is never moved, dragged, deleted, flipped or cleared, and a layer is never
//   moved below it;
// - the current layer stays a drawing layer while the drawing has one, also after the
//   current layer was deleted or merged away;
// - undo puts the current layer back where it was before the step, so an undone step
//   leaves the drawing (and its saved file) exactly as before.
// A call that changes nothing registers nothing and answers false.

#include "documents/Document.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace lumigra {

class LayerActions {
public:
    explicit LayerActions(std::shared_ptr<Document> document) : document_(std::move(document)) {}

    bool select(std::size_t index);
    bool insertLayer(std::size_t index);
    bool moveLayer(std::size_t from, std::size_t to);
    bool mergeLayer(std::size_t from, std::size_t to);
    bool duplicateLayer(std::size_t index);
    bool deleteLayer(std::size_t index);
    bool flipLayer(std::size_t index);
    bool clearLayer(std::size_t index);
    // Lifts the layer's picture off it as the floating sticker, in place, so that it can
    // be turned, moved and scaled and then put down again: the layer becomes current and
    // is cleared, both in one undo step. False, with nothing changed, for an empty layer.
    bool liftLayerAsSticker(std::size_t index);
    bool mergeLayerGroup(std::size_t index);
    bool setHidden(std::size_t index, bool hidden);
    bool setAlphaLocked(std::size_t index, bool locked);
    bool setGrouped(std::size_t index, bool grouped);
    bool setCompositingMode(std::size_t index, int mode);
    // Percent 0–100. The step undoes to the layer's stored opacity, also after a slider
    // moved the engine alone (previewOpacity) while it was held.
    bool setOpacity(std::size_t index, float percent);

    // Opacity while a slider is held: the engine only, no undo, no document change.
    void previewOpacity(std::size_t index, float percent);

    const std::shared_ptr<Document>& document() const { return document_; }

private:
    std::shared_ptr<Layer> drawingLayer(std::size_t index) const;
    // Runs the edit as one undo group that also restores the current layer.
    bool step(const std::function<bool()>& edit);
    void keepDrawingLayerCurrent();

    std::shared_ptr<Document> document_;
};

}  // namespace lumigra
