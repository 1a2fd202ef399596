#pragma once

// A collection view that moves between offsets with a damped spring (damping ratio
// 0.67, response 0.335 s) instead of a plain animation, and — once woken from its
// interface file — pages by its own pan handling: the content follows the finger with
// a quarter of the overshoot past either end, and on release the layout picks the
// offset to settle on. Its delegate hears where a bounce starts to and where it ends.

#include "platform/view/animation/FrameClock.h"
#include "platform/view/collection/CollectionView.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra {

class BouncingCollectionView : public platform::CollectionView {
public:
    static std::shared_ptr<BouncingCollectionView> create(const platform::Rect& frame,
                                                          std::shared_ptr<platform::CollectionViewLayout> layout);
    static constexpr double bounceDuration = 1.5;
    static constexpr double decayRate = 4 * M_PI;  // 0.67 × 2π / 0.335
    static const double angularFrequency;           // 2π / 0.335 × √(1 − 0.67²)

    // Optional delegate calls: the item at the centre of the visible area at the target
    // (nullopt when none is there).
    std::function<void(platform::CollectionView&, std::optional<platform::IndexPath>)> willBounceToItemAtIndexPath;
    std::function<void(platform::CollectionView&, std::optional<platform::IndexPath>)> didBounceToItemAtIndexPath;

    void setContentOffset(platform::Point offset, bool animated);
    // Stops a running bounce where it is; answers whether one was running.
    bool invalidate();
    bool isBouncing() const { return displayLink_ != nullptr; }
    // Replaces the platform's panning with paging by the view's own pan handling.
    void awakeFromNib();
    void pan(platform::GestureRecognizer& recognizer);

    double elapsedTime() const { return elapsedTime_; }
    platform::Point amplitude() const { return amplitude_; }
    platform::Point targetContentOffset() const { return target_; }

    void willMoveToWindow(const std::shared_ptr<platform::Window>& newWindow) override;

protected:
    BouncingCollectionView() = default;
    friend class platform::View;

private:
    void updateContentOffset(double frameDuration);
    std::optional<platform::IndexPath> itemAtCentreOfOffset(platform::Point offset) const;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

    double elapsedTime_ = 0;
    std::shared_ptr<platform::DisplayLink> displayLink_;
    platform::Point amplitude_, startContentOffset_, target_;
};

}  // namespace lumigra
