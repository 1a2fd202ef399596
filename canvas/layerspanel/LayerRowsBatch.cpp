#include "canvas/layerspanel/LayerRowsBatch.h"

#include "documents/Document.h"

#include <algorithm>

namespace lumigra {

LayerRowLook LayerRowLook::of(const LayerRow& row, bool guidesHidden, const std::string& paperColor) {
    LayerRowLook look;
    switch (row.kind) {
    case LayerRow::Kind::guides: look.hidden = guidesHidden; break;
    case LayerRow::Kind::newLayer: break;
    case LayerRow::Kind::layer:
        if (!row.layer) break;
        look.alphaLocked = row.layer->alphaLocked;
        look.grouped = row.layer->isGrouped();
        look.clippingBase = row.layer->isClipping() && row.layer->group().front() == row.layer;
        look.hidden = row.layer->hidden;
        look.compositingMode = row.layer->compositingMode;
        look.paperColor = paperColor;
        break;
    }
    return look;
}

LayerChanges LayerChanges::fromUserInfo(const platform::UserInfo& info) {
    auto layer = [&](const char* key) -> std::shared_ptr<Layer> {
        auto found = info.find(key);
        if (found == info.end()) return nullptr;
        auto value = std::any_cast<std::shared_ptr<Layer>>(&found->second);
        return value ? *value : nullptr;
    };
    return {layer(DocumentNotification::kInsertedLayer), layer(DocumentNotification::kDeletedLayer),
            layer(DocumentNotification::kUpdatedLayer)};
}

namespace {

struct Survivor {
    std::size_t before, after;
};

// The survivors that keep their order with the fewest moves: the longest run whose rows
// after the change rise with their rows before it.
std::vector<bool> longestOrderedRun(const std::vector<Survivor>& survivors) {
    const std::size_t n = survivors.size();
    std::vector<std::size_t> length(n, 1), previous(n, n);
    std::size_t best = n;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (survivors[j].after < survivors[i].after && length[j] + 1 > length[i]) length[i] = length[j] + 1, previous[i] = j;
        if (best == n || length[i] > length[best]) best = i;
    }
    std::vector<bool> kept(n, false);
    for (std::size_t i = best; i < n; i = previous[i]) kept[i] = true;
    return kept;
}

}  // namespace

LayerRowsBatch layerRowsBatch(const std::vector<LayerRow>& rowsBefore, const std::vector<LayerRowLook>& looksBefore,
                              const std::vector<LayerRow>& rowsAfter, const std::vector<LayerRowLook>& looksAfter,
                              const LayerChanges& changes) {
    LayerRowsBatch batch;
    std::vector<Survivor> survivors;  // in the order of the rows before
    for (std::size_t i = 0; i < rowsBefore.size(); ++i) {
        if (auto after = rowIndexOf(rowsAfter, rowsBefore[i])) survivors.push_back({i, *after});
        else batch.deleted.push_back(i);
    }
    for (std::size_t j = 0; j < rowsAfter.size(); ++j)
        if (!rowIndexOf(rowsBefore, rowsAfter[j])) batch.inserted.push_back(j);

    // The rows that may move are the "New layer" row and, when that is not enough, the
    // layer the document says changed; the others hold still, as long as the change kept
    // their order. The "New layer" row goes first: a layer clipped to the current one
    // stays where it is, and the row that adds layers moves over it.
    auto isNewLayerRow = [&](const Survivor& s) { return rowsBefore[s.before].kind == LayerRow::Kind::newLayer; };
    auto isNamed = [&](const Survivor& s) {
        const LayerRow& row = rowsBefore[s.before];
        return changes.updated && row.kind == LayerRow::Kind::layer && row.layer == changes.updated;
    };
    bool placed = false;
    for (const bool namedMayMove : {false, true}) {
        auto mayMove = [&](const Survivor& s) { return isNewLayerRow(s) || (namedMayMove && isNamed(s)); };
        std::vector<Survivor> still;
        for (const auto& s : survivors)
            if (!mayMove(s)) still.push_back(s);
        if (!std::is_sorted(still.begin(), still.end(), [](const Survivor& a, const Survivor& b) { return a.after < b.after; }))
            continue;
        // A row moved when the rows holding still below it are not the same after the change.
        auto stillBelow = [&](std::size_t row, bool after) {
            return std::count_if(still.begin(), still.end(), [&](const Survivor& s) { return (after ? s.after : s.before) < row; });
        };
        for (const auto& s : survivors)
            if (mayMove(s) && stillBelow(s.before, false) != stillBelow(s.after, true)) batch.moved.push_back({s.before, s.after});
        placed = true;
        break;
    }
    if (!placed) {
        // Several rows changed order (a change the document did not name): the fewest moves.
        const std::vector<bool> kept = longestOrderedRun(survivors);
        for (std::size_t k = 0; k < survivors.size(); ++k)
            if (!kept[k]) batch.moved.push_back({survivors[k].before, survivors[k].after});
    }

    bool gapChanged = false;
    for (const auto& s : survivors) {
        const LayerRow& row = rowsAfter[s.after];
        const bool named = changes.updated && row.kind == LayerRow::Kind::layer && row.layer == changes.updated;
        const bool looksOther = s.before < looksBefore.size() && s.after < looksAfter.size() &&
                                !(looksBefore[s.before] == looksAfter[s.after]);
        if (!named && !looksOther) continue;
        batch.reloaded.push_back(s.after);
        if (looksOther && looksBefore[s.before].grouped != looksAfter[s.after].grouped) gapChanged = true;
    }
    std::sort(batch.reloaded.begin(), batch.reloaded.end());
    batch.animated = !batch.deleted.empty() || !batch.inserted.empty() || !batch.moved.empty() || gapChanged;
    return batch;
}

}  // namespace lumigra
