#pragma once

// A picture of a view made a band at a time. A large view drawn for the first time (a
// screen about to turn into sight) costs more than a frame has; laid out in one frame
// and drawn a band per frame through an animation that runs before it shows, it costs
// each of those frames a little. The bands are whole device pixels, so the picture is
// the one a single drawing makes.

#include "platform/graphics/Geometry.h"

#include <QImage>

#include <memory>

namespace lumigra::platform {

class View;

class BandedSnapshot {
public:
    // The view as laid out when the first step runs, at `scale` pixels per point, in
    // `bands` bands from the top.
    BandedSnapshot(std::shared_ptr<View> view, double scale, int bands);
    // The next step: the view's layout, then one band; false once the whole is drawn.
    // A view resized since it was laid out is laid out and drawn again from the top.
    bool step();
    bool isComplete() const { return next_ >= bands_; }
    // The whole picture, drawing first whatever is left (all of it again when the view
    // was resized since it was laid out).
    const QImage& finish();

private:
    std::shared_ptr<View> view_;
    double scale_;
    int bands_;
    // -1 until the view is laid out, then the next band to draw.
    int next_ = -1;
    QImage image_;
    Size laidOutSize_;
};

}  // namespace lumigra::platform
