#pragma once

// Where a help bubble and its arrow go, worked out from rectangles alone: the source's
// rectangle as it is seen (a source in a scrolled list or grid is where the scroll put
// it), the area the bubble must stay inside (the part of the parent the window shows),
// and the bubble's size. The side the presenter chose is kept when the bubble fits there;
// otherwise the bubble flips to a permitted side where it fits, and last of all it slides
// along the edge (or away from the source) to stay inside, its arrow still on the
// source's centre line as far as the bubble's edge allows.

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <optional>

namespace lumigra {

struct BubblePlacementRequest {
    // The source in the parent's coordinates; none for a bubble without arrow.
    std::optional<platform::Rect> source;
    platform::Rect parentBounds;
    // The bubble lies wholly inside this rectangle (the parent's coordinates).
    platform::Rect visibleArea;
    platform::Size bubbleSize;
    // The side and position chosen by the nearest-edge rule; direction 0 for no arrow.
    std::uint64_t direction = 0, position = 2;
    std::uint64_t permittedDirections = 15, permittedPositions = 7;
    double arrowLength = 15;
    // The bubble's top when it has no arrow.
    double topWithoutArrow = 0;
};

struct BubblePlacement {
    std::uint64_t direction = 0, position = 2;
    platform::Rect bubbleFrame;
    // Empty without arrow.
    platform::Rect arrowFrame;

    static BubblePlacement place(const BubblePlacementRequest& request);
};

}  // namespace lumigra
