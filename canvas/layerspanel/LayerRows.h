#pragma once

// The rows of the layers panel, bottom first: the paper, the guides row right above it,
// every layer, and a "New layer" row directly above the current layer (or above the run
// of layers clipped to it, so a layer added there lands above the whole group). Rows are
// compared by what they stand for, so the panel finds a row again after the document
// changed. What a drag over the rows proposes is worked out here too.

#include "documents/model/Layer.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra {

// The platform's drop operations; in this panel copy means merge.
enum class LayerDropOperation { cancel = 0, forbidden = 1, merge = 2, move = 3 };

struct LayerRow {
    enum class Kind { layer, guides, newLayer };
    Kind kind = Kind::layer;
    std::shared_ptr<Layer> layer;  // for a layer row
    std::size_t insertIndex = 0;   // for the new-layer row: where the new layer goes

    static LayerRow layerRow(std::shared_ptr<Layer> layer) { return {Kind::layer, std::move(layer), 0}; }
    static LayerRow guidesRow() { return {Kind::guides, nullptr, 0}; }
    static LayerRow newLayerRow(std::size_t index) { return {Kind::newLayer, nullptr, index}; }

    bool isPaper() const { return kind == Kind::layer && layer && layer->isPaper(); }
    // Only drawing layers take the option buttons (the paper has its own panel).
    bool isEditable() const { return kind == Kind::layer && !isPaper(); }
    bool canDrag(LayerDropOperation operation) const;
    bool acceptsDrop(LayerDropOperation operation) const;
    // Explicit height in points (0: the layout's square row) and the gap below the row.
    double height() const { return kind == Kind::layer ? 0 : 54; }
    double gapBelow() const { return kind == Kind::layer && layer && layer->isGrouped() ? 1 : 40; }

    // Layer rows are equal for the same layer, new-layer rows whatever their index.
    friend bool operator==(const LayerRow& a, const LayerRow& b) {
        return a.kind == b.kind && (a.kind != Kind::layer || a.layer == b.layer);
    }
};

// The rows for the layers (bottom first) with `current` the current layer's index.
std::vector<LayerRow> layerRows(const std::vector<std::shared_ptr<Layer>>& layers, std::size_t current);

// Where a row stands in the rows; none when it is no longer there.
std::optional<std::size_t> rowIndexOf(const std::vector<LayerRow>& rows, const LayerRow& row);

// What dropping the row `dragged` over the row `target` does. `lowerHalf` says the touch
// lies in the lower half of the target row. Over the half of a row nearer the dragged
// row's origin the drop merges, over the far half it moves; the paper only merges;
// the guides and new-layer rows refuse drops.
LayerDropOperation layerDropProposal(const std::vector<LayerRow>& rows, std::size_t dragged, std::size_t target,
                                     bool lowerHalf);

}  // namespace lumigra
