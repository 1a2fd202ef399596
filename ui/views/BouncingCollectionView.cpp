/*
 * Drives a collection view's offset with a damped spring stepped by a display link. An animated
 * setContentOffset records the target and the starting distance, and each frame then works out the
 * offset from the elapsed time until bounceDuration is reached. Panning stops a running bounce,
 * moves the content directly, and on release starts a new bounce through the same
 * setContentOffset. The display link exists only while a bounce runs, so it also serves as the
 * running flag.
 */
#include "ui/views/BouncingCollectionView.h"

#include "platform/view/input/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

const double BouncingCollectionView::angularFrequency = 13.923559236779433;

std::shared_ptr<BouncingCollectionView> BouncingCollectionView::create(const Rect& frame,
                                                                       std::shared_ptr<CollectionViewLayout> layout) {
    auto view = View::make<BouncingCollectionView>();
    view->setFrame(frame);
    view->setCollectionViewLayout(std::move(layout));
    return view;
}

// Takes the offset as an argument, so the item can be found before the content gets there. With
// offset 300 and width 200 it looks at x = 400.
std::optional<IndexPath> BouncingCollectionView::itemAtCentreOfOffset(Point offset) const {
    const Size size = bounds().size;
    return indexPathForItemAtPoint({offset.x + size.width / 2, offset.y + size.height / 2});
}

void BouncingCollectionView::setContentOffset(Point offset, bool animated) {
    // Stops the old bounce first, so a new one starts from where the content is now, with its time
    // back at zero. If that is already the requested offset, neither delegate call is made.
    invalidate();
    if (contentOffset() == offset) return;
    if (!animated) {
        ScrollView::setContentOffset(offset, false);
        return;
    }
    target_ = offset;
    // The distance still to go, measured from the target: moving from 100 to 300 gives -200.
    amplitude_ = contentOffset() - offset;
    if (willBounceToItemAtIndexPath) willBounceToItemAtIndexPath(*this, itemAtCentreOfOffset(target_));
    // The view owns the link, so a strong capture here would keep both alive in a cycle.
    std::weak_ptr<BouncingCollectionView> weak = self<BouncingCollectionView>();
    displayLink_ = DisplayLink::create([weak](DisplayLink& link) {
        if (auto view = weak.lock()) view->updateContentOffset(link.duration());
    });
    displayLink_->start();
}

void BouncingCollectionView::updateContentOffset(double frameDuration) {
    // The first frame is one frame duration into the bounce, not at its start.
    elapsedTime_ += frameDuration;
    const double t = elapsedTime_;
    if (t < bounceDuration) {
        // The factor shrinks from 1 towards 0 and changes sign on the way, which makes the
        // overshoot. At t = 0.2 it is about -0.076, so a move from 100 to 300 stands near 315.
        const double k = std::exp(-decayRate * t) * std::cos(angularFrequency * t);
        // The base class is named because this class's own setContentOffset would stop the bounce
        // on its first frame.
        ScrollView::setContentOffset(target_ + amplitude_ * k, false);
        return;
    }
    // Stopped before the delegate is told, so isBouncing() is already false there and the delegate
    // can start another bounce.
    invalidate();
    ScrollView::setContentOffset(target_, false);
    if (didBounceToItemAtIndexPath) didBounceToItemAtIndexPath(*this, itemAtCentreOfOffset(target_));
}

bool BouncingCollectionView::invalidate() {
    if (!displayLink_) return false;
    // Only the time and the link are cleared. The target stays, and willMoveToWindow relies on it
    // after this call.
    elapsedTime_ = 0;
    displayLink_->invalidate();
    displayLink_.reset();
    return true;
}

void BouncingCollectionView::willMoveToWindow(const std::shared_ptr<Window>& newWindow) {
    CollectionView::willMoveToWindow(newWindow);
    // A bounce cut short by a change of window jumps to its target, without the call to
    // didBounceToItemAtIndexPath.
    if (invalidate()) ScrollView::setContentOffset(target_, false);
}

void BouncingCollectionView::awakeFromNib() {
    auto pan = panGestureRecognizer();
    if (!pan) return;
    // Loops over a copy, since removing a target changes the list being read.
    for (auto& target : std::vector(pan->targets())) pan->removeTarget(target.objectId, target.action);
    std::weak_ptr<BouncingCollectionView> weak = self<BouncingCollectionView>();
    pan->addTarget(self<BouncingCollectionView>(), "pan:", [weak](GestureRecognizer& r) {
        if (auto view = weak.lock()) view->pan(r);
    });
}

bool BouncingCollectionView::scrollsHorizontally() const {
    const auto inset = adjustedContentInset();
    const auto safe = safeAreaInsets();
    // Content exactly as wide as the space left does not scroll; it must be wider.
    return contentSize().width > bounds().width() - inset.left - inset.right - safe.left - safe.right;
}

bool BouncingCollectionView::scrollsVertically() const {
    const auto inset = adjustedContentInset();
    const auto safe = safeAreaInsets();
    return contentSize().height > bounds().height() - inset.top - inset.bottom - safe.top - safe.bottom;
}

void BouncingCollectionView::pan(GestureRecognizer& recognizer) {
    // Runs for every pan event, so a touch catches a bounce in flight and Began records the offset
    // where it stopped.
    invalidate();
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const bool horizontal = scrollsHorizontally(), vertical = scrollsVertically();
    switch (recognizer.state()) {
        case GestureState::Began:
            startContentOffset_ = contentOffset();
            return;
        case GestureState::Ended:
        case GestureState::Cancelled: {
            const Point v = pan.velocityInView(this);
            const Size size = bounds().size;
            // The content moves against the finger, hence the minus, and the speed is in view
            // sizes per second: -800 across a width of 400 becomes 2. An axis that does not scroll
            // gets 0.
            const Point velocity{horizontal ? -v.x / size.width : 0, vertical ? -v.y / size.height : 0};
            Point target = contentOffset();
            if (auto& layout = collectionViewLayout())
                target = layout->targetContentOffsetForProposedContentOffset(contentOffset(), velocity);
            // Layouts that do not page answer the offset they were given, which may lie
            // in the rubber band: the content never rests past its ends.
            const Point low = minimumOffset(), high = maximumOffset();
            // When the content is smaller than the view, high can fall below low, which std::clamp
            // does not allow; the inner max then settles on low.
            target = {std::clamp(target.x, low.x, std::max(low.x, high.x)), std::clamp(target.y, low.y, std::max(low.y, high.y))};
            setContentOffset(target, true);
            return;
        }
        default: {
            const Point translation = pan.translationInView(this);
            const auto inset = adjustedContentInset();
            const Size size = bounds().size;
            // A quarter of the overshoot past either end.
            auto rubberBand = [](double offset, double lower, double upper) {
                // With lower at 0, an offset of -40 becomes -10.
                if (offset < lower) return lower + (offset - lower) * 0.25;
                if (offset > upper) return upper + (offset - upper) * 0.25;
                return offset;
            };
            // Worked out from the starting offset at each event, so the rubber band is not applied
            // on top of itself. An axis that does not scroll keeps its starting value.
            Point offset = startContentOffset_;
            if (horizontal)
                offset.x = rubberBand(startContentOffset_.x - translation.x, -inset.left,
                                      contentSize().width - size.width + inset.right);
            if (vertical)
                offset.y = rubberBand(startContentOffset_.y - translation.y, -inset.top,
                                      contentSize().height - size.height + inset.bottom);
            ScrollView::setContentOffset(offset, false);
            return;
        }
    }
}

}  // namespace lumigra
