/*
 * Turns pointer positions into scrolling by frames. pointerMoved records the position and starts
 * or stops a display link, and step works out the speed from the last recorded position, so a
 * pointer held still keeps the list moving.
 */
#include "ui/views/EdgeAutoScroller.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

EdgeAutoScroller::EdgeAutoScroller(std::shared_ptr<platform::ScrollView> scrollView, std::function<void(double)> scrolled)
    : scrollView_(std::move(scrollView)), scrolled_(std::move(scrolled)) {}

// The link's callback captures a raw this, so it must be invalidated before the object goes.
EdgeAutoScroller::~EdgeAutoScroller() { stop(); }

double EdgeAutoScroller::stepFor(double visibleY, double height) {
    // A list shorter than both bands has no middle: it scrolls by the nearer edge only.
    const double band = std::min(kEdgeBand, height / 3);
    if (band <= 0) return 0;
    // In a list 600 tall the band is 44, so a pointer at 11 gives -14 * 33 / 44 = -10.5. Beyond
    // the edge the clamp holds the step at 14.
    if (visibleY < band) return -kFastestStep * std::clamp((band - visibleY) / band, 0.0, 1.0);
    if (visibleY > height - band) return kFastestStep * std::clamp((visibleY - (height - band)) / band, 0.0, 1.0);
    return 0;
}

void EdgeAutoScroller::pointerMoved(double visibleY) {
    visibleY_ = visibleY;
    auto scrollView = scrollView_.lock();
    if (!scrollView || stepFor(visibleY, scrollView->bounds().height()) == 0) {
        stop();
        return;
    }
    // Moves within the band keep the first entry time, so they do not restart the dwell.
    if (link_) return;
    enteredBandAt_ = platform::FrameClock::shared().now();
    link_ = platform::DisplayLink::create([this](platform::DisplayLink&) { step(); });
    link_->start();
}

void EdgeAutoScroller::stop() {
    if (!link_) return;
    link_->invalidate();
    link_ = nullptr;
}

void EdgeAutoScroller::step() {
    auto scrollView = scrollView_.lock();
    if (!scrollView) {
        stop();
        return;
    }
    if (platform::FrameClock::shared().now() - enteredBandAt_ < kDwell) return;
    const double wanted = stepFor(visibleY_, scrollView->bounds().height());
    const platform::Point offset = scrollView->contentOffset();
    const double y = std::clamp(offset.y + wanted, scrollView->minimumOffset().y, scrollView->maximumOffset().y);
    // The change really made: wanting -10.5 at offset 4 with a minimum of 0 reports -4.
    const double moved = y - offset.y;
    if (std::abs(moved) < 0.01) {
        // At the end of the list: nothing more to do until the pointer moves again.
        stop();
        return;
    }
    scrollView->setContentOffset({offset.x, y}, false);
    if (scrolled_) scrolled_(moved);
}

}  // namespace lumigra
