#pragma once

// A help bubble: a small screen placed beside a source view of its parent screen, with
// a triangular arrow pointing at the source and, when the bubble asks for it, a ring
// around the source. The side and the arrow's place along it follow the room in the
// parent's view; the bubble stays wholly inside what the window shows of the parent, and
// is placed again when the parent changes size. The bubble fades in and out in place and
// dismisses itself after `presentationDuration` seconds (through the parent's
// `dismissHelpBubble`).

#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/ViewColor.h"
#include "ui/views/ChildPresenter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumigra {

class BubbleChildPresenter;

// Adopted by bubble screens that choose their own colour and ring.
class Bubblable {
public:
    virtual ~Bubblable() = default;
    // The bubble's colour: the arrow and the ring take it.
    virtual platform::ViewColor bubbleBackgroundColor() const = 0;
    // Whether to ring the source view; screens that do not answer get no ring.
    virtual bool presenterShouldDisplayTargetForView(const BubbleChildPresenter& presenter,
                                                     const platform::View& sourceView) {
        (void)presenter;
        (void)sourceView;
        return false;
    }
};

enum BubbleArrowDirection : std::uint64_t {
    BubbleArrowNone = 0,
    BubbleArrowUp = 1,
    BubbleArrowDown = 2,
    BubbleArrowLeft = 4,
    BubbleArrowRight = 8,
    BubbleArrowAnyDirection = 15,
};

enum BubbleArrowPosition : std::uint64_t {
    BubbleArrowLeading = 1,  // top for a left or right arrow
    BubbleArrowCentre = 2,
    BubbleArrowTrailing = 4,  // bottom for a left or right arrow
    BubbleArrowAnyPosition = 7,
};

class BubbleChildPresenterAttributes : public ChildPresenterAttributes {
public:
    static std::shared_ptr<BubbleChildPresenterAttributes> attributesWithPresenter(const ChildPresenter& presenter);
    // The arrow and the ring as they were when the attributes were made.
    const std::vector<std::shared_ptr<platform::View>>& decorationViews() const { return decorationViews_; }
    void activate() override;

private:
    BubbleChildPresenterAttributes() = default;
    std::vector<std::shared_ptr<platform::View>> decorationViews_;
};

class BubbleChildPresenter : public ChildPresenter {
public:
    static std::string className() { return "BubbleChildPresenter"; }
    std::string presenterClassName() const override { return className(); }

    // The inherited factory, then the class defaults and the tint of the bubble screen.
    static std::shared_ptr<BubbleChildPresenter> presenterWithPresentingViewController(
        const std::shared_ptr<platform::ViewController>& parent, const std::shared_ptr<platform::ViewController>& child,
        std::shared_ptr<platform::View> sourceView);

    static double defaultPresentationDuration() { return 10; }
    static double defaultArrowLength() { return 15; }
    static double defaultTargetRadius() { return 25; }
    // Room left above a bubble without arrow: 10 on the phone-like layout, else 80.
    static double defaultTopMargin();

    platform::ViewColor tintColor = platform::ViewColor::black();
    std::uint64_t permittedArrowDirections = BubbleArrowAnyDirection;
    std::uint64_t permittedArrowPositions = BubbleArrowAnyPosition;
    std::string identifier;
    double presentationDuration = defaultPresentationDuration();
    double arrowLength = defaultArrowLength();
    double targetRadius = defaultTargetRadius();
    double topMargin = 0;

    std::uint64_t arrowDirection() const { return arrowDirection_; }
    std::uint64_t arrowPosition() const { return arrowPosition_; }
    const std::shared_ptr<platform::View>& arrowView() const { return arrowView_; }
    const std::shared_ptr<platform::View>& circleView() const { return circleView_; }
    // The arrow, then the ring, each only when it exists.
    std::vector<std::shared_ptr<platform::View>> decorationViews() const;
    bool hasPendingDismissal() const { return dismissalTimer_ != 0; }
    // Lifts the bubble, its arrow and its ring above whatever the parent showed since.
    void bringToFront();

    void computeArrowLocation();
    bool isPresentedFromHorizontalScrollView() const;

    std::shared_ptr<ChildPresenterAttributes> makeAttributes() const override;
    void addPresentedView() override;
    void prepareAttributes() override;
    void didAddChildViewController() override;
    void dismissAnimated(bool animated) override;
    void didRemoveChildViewController() override;

    ~BubbleChildPresenter() override;

protected:
    BubbleChildPresenter() = default;
    friend class ChildPresenter;

private:
    // Places the bubble, its arrow and its ring for the source's place now.
    void placeBubble();
    void shapeArrow(const platform::Rect& frame);
    void addCircleView();
    void cancelDismissalTimer();
    void logPlacement(const char* state) const;

    std::uint64_t arrowDirection_ = BubbleArrowNone;
    std::uint64_t arrowPosition_ = BubbleArrowCentre;
    std::shared_ptr<platform::View> arrowView_, circleView_, resizeWatcher_;
    platform::FrameClock::TimerId dismissalTimer_ = 0;
};

}  // namespace lumigra
