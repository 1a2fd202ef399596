/*
 * Stacks row frames downwards from the last row to the paper, then answers geometry questions from
 * the stored result. Frames and paddings share the row index, so separatorFrame can combine them
 * and rowAt can return an index into the same rows.
 */
#include "canvas/layerspanel/LayersLayout.h"

#include <algorithm>

namespace lumigra {

LayersLayout LayersLayout::layout(const std::vector<LayerRow>& rows, double width, double availableHeight,
                                  double defaultRowHeight) {
    LayersLayout out;
    out.frames.resize(rows.size());
    out.paddings.resize(rows.size());
    double top = 0, previousGap = defaultGap;
    // From the top row (the last) down to the paper.
    for (std::size_t k = rows.size(); k-- > 0;) {
        const LayerRow& row = rows[k];
        const double explicitHeight = row.height();
        double y, height, padding;
        if (explicitHeight > 0.5) {
            height = explicitHeight;
            // An explicit-height row moves up to the separator, so its padding is 0: with top 240
            // and a previous gap of 40 it starts at 220. A default row would start at 240 with
            // padding 20.
            y = top - previousGap / 2;
            padding = 0;
        } else {
            height = defaultRowHeight;
            y = top;
            padding = previousGap / 2;
        }
        out.frames[k] = platform::Rect(0, y, width, height);
        out.paddings[k] = padding;
        const double gap = row.gapBelow();
        top += height + gap;
        out.contentHeight = std::max(out.contentHeight, y + height);
        previousGap = gap;
    }
    if (out.contentHeight < availableHeight) {
        const double shift = availableHeight - out.contentHeight;
        // Rows of 300 in a space of 500 all move down by 200.
        for (auto& frame : out.frames) frame.origin.y += shift;
        out.contentHeight = availableHeight;
    }
    return out;
}

platform::Rect LayersLayout::separatorFrame(std::size_t row, double listWidth) const {
    if (row >= frames.size()) return {};
    return platform::Rect(-sectionInset, frames[row].minY() - paddings[row], listWidth, separatorHeight);
}

std::optional<std::size_t> LayersLayout::rowAt(platform::Point point) const {
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].contains(point)) return i;
    return std::nullopt;
}

}  // namespace lumigra
