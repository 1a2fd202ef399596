#include "ui/views/BubbleChildPresenter.h"

#include "platform/foundation/DisplayTraits.h"
#include "platform/foundation/Log.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/core/Layer.h"
#include "platform/view/core/Window.h"
#include "ui/views/BubblePlacement.h"
#include "ui/screens/ViewControllerUtils.h"

#include <QPainterPath>

#include <cmath>
#include <limits>

namespace lumigra {

using namespace platform;

namespace {

// The permitted bit of `candidates` with the smallest distance; `fallback` when none of
// them is permitted.
std::uint64_t nearest(std::uint64_t permitted, std::initializer_list<std::pair<std::uint64_t, double>> candidates,
                      std::uint64_t fallback) {
    std::uint64_t best = fallback;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (auto [bit, distance] : candidates) {
        if ((permitted & bit) && distance < bestDistance) {
            best = bit;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

// --- attributes ---

std::shared_ptr<BubbleChildPresenterAttributes> BubbleChildPresenterAttributes::attributesWithPresenter(
    const ChildPresenter& presenter) {
    auto attributes = std::shared_ptr<BubbleChildPresenterAttributes>(new BubbleChildPresenterAttributes());
    attributes->fill(presenter);
    if (auto bubble = dynamic_cast<const BubbleChildPresenter*>(&presenter))
        attributes->decorationViews_ = bubble->decorationViews();
    return attributes;
}

void BubbleChildPresenterAttributes::activate() {
    ChildPresenterAttributes::activate();
    for (auto& view : decorationViews_) view->setAlpha(alpha);
}

// --- presenter ---

std::shared_ptr<BubbleChildPresenter> BubbleChildPresenter::presenterWithPresentingViewController(
    const std::shared_ptr<ViewController>& parent, const std::shared_ptr<ViewController>& child,
    std::shared_ptr<View> sourceView) {
    auto presenter =
        ChildPresenter::presenterWithPresentingViewController<BubbleChildPresenter>(parent, child, std::move(sourceView));
    presenter->topMargin = defaultTopMargin();
    if (auto bubblable = std::dynamic_pointer_cast<Bubblable>(child)) presenter->tintColor = bubblable->bubbleBackgroundColor();
    return presenter;
}

double BubbleChildPresenter::defaultTopMargin() { return DisplayTraits::isVerticalDisplay() ? 10 : 80; }

BubbleChildPresenter::~BubbleChildPresenter() { cancelDismissalTimer(); }

std::vector<std::shared_ptr<View>> BubbleChildPresenter::decorationViews() const {
    std::vector<std::shared_ptr<View>> views;
    if (arrowView_) views.push_back(arrowView_);
    if (circleView_) views.push_back(circleView_);
    return views;
}

std::shared_ptr<ChildPresenterAttributes> BubbleChildPresenter::makeAttributes() const {
    return BubbleChildPresenterAttributes::attributesWithPresenter(*this);
}

bool BubbleChildPresenter::isPresentedFromHorizontalScrollView() const {
    for (auto view = sourceView; view; view = view->superview()) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view))
            return scroll->bounds().size.width < scroll->contentSize().width;
    }
    return false;
}

void BubbleChildPresenter::computeArrowLocation() {
    auto parent = parentViewController();
    if (!sourceView || !parent || !(permittedArrowDirections & BubbleArrowAnyDirection)) {
        arrowDirection_ = BubbleArrowNone;
        return;
    }
    auto parentView = parent->view();
    Rect sourceBounds = sourceView->bounds();
    Point centre = sourceView->convertPointTo(Point(sourceBounds.midX(), sourceBounds.midY()), parentView.get());
    double x = centre.x, y = centre.y;
    double w = parentView->bounds().size.width, h = parentView->bounds().size.height;

    arrowDirection_ = nearest(permittedArrowDirections,
                              {{BubbleArrowUp, y}, {BubbleArrowDown, h - y}, {BubbleArrowLeft, x}, {BubbleArrowRight, w - x}},
                              BubbleArrowNone);
    if (arrowDirection_ == BubbleArrowUp || arrowDirection_ == BubbleArrowDown)
        arrowPosition_ = nearest(permittedArrowPositions,
                                 {{BubbleArrowLeading, x}, {BubbleArrowCentre, std::abs(w / 2 - x)}, {BubbleArrowTrailing, w - x}},
                                 arrowPosition_);
    else if (arrowDirection_ != BubbleArrowNone)
        arrowPosition_ = nearest(permittedArrowPositions,
                                 {{BubbleArrowLeading, y}, {BubbleArrowCentre, std::abs(h / 2 - y)}, {BubbleArrowTrailing, h - y}},
                                 arrowPosition_);
}

namespace {

// Lies over the whole parent, unseen and untouchable, and tells when the parent changed
// size (a window made larger or smaller), so the bubble can be placed again.
class ParentResizeWatcher : public View {
public:
    std::function<void()> resized;
    void layoutSubviews() override {
        View::layoutSubviews();
        if (resized) resized();
    }

protected:
    ParentResizeWatcher() = default;
    friend class View;
};

}  // namespace

void BubbleChildPresenter::addPresentedView() {
    auto parentView = parentViewController()->view();
    auto child = childViewController();
    auto bubble = child->view();
    parentView->addSubview(bubble);
    bubble->setTranslatesAutoresizingMaskIntoConstraints(true);
    bubble->autoresizingMask = AutoresizingNone;
    auto bubblable = std::dynamic_pointer_cast<Bubblable>(child);
    if (bubblable && sourceView && bubblable->presenterShouldDisplayTargetForView(*this, *sourceView)) addCircleView();
    placeBubble();

    auto watcher = View::make<ParentResizeWatcher>();
    watcher->setFrame(parentView->bounds());
    watcher->autoresizingMask = FlexibleWidth | FlexibleHeight;
    watcher->setHidden(true);
    watcher->setUserInteractionEnabled(false);
    std::weak_ptr<BubbleChildPresenter> weak = std::static_pointer_cast<BubbleChildPresenter>(shared_from_this());
    watcher->resized = [weak] {
        if (auto self = weak.lock()) self->placeBubble();
    };
    parentView->addSubview(watcher);
    resizeWatcher_ = watcher;
}

// Frames worked out from where the source is seen: constraints to the source would
// follow its unscrolled place in a scrolled list or grid.
void BubbleChildPresenter::placeBubble() {
    auto parent = parentViewController();
    auto child = childViewController();
    if (!parent || !child || !child->isViewLoaded()) return;
    auto parentView = parent->view();
    computeArrowLocation();

    BubblePlacementRequest request;
    if (sourceView) request.source = sourceView->convertRectTo(sourceView->bounds(), parentView.get());
    request.parentBounds = parentView->bounds();
    // Inside what the window shows of the parent; a bubble for a source in a sideways
    // scrolling list may reach past the parent's sides, never past the window's.
    const Rect shown = parentView->convertRectFrom(parentView->rootView()->bounds(), nullptr);
    Rect area = request.parentBounds.intersection(shown);
    if (isPresentedFromHorizontalScrollView()) area = Rect(shown.minX(), area.minY(), shown.width(), area.height());
    request.visibleArea = area.isEmpty() ? request.parentBounds : area;
    request.bubbleSize = child->preferredContentSize;
    request.direction = arrowDirection_;
    request.position = arrowPosition_;
    request.permittedDirections = permittedArrowDirections;
    request.permittedPositions = permittedArrowPositions;
    request.arrowLength = arrowLength;
    request.topWithoutArrow = request.parentBounds.minY() + parentView->safeAreaInsets().top + topMargin;
    const BubblePlacement placement = BubblePlacement::place(request);
    arrowDirection_ = placement.direction;
    arrowPosition_ = placement.position;

    child->view()->setFrame(placement.bubbleFrame);
    if (arrowDirection_ != BubbleArrowNone) {
        if (!arrowView_) {
            arrowView_ = View::make();
            arrowView_->setBackgroundColor(tintColor);
            // Just above the bubble, under the ring.
            parentView->insertSubviewAbove(arrowView_, child->view());
        }
        shapeArrow(placement.arrowFrame);
    }
    if (circleView_ && request.source) {
        const Point centre = request.source->center();
        circleView_->setFrame(Rect(centre.x - targetRadius, centre.y - targetRadius, 2 * targetRadius, 2 * targetRadius));
    }
}

void BubbleChildPresenter::bringToFront() {
    auto parent = parentViewController();
    auto child = childViewController();
    if (!parent || !child || !child->isViewLoaded()) return;
    auto parentView = parent->view();
    // In the order they were added: the bubble, its arrow above it, the ring on top.
    for (const auto& view : {child->view(), arrowView_, circleView_})
        if (view && view->superview() == parentView) parentView->bringSubviewToFront(view);
}

void BubbleChildPresenter::shapeArrow(const Rect& frame) {
    const double l = arrowLength;
    // Corners of the right-angled triangle in the square (origin top left); the tip lies
    // on the source's centre line, one leg along that line and one along the bubble.
    Point a, b, c;
    bool first = arrowPosition_ == BubbleArrowLeading;
    bool last = arrowPosition_ == BubbleArrowTrailing;
    switch (arrowDirection_) {
    case BubbleArrowUp: a = {0, l}, b = first ? Point(0, 0) : Point(l, 0), c = {l, l}; break;
    case BubbleArrowDown: a = {0, 0}, b = first ? Point(0, l) : Point(l, l), c = {l, 0}; break;
    case BubbleArrowLeft: a = {l, 0}, b = last ? Point(0, l) : Point(0, 0), c = {l, l}; break;
    default: a = {0, 0}, b = last ? Point(l, l) : Point(l, 0), c = {0, l}; break;
    }
    auto mask = ShapeLayer::create();
    mask->lineWidth = 0;
    mask->setBounds(Rect(0, 0, l, l));
    mask->setPosition(Point(l / 2, l / 2));
    QPainterPath path;
    path.moveTo(a.x, a.y);
    path.lineTo(b.x, b.y);
    path.lineTo(c.x, c.y);
    path.closeSubpath();
    mask->path = path;
    arrowView_->layer()->mask = mask;
    arrowView_->setFrame(frame);
}

void BubbleChildPresenter::addCircleView() {
    auto parentView = parentViewController()->view();
    circleView_ = View::make();
    circleView_->layer()->setCornerRadius(targetRadius);
    circleView_->layer()->setBorderWidth(2);
    circleView_->layer()->setBorderColor(tintColor);
    parentView->addSubview(circleView_);
}

void BubbleChildPresenter::prepareAttributes() {
    ChildPresenter::prepareAttributes();
    visibleAttributes->alpha = 1;
    hiddenAttributes->alpha = 0;
    // A bubble comes and goes over a screen in use: its fades must not hold the screen's
    // touches back, or a stroke begun on the canvas as the bubble times out or is tapped
    // away would be dropped whole. The bubble itself keeps the touches that land on it.
    visibleAttributes->setInteractive(true);
    hiddenAttributes->setInteractive(true);
}

void BubbleChildPresenter::didAddChildViewController() {
    ChildPresenter::didAddChildViewController();
    auto parent = parentViewController();
    if (!parent) return;
    std::weak_ptr<BubbleChildPresenter> weak = std::static_pointer_cast<BubbleChildPresenter>(shared_from_this());
    // The timer only ever takes away this bubble: a newer bubble of the same parent
    // stays for its own full time.
    auto dismissThis = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->dismissalTimer_ = 0;
        auto owner = self->parentViewController();
        if (owner && ViewControllerUtils::bubbleChildPresenter(*owner) == self) ViewControllerUtils::dismissHelpBubble(*owner);
    };
    cancelDismissalTimer();
    logPlacement("shown");
    if (presentationDuration > 0) dismissalTimer_ = FrameClock::shared().schedule(presentationDuration, dismissThis);
    else dismissThis();
}

// Where the bubble stands in the window, for whoever reads the log (the window tests tap
// a bubble away there before they click what it may cover).
void BubbleChildPresenter::logPlacement(const char* state) const {
    auto child = childViewController();
    if (!child || !child->isViewLoaded()) return;
    auto view = child->view();
    // Its constraints may not have been applied yet when it has only just come in.
    if (auto window = view->window()) window->layoutIfNeeded();
    auto frame = view->convertRectTo(view->bounds(), nullptr);
    platform::logInfo("help bubble " + std::string(state) + ": " + identifier + " " + std::to_string(std::lround(frame.origin.x)) +
                      " " + std::to_string(std::lround(frame.origin.y)) + " " + std::to_string(std::lround(frame.size.width)) + " " +
                      std::to_string(std::lround(frame.size.height)));
}

void BubbleChildPresenter::dismissAnimated(bool animated) {
    cancelDismissalTimer();
    ChildPresenter::dismissAnimated(animated);
}

void BubbleChildPresenter::didRemoveChildViewController() {
    logPlacement("gone");
    ChildPresenter::didRemoveChildViewController();
    for (auto& view : decorationViews()) view->removeFromSuperview();
    if (resizeWatcher_) resizeWatcher_->removeFromSuperview();
    resizeWatcher_ = nullptr;
}

void BubbleChildPresenter::cancelDismissalTimer() {
    if (dismissalTimer_) FrameClock::shared().cancel(dismissalTimer_);
    dismissalTimer_ = 0;
}

}  // namespace lumigra
