#pragma once

// Scrolls a list while something dragged in it is held near its top or bottom edge:
// after a short dwell (so a drop made near the edge lands where it was aimed), the
// nearer the edge, the faster, one step per frame, until the pointer leaves the edge
// band, the list reaches its end, or the drag stops. The owner hears each step so
// it can move what it drags along with the content.

#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/ScrollView.h"

#include <functional>
#include <memory>

namespace lumigra {

class EdgeAutoScroller {
public:
    // The band at each edge, in points, and the step at the very edge, in points per frame.
    static constexpr double kEdgeBand = 44;
    static constexpr double kFastestStep = 14;
    // Seconds the pointer stays in a band before the list moves.
    static constexpr double kDwell = 0.3;

    // `scrolled` gets the offset change of each step (positive: towards the bottom).
    EdgeAutoScroller(std::shared_ptr<platform::ScrollView> scrollView, std::function<void(double)> scrolled);
    ~EdgeAutoScroller();
    EdgeAutoScroller(const EdgeAutoScroller&) = delete;
    EdgeAutoScroller& operator=(const EdgeAutoScroller&) = delete;

    // Where the pointer is, in the scroll view's visible area (0 is its top edge).
    void pointerMoved(double visibleY);
    void stop();
    bool isScrolling() const { return link_ != nullptr; }

    // The step for a pointer `visibleY` points down a list `height` points tall: negative
    // near the top, positive near the bottom, zero between the bands.
    static double stepFor(double visibleY, double height);

private:
    void step();

    std::weak_ptr<platform::ScrollView> scrollView_;
    std::function<void(double)> scrolled_;
    std::shared_ptr<platform::DisplayLink> link_;
    double visibleY_ = 0;
    double enteredBandAt_ = 0;
};

}  // namespace lumigra
