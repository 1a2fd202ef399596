#pragma once

// Where the rows of the layers panel go: one column, top layer at the top and the paper
// at the bottom. Rows without an explicit height are squares as wide as the content;
// each row is followed by its gap (40 points, 1 for a layer clipped to the one below),
// and the separator of a row lies half the gap above it. A stack shorter than the panel
// rests at the bottom.

#include "canvas/layerspanel/LayerRows.h"
#include "platform/graphics/Geometry.h"

#include <optional>
#include <vector>

namespace lumigra {

struct LayersLayout {
    static constexpr double sectionInset = 20;
    static constexpr double defaultGap = 40;
    static constexpr double separatorHeight = 1;

    std::vector<platform::Rect> frames;  // in row order (the paper first), in content coordinates
    std::vector<double> paddings;        // how far above each row its separator lies
    double contentHeight = 0;

    // `width` and `availableHeight` are the content area's (insets taken off).
    static LayersLayout layout(const std::vector<LayerRow>& rows, double width, double availableHeight,
                               double defaultRowHeight);
    // The line drawn in the gap above a row, in content coordinates: across the whole
    // width of the list (`listWidth`, insets included), `paddings[row]` above the row.
    platform::Rect separatorFrame(std::size_t row, double listWidth) const;
    // The row under a point in content coordinates; none between rows.
    std::optional<std::size_t> rowAt(platform::Point point) const;
};

}  // namespace lumigra
