#pragma once

// The rows of the layers panel that a change of the drawing touches, worked out as one
// batch: rows inserted and deleted, rows moved (the "New layer" row following the current
// layer, or a layer moved in the stack), and rows shown anew in place — the layer the
// document says changed, and any row whose look changed with it (the layer below a
// clipped one becomes or stops being the base of its group). Every other row keeps what
// it shows and its place among the rows, so a layer clipped or unclipped reloads two rows
// and moves none of the others.

#include "canvas/layerspanel/LayerRows.h"
#include "platform/foundation/NotificationCenter.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumigra {

// What a row shows besides its thumbnail and whether it is the current one.
struct LayerRowLook {
    bool alphaLocked = false, grouped = false, clippingBase = false, hidden = false;
    int compositingMode = 0;
    // Layer rows are drawn over the paper's colour.
    std::string paperColor;
    friend bool operator==(const LayerRowLook&, const LayerRowLook&) = default;

    // The guides row shows `guidesHidden` as its hidden state.
    static LayerRowLook of(const LayerRow& row, bool guidesHidden, const std::string& paperColor);
};

// The layers a document's change names (each may be missing).
struct LayerChanges {
    std::shared_ptr<Layer> inserted, deleted, updated;
    // From the user info of the document's layers notification.
    static LayerChanges fromUserInfo(const platform::UserInfo& info);
};

struct LayerRowsBatch {
    std::vector<std::size_t> deleted;                           // rows before the change
    std::vector<std::size_t> inserted;                          // rows after it
    std::vector<std::pair<std::size_t, std::size_t>> moved;     // from the row before to the row after
    std::vector<std::size_t> reloaded;                          // rows after it, shown anew in place
    // Rows come, go or move, or a row's gap changes (a clipped row sits 1 point above the
    // row it clips to): the rows slide to their places.
    bool animated = false;
    bool isEmpty() const { return deleted.empty() && inserted.empty() && moved.empty() && reloaded.empty(); }
    friend bool operator==(const LayerRowsBatch&, const LayerRowsBatch&) = default;
};

// The batch that takes the rows (and their looks) from before the change to after it.
LayerRowsBatch layerRowsBatch(const std::vector<LayerRow>& rowsBefore, const std::vector<LayerRowLook>& looksBefore,
                              const std::vector<LayerRow>& rowsAfter, const std::vector<LayerRowLook>& looksAfter,
                              const LayerChanges& changes);

}  // namespace lumigra
