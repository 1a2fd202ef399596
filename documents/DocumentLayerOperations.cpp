// The user's layer structure changes: each one is carried out in the model and the engine
// together, keeps the current layer index equal to the engine's, and registers its inverse
// on the document's undo manager (which counts every closed group as a change).

#include "documents/Document.h"

#include "documents/codec/DrawingLimits.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"

#include <algorithm>

namespace lumigra {

namespace {

// A layer's own fields as they were before a merge. The lower layer's `Layer` object
// lives on as the merged layer and takes the merge's fields, so undo puts these back on
// both objects before they return to the engine.
struct LayerFields {
    int compositingMode = 0;
    float opacity = 100;
    bool hidden = false, alphaLocked = false, grouped = false;

    // The values are listed in the order the fields are declared, since the aggregate is filled by
    // position.
    static LayerFields of(const Layer& layer) {
        return {layer.compositingMode, layer.opacity, layer.hidden, layer.alphaLocked, layer.grouped};
    }
    // Changes the model object only; the engine receives these values when placeLayer initialises
    // its new layer from the object.
    void applyTo(Layer& layer) const {
        layer.compositingMode = compositingMode;
        layer.opacity = opacity;
        layer.hidden = hidden;
        layer.alphaLocked = alphaLocked;
        layer.grouped = grouped;
    }
};

}  // namespace

// Null both when the document has no host and when the host has no canvas; the operations below
// test this one result and do nothing in either case.
EngineCanvas* Document::layerCanvas() const { return engineHost_ ? engineHost_->canvas() : nullptr; }

// The document must already be owned by a shared pointer, as shared_from_this needs one. The new
// layer is in neither the model list nor the engine yet; the callers see to both.
std::shared_ptr<Layer> Document::makeLayer() {
    auto layer = Layer::layer();
    layer->document = std::static_pointer_cast<Document>(shared_from_this());
    return layer;
}

// The index is the layer's place in the engine after the change that led here. When the engine has
// no layer there, engineLayer stays null, which insertLayerAtIndex and copyLayerAtIndex take as
// failure.
void Document::bindLayerToEngine(const std::shared_ptr<Layer>& layer, std::size_t index) {
    EngineCanvas* canvas = layerCanvas();
    layer->engineLayer = canvasGetLayer(canvas, static_cast<std::uint32_t>(index));
    if (!layer->engineLayer) return;
    layer->width = static_cast<int>(layerGetWidth(layer->engineLayer));
    layer->height = static_cast<int>(layerGetHeight(layer->engineLayer));
    layer->updateAllFields();
}

// The index must be in range; callers check it. A layer without an engine layer yields a state
// with no pixels, marked empty.
Document::LayerState Document::captureLayer(std::size_t index) {
    LayerState state;
    state.layer = layers_[index];
    EngineLayer* engine = state.layer->engineLayer;
    if (!engine) return state;
    state.layer->updateAllFields();
    engineHost_->synchronizeBlock([&] {
        // The buffer gets its full size first, because the read writes straight into its memory.
        state.pixels.resize(layerGetPixelByteCount(engine));
        layerReadPixels(engine, 0, 0, static_cast<int>(layerGetPixelWidth(engine)),
                        static_cast<int>(layerGetPixelHeight(engine)), state.pixels.data());
        state.empty = layerIsEmpty(engine);
    });
    return state;
}

// The model list is touched only after the engine has made its layer, so a failure leaves both
// without it. The captured Layer object itself goes back in, so others holding it see the same
// layer return.
bool Document::placeLayer(const LayerState& state, std::size_t index) {
    EngineCanvas* canvas = layerCanvas();
    const auto& layer = state.layer;
    bool placed = false;
    engineHost_->synchronizeBlock([&] {
        EngineLayer* engine = canvasCreateLayer(canvas, static_cast<std::uint32_t>(index));
        if (!engine) return;
        layer->engineLayer = engine;
        layer->width = static_cast<int>(layerGetWidth(engine));
        layer->height = static_cast<int>(layerGetHeight(engine));
        // Fields first (and the paper for the paper layer), then the exact pixels.
        layer->initializeLayerWithImage(nullptr, index == 0 ? &paperSettings_ : nullptr);
        // Pixels of another size, including the empty buffer of a layer captured without an engine
        // layer, are not written.
        if (state.pixels.size() == layerGetPixelByteCount(engine)) layerWritePixels(engine, state.pixels.data());
        layerSetEmpty(engine, state.empty);
        // The file contents no longer match what the engine holds.
        layerSetDirty(engine, true);
        placed = true;
    });
    if (!placed) return false;
    layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    return true;
}

// The inverse of deleteLayerAtIndex, which it registers in turn, so undo and redo alternate
// between the two. An index equal to the layer count puts the layer on top.
void Document::restoreLayer(const LayerState& state, std::size_t index) {
    EngineCanvas* canvas = layerCanvas();
    if (index > layers_.size() || !canvas) return;
    if (!placeLayer(state, index)) return;
    layerIndex_ = index;
    canvasSelectLayer(canvas, static_cast<std::uint32_t>(index));
    undoManager().registerUndo(this, [this, index] { deleteLayerAtIndex(index); });
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kInsertedLayer, state.layer}});
}

