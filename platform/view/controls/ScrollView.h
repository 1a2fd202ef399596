#pragma once

// A view whose bounds origin is the content offset: it scrolls its content by a pan
// (fingers or trackpad), decelerates after a flick, rubber-bands past the edges when it
// bounces, and can page by its own size.

#include "platform/view/core/View.h"

#include <functional>
#include <memory>

namespace lumigra::platform {

class PanGestureRecognizer;
class DisplayLink;

class ScrollView : public View {
public:
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    EdgeInsets adjustedContentInset() const { return contentInset_; }

    bool pagingEnabled = false;
    bool bounces = true;
    bool alwaysBounceVertical = false;
    bool alwaysBounceHorizontal = false;
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool delaysContentTouches() const;
    void setDelaysContentTouches(bool delays);
    bool canCancelContentTouches = true;
    // Whether a scroll that starts over `view` takes its touches away.
    virtual bool touchesShouldCancelInContentView(const std::shared_ptr<View>& view);
    // Points per second lost per second, as a fraction kept per millisecond.
    double decelerationRate = 0.998;

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    // Delegate.
    std::function<void(ScrollView&)> didScroll;
    std::function<void(ScrollView&)> willBeginDragging;
    std::function<void(ScrollView&, Point velocity, Point& targetOffset)> willEndDragging;
    std::function<void(ScrollView&, bool decelerate)> didEndDragging;
    std::function<void(ScrollView&)> didEndDecelerating;
    std::function<void(ScrollView&)> didEndScrollingAnimation;

    // Offset limits: from −inset to content − bounds + inset.
    Point minimumOffset() const;
    Point maximumOffset() const;

protected:
    ScrollView() = default;
    void didCreate() override;
    // Called whenever the content offset changes (subclasses that tile content relayout).
    virtual void contentOffsetDidChange() {}

private:
    void handlePan();
    void startMotion(Point target, double duration, bool fromDrag);
    void startDeceleration(Point velocity);
    void stopMotion();
    void step(double dt);
    void setOffsetInternal(Point offset);
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

    Size contentSize_;
    EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool dragging_ = false, decelerating_ = false, animating_ = false;
    Point dragStart_;
    Point velocity_;
    Point animFrom_, animTo_;
    double animTime_ = 0, animDuration_ = 0;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<DisplayLink> link_;
    std::shared_ptr<View> touchedView_;
    friend class View;
};

}  // namespace lumigra::platform
