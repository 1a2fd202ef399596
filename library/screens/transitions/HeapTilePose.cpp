/*
 * Computes a flying tile's pose in the heap or the grid, blends two poses and applies the result
 * to a view.
 */
#include "library/screens/transitions/HeapTilePose.h"

#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "platform/view/core/View.h"

namespace lumigra::library {

HeapTilePose HeapTilePose::inHeap(std::size_t index, platform::Size heapSize, platform::Point heapCenter) {
    // The angles repeat: with five of them, tile 7 takes angle 2. The list must not be empty.
    const auto& angles = ChangeFolderViewController::heapFilesAngles();
    return {heapCenter, heapSize, angles[index % angles.size()]};
}

HeapTilePose HeapTilePose::inGrid(const platform::Rect& frame) { return {frame.center(), frame.size, 0}; }

HeapTilePose HeapTilePose::between(const HeapTilePose& from, const HeapTilePose& to, double progress) {
    // Linear and unclamped: 10 to 30 at 0.25 gives 15.
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return {{mix(from.center.x, to.center.x), mix(from.center.y, to.center.y)},
            {mix(from.size.width, to.size.width), mix(from.size.height, to.size.height)},
            mix(from.rotation, to.rotation)};
}

void HeapTilePose::apply(platform::View& view) const {
    view.setTransform(platform::AffineTransform::rotation(rotation));
    // Size goes through bounds, not frame, because the view may be tilted.
    view.setBounds({0, 0, size.width, size.height});
    view.setCenter(center);
}

}  // namespace lumigra::library
