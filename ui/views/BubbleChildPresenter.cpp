#include "ui/views/BubbleChildPresenter.h"

#include "platform/foundation/DisplayTraits.h"
#include "platform/foundation/Log.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/core/Layer.h"
#include "platform/view/core/Window.h"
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

void BubbleChildPresenter::addPresentedView() {
    auto parentView = parentViewController()->view();
    auto child = childViewController();
    auto bubble = child->view();
    parentView->addSubview(bubble);
    bubble->setTranslatesAutoresizingMaskIntoConstraints(false);
    ConstraintList constraints = {
        bubble->widthAnchor().constraintEqualToConstant(child->preferredContentSize.width),
        bubble->heightAnchor().constraintEqualToConstant(child->preferredContentSize.height),
    };
    if (!isPresentedFromHorizontalScrollView()) {
        constraints.push_back(bubble->leadingAnchor().constraintGreaterThanOrEqualTo(parentView->leadingAnchor()));
        constraints.push_back(bubble->trailingAnchor().constraintLessThanOrEqualTo(parentView->trailingAnchor()));
    }
    computeArrowLocation();
    if (arrowDirection_ != BubbleArrowNone) {
        auto& source = *sourceView;
        double gap = arrowLength + 1;
        switch (arrowDirection_) {
        case BubbleArrowUp: constraints.push_back(bubble->topAnchor().constraintEqualTo(source.bottomAnchor(), gap)); break;
        case BubbleArrowDown: constraints.push_back(bubble->bottomAnchor().constraintEqualTo(source.topAnchor(), -gap)); break;
        case BubbleArrowLeft: constraints.push_back(bubble->leadingAnchor().constraintEqualTo(source.trailingAnchor(), gap)); break;
        default: constraints.push_back(bubble->trailingAnchor().constraintEqualTo(source.leadingAnchor(), -gap)); break;
        }
        bool vertical = arrowDirection_ == BubbleArrowUp || arrowDirection_ == BubbleArrowDown;
        auto along = [&](LayoutAnchor leading, LayoutAnchor centre, LayoutAnchor trailing, LayoutAnchor sourceCentre) {
            auto& edge = arrowPosition_ == BubbleArrowLeading ? leading : arrowPosition_ == BubbleArrowTrailing ? trailing : centre;
            return edge.constraintEqualTo(sourceCentre);
        };
        auto placement = vertical ? along(bubble->leadingAnchor(), bubble->centerXAnchor(), bubble->trailingAnchor(),
                                          source.centerXAnchor())
                                  : along(bubble->topAnchor(), bubble->centerYAnchor(), bubble->bottomAnchor(),
                                          source.centerYAnchor());
        // A bubble too wide for the room beside its source slides to stay on screen.
        if (vertical) placement->setPriority(999);
        constraints.push_back(placement);
    } else {
        constraints.push_back(bubble->centerXAnchor().constraintEqualTo(parentView->centerXAnchor()));
        constraints.push_back(bubble->topAnchor().constraintEqualTo(parentView->safeAreaLayoutGuide()->topAnchor(), topMargin));
    }
    LayoutConstraint::activateConstraints(constraints);
    if (arrowDirection_ != BubbleArrowNone) addArrowView();
    auto bubblable = std::dynamic_pointer_cast<Bubblable>(child);
    if (bubblable && sourceView && bubblable->presenterShouldDisplayTargetForView(*this, *sourceView)) addCircleView();
}

void BubbleChildPresenter::addArrowView() {
    auto parentView = parentViewController()->view();
    auto bubble = childViewController()->view();
    const double l = arrowLength;
    arrowView_ = View::make();
    arrowView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    arrowView_->setBackgroundColor(tintColor);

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
    parentView->addSubview(arrowView_);

    auto& arrow = *arrowView_;
    ConstraintList constraints = {arrow.widthAnchor().constraintEqualToConstant(l),
                                  arrow.heightAnchor().constraintEqualToConstant(l)};
    switch (arrowDirection_) {
    case BubbleArrowUp:
    case BubbleArrowDown:
        constraints.push_back(arrowDirection_ == BubbleArrowUp ? arrow.bottomAnchor().constraintEqualTo(bubble->topAnchor())
                                                               : arrow.topAnchor().constraintEqualTo(bubble->bottomAnchor()));
        constraints.push_back(first ? arrow.leadingAnchor().constraintEqualTo(bubble->leadingAnchor())
                              : last ? arrow.trailingAnchor().constraintEqualTo(bubble->trailingAnchor())
                                     : arrow.trailingAnchor().constraintEqualTo(bubble->centerXAnchor()));
        break;
    default:
        constraints.push_back(arrowDirection_ == BubbleArrowLeft
                                  ? arrow.trailingAnchor().constraintEqualTo(bubble->leadingAnchor())
                                  : arrow.leadingAnchor().constraintEqualTo(bubble->trailingAnchor()));
        constraints.push_back(first ? arrow.topAnchor().constraintEqualTo(bubble->topAnchor())
                              : last ? arrow.bottomAnchor().constraintEqualTo(bubble->bottomAnchor())
                                     : arrow.topAnchor().constraintEqualTo(bubble->centerYAnchor()));
        break;
    }
    LayoutConstraint::activateConstraints(constraints);
}

void BubbleChildPresenter::addCircleView() {
    auto parentView = parentViewController()->view();
    circleView_ = View::make();
    circleView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    circleView_->layer()->setCornerRadius(targetRadius);
    circleView_->layer()->setBorderWidth(2);
    circleView_->layer()->setBorderColor(tintColor);
    parentView->addSubview(circleView_);
    LayoutConstraint::activateConstraints({
        circleView_->widthAnchor().constraintEqualToConstant(2 * targetRadius),
        circleView_->heightAnchor().constraintEqualToConstant(2 * targetRadius),
        circleView_->centerXAnchor().constraintEqualTo(sourceView->centerXAnchor()),
        circleView_->centerYAnchor().constraintEqualTo(sourceView->centerYAnchor()),
    });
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
}

void BubbleChildPresenter::cancelDismissalTimer() {
    if (dismissalTimer_) FrameClock::shared().cancel(dismissalTimer_);
    dismissalTimer_ = 0;
}

}  // namespace lumigra
