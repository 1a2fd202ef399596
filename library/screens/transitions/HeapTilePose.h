#pragma once

// Where a drawing's tile stands while it flies between the files grid and the
// change-folder screen's heap: its centre, its size and its tilt. In the heap every
// tile takes the heap's size on the heap's centre, tilted by the heap's angle for its
// place in the pile; in the grid it stands upright in its tile's frame.

#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <memory>

namespace lumigra::platform {
class View;
}

namespace lumigra::library {

struct HeapTilePose {
    platform::Point center;
    platform::Size size;
    double rotation = 0;

    // Tile `index` of the heap (the first drawing moved is index 0).
    static HeapTilePose inHeap(std::size_t index, platform::Size heapSize, platform::Point heapCenter);
    static HeapTilePose inGrid(const platform::Rect& frame);
    // The pose `progress` (0…1) of the way from `from` to `to`.
    static HeapTilePose between(const HeapTilePose& from, const HeapTilePose& to, double progress);
    // Gives a view this pose (its bounds, centre and rotation).
    void apply(platform::View& view) const;
};

// The screens' frames as they slide: `bounds` moved down by `offset` points (negative: up).
inline platform::Rect slidFrame(const platform::Rect& bounds, double offset) { return bounds.offsetBy(0, offset); }

}  // namespace lumigra::library
