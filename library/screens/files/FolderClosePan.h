#pragma once

// How far a drag on the files screen's cover has closed the folder. On the wide screen it is
// measured across the screen (below); on the narrow one down it (prepareVertical). The drag starts
// on the cover and ends where the carousel would centre the cover again: two thirds of
// the way from the cover's middle to the screen's middle, measured from the touch, so a
// cover grabbed near its edge travels as far as one grabbed in its middle. Let go, the
// drag closes the folder when it was still moving towards that end, or, held still,
// when it had come more than half way; moving back, it leaves the folder open.

#include <algorithm>
#include <cmath>

namespace lumigra::library {

class FolderClosePan {
public:
    // Touch x, the cover's middle x and the screen's width, all in the screen's view.
    void prepare(double touchX, double folderMidX, double viewWidth) {
        start_ = touchX;
        end_ = (touchX - folderMidX) * 0.67 + viewWidth / 2;
    }
    // The narrow screen's form, measured down the screen: touch y, the cover's middle y
    // and the screen's height; the end lies as far below the screen's middle as the
    // touch lies below the cover's.
    void prepareVertical(double touchY, double folderMidY, double viewHeight) {
        start_ = touchY;
        end_ = (touchY - folderMidY) + viewHeight / 2;
    }
    double start() const { return start_; }
    double end() const { return end_; }
    // 0 at the start, 1 at the end; beyond either, held there.
    double progress(double x) const {
        if (std::abs(end_ - start_) < 1e-9) return 0;
        return std::clamp((x - start_) / (end_ - start_), 0.0, 1.0);
    }
    // Whether a drag let go at x, moving at `velocityX` (points per second), leaves the
    // folder open (y and the vertical velocity in the narrow form).
    bool wasCancelled(double x, double velocityX) const {
        constexpr double kStill = 50;
        if (std::abs(velocityX) < kStill) return progress(x) < 0.5;
        return (velocityX > 0) != (end_ > start_);
    }

private:
    double start_ = 0, end_ = 0;
};

}  // namespace lumigra::library