// Tests the count as it would be after adding: with 9 layers it asks whether 10 are allowed at
// this paper size.
bool Document::canAddLayer() const {
    const auto paper = paperSettings_.size();
    return isWithinDrawingLayerLimits(layers_.size() + 1, static_cast<long long>(paper.width),
                                      static_cast<long long>(paper.height));
}

// The engine goes first and the model follows only if a layer was made and bound, so a failure
// registers no undo and posts nothing.
void Document::insertLayerAtIndex(std::size_t index) {
    EngineCanvas* canvas = layerCanvas();
    if (index > layers_.size() || !canvas || !canAddLayer()) return;
    auto layer = makeLayer();
    bool created = false;
    engineHost_->synchronizeBlock([&] {
        if (!canvasCreateLayer(canvas, static_cast<std::uint32_t>(index))) return;
        bindLayerToEngine(layer, index);
        canvasSelectLayer(canvas, static_cast<std::uint32_t>(index));
        created = layer->engineLayer != nullptr;
    });
    if (!created) return;
    layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layerIndex_ = index;
    undoManager().registerUndo(this, [this, index] { deleteLayerAtIndex(index); });
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kInsertedLayer, layer}});
}

void Document::deleteLayerAtIndex(std::size_t index) {
    EngineCanvas* canvas = layerCanvas();
    if (index >= layers_.size() || !canvas) return;
    // Taken before the engine layer goes, since its pixels can't be read afterwards.
    LayerState state = captureLayer(index);
    canvasDeleteLayer(canvas, static_cast<std::uint32_t>(index));
    // The undo state keeps this Layer object alive, so it must not go on pointing at the deleted
    // engine layer.
    state.layer->engineLayer = nullptr;
    layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(index));
    // The layer that was current stays current; deleting it makes the one below current.
    if (layerIndex_ >= index && layerIndex_ > 0) {
        // With layer 3 current, deleting layer 1 shifts it to 2, the same layer; deleting layer 3
        // itself also gives 2, the one below.
        --layerIndex_;
        canvasSelectLayer(canvas, static_cast<std::uint32_t>(layerIndex_));
    } else if (layerIndex_ >= layers_.size() && !layers_.empty()) {
        layerIndex_ = layers_.size() - 1;
        canvasSelectLayer(canvas, static_cast<std::uint32_t>(layerIndex_));
    }
    undoManager().registerUndo(this, [this, state, index] { restoreLayer(state, index); });
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kDeletedLayer, state.layer}});
}

// The target index counts positions after the layer has been taken out: moving 0 to 2 in A B C D
// gives B C A D, and the undo, 2 to 0, restores A B C D. The moved layer becomes current.
void Document::moveLayerAtIndex(std::size_t from, std::size_t to) {
    EngineCanvas* canvas = layerCanvas();
    if (from == to || from >= layers_.size() || to >= layers_.size() || !canvas) return;
    engineHost_->synchronizeBlock([&] {
        canvasMoveLayer(canvas, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
        canvasSelectLayer(canvas, static_cast<std::uint32_t>(to));
    });
    auto layer = layers_[from];
    layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(from));
    layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(to), layer);
    layerIndex_ = to;
    undoManager().registerUndo(this, [this, from, to] { moveLayerAtIndex(to, from); });
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kUpdatedLayer, layer}});
}

void Document::copyLayerAtIndex(std::size_t from, std::size_t to) {
    EngineCanvas* canvas = layerCanvas();
    if (from >= layers_.size() || to > layers_.size() || !canvas || !canAddLayer()) return;
    auto layer = makeLayer();
    engineHost_->synchronizeBlock([&] {
        const auto before = canvasGetLayerCount(canvas);
        canvasCopyLayer(canvas, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
        // A copy is recognised by the layer count growing by one; otherwise the new Layer stays
        // unbound and is dropped below.
        if (canvasGetLayerCount(canvas) != before + 1) return;
        bindLayerToEngine(layer, to);
        canvasSelectLayer(canvas, static_cast<std::uint32_t>(to));
    });
    if (!layer->engineLayer) return;
    layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(to), layer);
    layerIndex_ = to;
    undoManager().registerUndo(this, [this, to] { deleteLayerAtIndex(to); });
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kInsertedLayer, layer}});
}

