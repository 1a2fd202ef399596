/*
 * Builds the panel's row list bottom first from the layer stack, finds a row in such a list again,
 * and turns a drag over it into a drop operation by asking the dragged and target rows what they
 * allow.
 */
#include "canvas/layerspanel/LayerRows.h"

#include <algorithm>

namespace lumigra {

bool LayerRow::canDrag(LayerDropOperation operation) const {
    if (kind != Kind::layer) return false;
    if (isPaper()) return false;
    return operation == LayerDropOperation::merge || operation == LayerDropOperation::move;
}

bool LayerRow::acceptsDrop(LayerDropOperation operation) const {
    if (kind != Kind::layer) return false;
    if (isPaper()) return operation == LayerDropOperation::merge;
    return operation == LayerDropOperation::merge || operation == LayerDropOperation::move;
}

// With layers 0 to 3, current 1 and only layer 1 clipping, the rows are 0, guides, 1, 2, new-layer
// with insert index 3, then 3.
std::vector<LayerRow> layerRows(const std::vector<std::shared_ptr<Layer>>& layers, std::size_t current) {
    std::vector<LayerRow> rows;
    rows.reserve(layers.size() + 2);
    bool waiting = false;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const auto& layer = layers[i];
        rows.push_back(LayerRow::layerRow(layer));
        if (i == 0) rows.push_back(LayerRow::guidesRow());
        // Once the current layer is reached, `waiting` carries the search upward past clipping
        // layers.
        if (i != current && !waiting) continue;
        if (layer->isClipping()) {
            waiting = true;
            continue;
        }
        waiting = false;
        rows.push_back(LayerRow::newLayerRow(i + 1));
    }
    return rows;
}

std::optional<std::size_t> rowIndexOf(const std::vector<LayerRow>& rows, const LayerRow& row) {
    auto found = std::find(rows.begin(), rows.end(), row);
    if (found == rows.end()) return std::nullopt;
    return static_cast<std::size_t>(found - rows.begin());
}

LayerDropOperation layerDropProposal(const std::vector<LayerRow>& rows, std::size_t dragged, std::size_t target,
                                     bool lowerHalf) {
    if (dragged >= rows.size() || target >= rows.size()) return LayerDropOperation::cancel;
    const LayerRow& d = rows[dragged];
    const LayerRow& t = rows[target];
    using Op = LayerDropOperation;
    // Merge is the gate for both operations, so this must precede the move test.
    if (!d.canDrag(Op::merge) || !t.acceptsDrop(Op::merge)) return Op::forbidden;
    if (d.canDrag(Op::move) && t.acceptsDrop(Op::move)) {
        // A row over itself never proposes merging with itself.
        if (target == dragged) return Op::move;
        // Exactly one of the two: the touch is on the far half of the target row.
        const bool above = target > dragged;
        // Dragging row 2 over row 4, the lower half merges and the upper half moves.
        return lowerHalf != above ? Op::move : Op::merge;
    }
    // Reached when the target is the paper.
    return Op::merge;
}

}  // namespace lumigra