// Expects two different indexes in range, and any undo already registered, because the target's
// fields are overwritten here. The target's Layer object lives on as the merged layer; the upper
// one leaves the list.
std::size_t Document::mergeInEngine(std::size_t from, std::size_t to) {
    EngineCanvas* canvas = layerCanvas();
    auto upper = layers_[from];
    auto target = layers_[to];
    // Removing a layer from below the target shifts the target down: merging 0 into 2 leaves the
    // result at 1, while merging 2 into 0 leaves it at 0.
    const std::size_t merged = from < to ? to - 1 : to;
    engineHost_->synchronizeBlock([&] {
        canvasMergeLayers(canvas, static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
        bindLayerToEngine(target, merged);
        canvasSelectLayer(canvas, static_cast<std::uint32_t>(merged));
    });
    // The captured state still holds this object, which has no engine layer until an undo places
    // it again.
    upper->engineLayer = nullptr;
    layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(from));
    layerIndex_ = merged;
    return merged;
}

void Document::registerUnmerge(LayerState upper, std::size_t from, LayerState lower, std::size_t to,
                               std::size_t merged) {
    // Registered before the merge, so the fields are each layer's own: the merge gives the
    // lower layer's object the merged layer's fields, and undo puts these back on both
    // objects before they return to the engine.
    const LayerFields upperFields = LayerFields::of(*upper.layer), lowerFields = LayerFields::of(*lower.layer);
    // The states move into the closure, which keeps both Layer objects and their pixels for as
    // long as the undo step exists.
    undoManager().registerUndo(this, [this, upper = std::move(upper), from, lower = std::move(lower), to, merged,
                                      upperFields, lowerFields] {
        upperFields.applyTo(*upper.layer);
        lowerFields.applyTo(*lower.layer);
        unmerge(upper, from, lower, to, merged);
    });
}

// Replaces the merged layer with the two captured ones. The caller has already put each object's
// own fields back, as placeLayer hands them to the engine.
void Document::unmerge(const LayerState& upper, std::size_t from, const LayerState& lower, std::size_t to,
                       std::size_t merged) {
    EngineCanvas* canvas = layerCanvas();
    if (merged >= layers_.size() || !canvas) return;
    canvasDeleteLayer(canvas, static_cast<std::uint32_t>(merged));
    layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(merged));
    // Put the lower position back first so the higher one lands where it was.
    if (from < to) {
        // For A B C with 0 merged into 2, the merged layer at 1 is deleted, leaving B; A goes in
        // at 0, then C at 2. C first would find only one layer, too few for index 2.
        placeLayer(upper, from);
        placeLayer(lower, to);
    } else {
        placeLayer(lower, to);
        placeLayer(upper, from);
    }
    // The merge target becomes current again at its old index, whichever layer was current before
    // the merge.
    layerIndex_ = std::min(to, layers_.size() - 1);
    canvasSelectLayer(canvas, static_cast<std::uint32_t>(layerIndex_));
    // Redo runs the merge afresh, capturing both layers again and registering a new unmerge.
    undoManager().registerUndo(this, [this, from, to] { mergeLayerAtIndex(from, to); });
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kInsertedLayer, upper.layer},
                                                 {DocumentNotification::kUpdatedLayer, lower.layer}});
}

// Order matters: both layers are captured while they are still separate, the undo is registered
// with their own fields, and only then does the engine merge them.
void Document::mergeLayerAtIndex(std::size_t from, std::size_t to) {
    if (from == to || from >= layers_.size() || to >= layers_.size() || !layerCanvas()) return;
    LayerState upper = captureLayer(from);
    LayerState lower = captureLayer(to);
    registerUnmerge(upper, from, lower, to, from < to ? to - 1 : to);
    mergeInEngine(from, to);
    post(DocumentNotification::LayersDidUpdate, {{DocumentNotification::kDeletedLayer, upper.layer},
                                                 {DocumentNotification::kUpdatedLayer, lower.layer}});
}

// Folds a group into its lowest layer, group[0]. A group of one has nothing to merge, so no undo
// group is opened for it.
void Document::mergeLayerGroupAtIndex(std::size_t index) {
    if (index >= layers_.size() || !layerCanvas()) return;
    auto group = layerGroup(layers_, index);
    if (group.size() < 2) return;
    const auto base = static_cast<std::size_t>(std::find(layers_.begin(), layers_.end(), group[0]) - layers_.begin());
    // One undo step for the whole group.
    undoManager().beginUndoGrouping();
    // Goes from the top down so the remaining indexes stay valid: with base 2 and three layers, 4
    // is merged into 2, then 3 into 2. The base never moves, as each merged layer lies above it.
    for (std::size_t top = base + group.size() - 1; top > base; --top) {
        LayerState upper = captureLayer(top);
        // Captured anew in each round, because the base already contains the layers merged before;
        // each undo step then returns to the state just before its own merge.
        LayerState lower = captureLayer(base);
        registerUnmerge(upper, top, lower, base, base);
        mergeInEngine(top, base);
        platform::UserInfo info{{DocumentNotification::kDeletedLayer, upper.layer}};
        // Each round reports its deleted layer, but the base is reported as updated just once,
        // with the last merge.
        if (top == base + 1) info.emplace(DocumentNotification::kUpdatedLayer, layers_[base]);
        post(DocumentNotification::LayersDidUpdate, std::move(info));
    }
    undoManager().endUndoGrouping();
}

}  // namespace lumigra
