/*
 * Keeps a list of screens and lays them out as panels, the first in the stack's view and each
 * later one inside the backing view of the panel before it. Because of this nesting, one
 * constraint on the first panel moves the whole row. Pushes and pops change constraint constants
 * first and then lay out, animated or not, and a popped panel's views are removed only in the
 * completion. viewControllers_ is the model; contentViews_ and slidingConstraints_ run in parallel
 * for the panels laid out so far and are rebuilt from it when the size, traits, anchor or spacing
 * change.
 */
#include "ui/screens/stack/StackViewController.h"

#include "platform/view/animation/FrameClock.h"
#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/presentation/PresentationController.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/presentation/StickyPresentationController.h"
#include "ui/views/PassthroughView.h"
#include "ui/views/ToolkitSupport.h"

#include <algorithm>

namespace lumigra {

using platform::LayoutConstraint;
using platform::View;
using platform::ViewController;

namespace {

// The stack's own view: clear, clipping, letting touches through, and rebuilding the
// panels when its size changes (the window was resized).
class StackContainerView : public PassthroughView {
public:
    std::weak_ptr<StackViewController> controller;
    void layoutSubviews() override {
        auto size = bounds().size;
        // lastSize_ starts out as a default Size, so the first layout only records the size. It is
        // updated below before the deferred rebuild runs, so the rebuild's own layout at the same
        // size schedules nothing more.
        if (size != lastSize_ && lastSize_ != platform::Size()) {
            // Rebuild after this pass: the rebuild lays the tree out itself.
            std::weak_ptr<StackViewController> weak = controller;
            platform::FrameClock::shared().beforeNextFrame([weak, size] {
                if (auto c = weak.lock()) c->viewWillTransitionToSize(size);
            });
        }
        lastSize_ = size;
        PassthroughView::layoutSubviews();
    }

private:
    platform::Size lastSize_;
};

StackedViewController* hooks(const std::shared_ptr<ViewController>& controller) {
    // A null controller or a screen without the hooks gives null, which callers test before each
    // call.
    return dynamic_cast<StackedViewController*>(controller.get());
}

}  // namespace

std::shared_ptr<StackViewController> stackViewController(const ViewController& controller) {
    for (auto parent = controller.parentViewController(); parent; parent = parent->parentViewController())
        if (auto stack = std::dynamic_pointer_cast<StackViewController>(parent)) return stack;
    return nullptr;
}

std::shared_ptr<StackViewController> StackViewController::stackViewControllerWithRootViewController(
    const std::shared_ptr<ViewController>& root, std::int64_t anchor) {
    auto stack = ViewController::make<StackViewController>();
    // The root is only listed here; viewDidAppear lays out its panel, once the stack's view is on
    // screen.
    stack->viewControllers_.push_back(root);
    stack->anchor_ = anchor;
    stack->modalPresentationStyle = platform::ModalPresentationStyle::OverFullScreen;
    return stack;
}

std::shared_ptr<ViewController> StackViewController::rootViewController() const {
    return viewControllers_.empty() ? nullptr : viewControllers_.front();
}

std::shared_ptr<ViewController> StackViewController::topViewController() const {
    return viewControllers_.empty() ? nullptr : viewControllers_.back();
}

std::shared_ptr<ViewController> StackViewController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

void StackViewController::setAnchor(std::int64_t anchor) {
    anchor_ = anchor;
    // The panels' constraints are built for one edge, so a new anchor needs a full rebuild, not
    // just a changed constant.
    reloadViewControllers();
}

void StackViewController::setSpacing(double spacing) {
    spacing_ = spacing;
    reloadViewControllers();
}

void StackViewController::loadView() {
    auto view = View::make<StackContainerView>();
    view->controller = std::static_pointer_cast<StackViewController>(shared_from_this());
    view->setBackgroundColor(platform::ViewColor::clear());
    view->setClipsToBounds(true);
    setView(view);
}

// Settles pending constraint changes without animation, which gives a later animateLayout a
// correct starting point.
void StackViewController::layoutStackView() {
    platform::ViewAnimation::performWithoutAnimation([this] { view()->layoutIfNeeded(); });
}

// Callers change the constants first; this pass then applies them, inside the animation block when
// animated. Without animation the completion runs before this method returns.
void StackViewController::animateLayout(bool animated, Completion completion) {
    auto stackView = view();
    stackView->setNeedsLayout();
    if (!animated) {
        layoutStackView();
        if (completion) completion(true);
        return;
    }
    View::animate(AnimationTiming::defaultAnimationDuration(), [stackView] { stackView->layoutIfNeeded(); },
                  std::move(completion));
}

// Places the panel out of sight past the anchored edge of its container, lays that out without
// animation, then sets the final constants and animates to them. reloadViewControllers calls it
// again for screens already stacked, so it leaves viewControllers_ alone.
void StackViewController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                             Completion completion) {
    auto stackView = view();
    // The newest backing covers the area beyond the previous panel, so a panel placed in it lines
    // up after that one.
    auto container = contentViews_.empty() ? stackView : contentViews_.back();

    std::shared_ptr<View> backing;
    // The flag is read when a panel is laid out, so changing it later affects only panels laid out
    // after that.
    if (dismissable_) {
        backing = View::make();
        std::weak_ptr<StackViewController> weak = std::static_pointer_cast<StackViewController>(shared_from_this());
        backing->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& tap) {
            auto stack = weak.lock();
            if (!stack) return;
            // Later panels lie inside this backing view, so their taps come here too: only
            // a tap on bare backing (of this panel or a later one) dismisses.
            auto stackView = stack->view();
            auto hit = stackView->hitTest(tap.locationInView(stackView.get()));
            const auto& backings = stack->contentViews_;
            if (std::find(backings.begin(), backings.end(), hit) != backings.end()) stack->dismissTapped();
        }));
    } else {
        backing = View::make<PassthroughView>();
    }

    // False on a relayout, where the controller is already a child and must not go through the
    // parent callbacks again.
    const bool addedAsChild = controller->parentViewController().get() != this;
    if (addedAsChild) addChildViewController(controller);

    auto panel = controller->view();
    const double preferred = horizontal() ? controller->preferredContentSize.width
                                          : controller->preferredContentSize.height;
    const double extent = std::min(preferred, extentOf(stackView->bounds()));
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    backing->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The backing goes in first so that the panel lies above it; a later panel, inside that
    // backing, therefore slides out from under this one.
    container->addSubview(backing);
    container->addSubview(panel);

    std::shared_ptr<LayoutConstraint> sliding;
    platform::ConstraintList constraints;
    // A negative constant puts the panel beyond the anchored edge. Trailing and Bottom swap the
    // two anchors so that the same sign works for all four edges: container trailing = panel
    // trailing - 300 leaves a 300 wide panel just outside.
    const double c = -extent;
    switch (anchor_) {
    case Leading:
        sliding = panel->leadingAnchor().constraintEqualTo(container->leadingAnchor(), c);
        // The backing fills the container from the panel's far edge onwards, so its size is the
        // room left for the next panel.
        constraints = {backing->leadingAnchor().constraintEqualTo(panel->trailingAnchor()),
                       backing->trailingAnchor().constraintEqualTo(container->trailingAnchor())};
        break;
    case Trailing:
        sliding = container->trailingAnchor().constraintEqualTo(panel->trailingAnchor(), c);
        constraints = {backing->trailingAnchor().constraintEqualTo(panel->leadingAnchor()),
                       backing->leadingAnchor().constraintEqualTo(container->leadingAnchor())};
        break;
    case Top:
        sliding = panel->topAnchor().constraintEqualTo(container->topAnchor(), c);
        constraints = {backing->topAnchor().constraintEqualTo(panel->bottomAnchor()),
                       backing->bottomAnchor().constraintEqualTo(container->bottomAnchor())};
        break;
    case Bottom:
        sliding = container->bottomAnchor().constraintEqualTo(panel->bottomAnchor(), c);
        constraints = {backing->bottomAnchor().constraintEqualTo(panel->topAnchor()),
                       backing->topAnchor().constraintEqualTo(container->topAnchor())};
        break;
    default:
        break;  // no position constraints for an unknown edge
    }
    for (auto& view : {panel, backing}) {
        if (horizontal()) {
            constraints.push_back(view->topAnchor().constraintEqualTo(container->topAnchor()));
            constraints.push_back(view->bottomAnchor().constraintEqualTo(container->bottomAnchor()));
        } else {
            constraints.push_back(view->leadingAnchor().constraintEqualTo(container->leadingAnchor()));
            constraints.push_back(view->trailingAnchor().constraintEqualTo(container->trailingAnchor()));
        }
    }
    constraints.push_back(horizontal() ? panel->widthAnchor().constraintEqualToConstant(extent)
                                       : panel->heightAnchor().constraintEqualToConstant(extent));
    if (sliding) constraints.push_back(sliding);
    LayoutConstraint::activateConstraints(constraints);
    contentViews_.push_back(backing);
    // Added even when null, so that indexes stay in step with contentViews_.
    slidingConstraints_.push_back(sliding);
    // Fixes the hidden starting position. Without this pass the animation would have no out of
    // sight frame to start from, and the conversion below would read bounds that are out of date.
    layoutStackView();

    if (sliding) sliding->setConstant(spacing_);
    if (container == stackView) {
        rootConstraint_ = sliding;
    } else if (rootConstraint_) {
        // Free room is the part of the previous backing that is inside the stack's view. In a
        // stack 1000 wide with no spacing, a 600 wide first panel leaves 400; pushing one of 500
        // moves the root constant from 0 to -100.
        auto visible = container->convertRectTo(container->bounds(), stackView.get()).intersection(stackView->bounds());
        const double free = extentOf(visible);
        const double need = extent + spacing_;
        // Spare room pulls a shifted row back, but no further than 0: at -300, with 400 free and
        // 300 needed, the constant becomes -200.
        if (free < need) rootConstraint_->setConstant(rootConstraint_->constant() - (need - free));
        else rootConstraint_->setConstant(std::min(0.0, rootConstraint_->constant() + free - need));
    }

    std::weak_ptr<StackViewController> weak = std::static_pointer_cast<StackViewController>(shared_from_this());
    animateLayout(animated, [weak, controller, addedAsChild, completion = std::move(completion)](bool finished) {
        auto stack = weak.lock();
        if (stack && addedAsChild) controller->didMoveToParentViewController(stack);
        if (completion) completion(finished);
    });
}

void StackViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (auto window = view()->window()) preferredContentSize = window->bounds().size;
    // Later appearances only refresh the preferred size. On the first one the layout pass comes
    // before the push, because a panel's extent is limited by the stack's bounds.
    if (laidOut_) return;
    layoutStackView();
    laidOut_ = true;
    auto root = rootViewController();
    if (!root) return;
    if (auto h = hooks(root)) h->willMoveToTop();
    pushViewController(root, animated, [root](bool) {
        if (auto h = hooks(root)) h->didMoveToTop();
    });
}

// Pops everything above `from` before the new panel goes in; when `from` is not stacked, nothing
// is popped and the controller still goes on top. The will hooks run before any change and the did
// hooks once the push layout ends. Screens popped in between get no hooks.
void StackViewController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                             const std::shared_ptr<ViewController>& from, bool animated) {
    if (auto h = hooks(from)) h->willMoveBelow(controller);
    if (auto h = hooks(controller)) h->willMoveToTop();
    popToViewController(from, animated, Completion{});
    viewControllers_.push_back(controller);
    pushViewController(controller, animated, [controller, from](bool) {
        if (auto h = hooks(controller)) h->didMoveToTop();
        if (auto h = hooks(from)) h->didMoveBelow(controller);
    });
}

// Needs a non-empty list. Its callers stop at one remaining screen, so the root is never popped.
void StackViewController::popOne(bool animated, Completion completion) {
    auto controller = viewControllers_.back();
    viewControllers_.pop_back();
    std::shared_ptr<View> backing;
    std::shared_ptr<LayoutConstraint> sliding;
    // A listed screen may have no panel yet, like the root before the first appearance. With the
    // entry already removed, a surplus backing means the popped screen had one: 3 backings against
    // 2 remaining screens.
    if (contentViews_.size() > viewControllers_.size()) {
        backing = contentViews_.back();
        sliding = slidingConstraints_.back();
        contentViews_.pop_back();
        slidingConstraints_.pop_back();
    }
    // A presentation made from this panel can no longer be placed beside it.
    if (presentationSource_ == controller) presentationSource_.reset();
    controller->willMoveToParentViewController(nullptr);

    auto panel = controller->viewIfLoaded();
    const double size = panel ? extentOf(panel->bounds()) : 0;
    // Gives the row back the room the panel took, up to 0: with no spacing, a root constant of
    // -400 becomes -100 after a 300 wide panel is popped.
    if (rootConstraint_) rootConstraint_->setConstant(std::min(0.0, rootConstraint_->constant() + size + spacing_));
    if (animated && sliding) sliding->setConstant(-size);

    // Holds the controller and the backing, which have already left the lists, so that both live
    // until the layout ends.
    auto finish = [controller, backing, completion = std::move(completion)](bool finished) {
        if (backing) backing->removeFromSuperview();
        if (auto v = controller->viewIfLoaded()) v->removeFromSuperview();
        controller->removeFromParentViewController();
        if (completion) completion(finished);
    };
    animateLayout(animated && sliding, std::move(finish));
}

std::shared_ptr<ViewController> StackViewController::popViewControllerAnimated(bool animated, Completion completion) {
    // The root stays: with fewer than two screens nothing happens and the completion is not
    // called.
    if (viewControllers_.size() < 2) return nullptr;
    auto popped = viewControllers_.back();
    popOne(animated, std::move(completion));
    return popped;
}

std::shared_ptr<ViewController> StackViewController::popViewControllerAnimated(bool animated) {
    if (viewControllers_.size() < 2) return nullptr;
    auto below = viewControllers_[viewControllers_.size() - 2];
    if (auto h = hooks(below)) h->willMoveToTop();
    return popViewControllerAnimated(animated, [below](bool) {
        if (auto h = hooks(below)) h->didMoveToTop();
    });
}

std::vector<std::shared_ptr<ViewController>> StackViewController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated, Completion completion) {
    std::vector<std::shared_ptr<ViewController>> popped;
    auto it = std::find(viewControllers_.begin(), viewControllers_.end(), controller);
    if (it == viewControllers_.end()) return popped;
    const size_t index = size_t(it - viewControllers_.begin());
    while (viewControllers_.size() - 1 > index) {
        popped.push_back(viewControllers_.back());
        // Only the final pop gets the completion. With 4 screens and index 1 two are popped, and
        // the second qualifies because 3 - 2 == 1. If nothing is popped, the completion does not
        // run.
        const bool last = viewControllers_.size() - 2 == index;
        popOne(animated, last ? std::move(completion) : Completion{});
    }
    return popped;
}

std::optional<std::vector<std::shared_ptr<ViewController>>> StackViewController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    if (std::find(viewControllers_.begin(), viewControllers_.end(), controller) == viewControllers_.end())
        return std::nullopt;
    if (auto h = hooks(controller)) h->willMoveToTop();
    return popToViewController(controller, animated, [controller](bool) {
        if (auto h = hooks(controller)) h->didMoveToTop();
    });
}

std::optional<std::vector<std::shared_ptr<ViewController>>> StackViewController::popToRootViewControllerAnimated(
    bool animated) {
    return popToViewController(rootViewController(), animated);
}

void StackViewController::reloadViewControllers() {
    if (!laidOut_ || contentViews_.empty()) return;
    // Later panels sit inside the first backing, so removing the root's panel and that backing
    // detaches the entire row.
    if (auto root = rootViewController(); root && root->isViewLoaded()) root->view()->removeFromSuperview();
    contentViews_.front()->removeFromSuperview();
    contentViews_.clear();
    slidingConstraints_.clear();
    rootConstraint_.reset();
    for (auto& controller : viewControllers_) {
        auto panel = controller->view();
        platform::ConstraintList sizes;
        // The earlier layout left a fixed width or height on the panel, which would conflict with
        // the one the push below adds. Both attributes are matched because the sliding axis may
        // have changed, say from Leading to Top.
        for (auto& constraint : panel->constraints())
            if (constraint->firstItem().get() == panel.get() &&
                (constraint->firstAttribute() == platform::LayoutAttribute::Width ||
                 constraint->firstAttribute() == platform::LayoutAttribute::Height))
                sizes.push_back(constraint);
        LayoutConstraint::deactivateConstraints(sizes);
        pushViewController(controller, false, Completion{});
    }
}

void StackViewController::viewWillTransitionToSize(platform::Size size) {
    (void)size;
    if (auto window = view()->window()) preferredContentSize = window->bounds().size;
    reloadViewControllers();
    auto sticky = presentationControllerOfPresentedViewController();
    if (!sticky || !presentationSource_) return;
    auto it = std::find(viewControllers_.begin(), viewControllers_.end(), presentationSource_);
    const size_t index = size_t(it - viewControllers_.begin());
    if (it == viewControllers_.end() || index >= contentViews_.size()) return;
    // The rebuild replaced the backings, so the presentation needs the new one as its source. It
    // is laid out first, because setSourceView recomputes frames from its bounds.
    layoutStackView();
    sticky->setSourceView(contentViews_[index]);
}

void StackViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    reloadViewControllers();
}

void StackViewController::presentViewController(const std::shared_ptr<ViewController>& controller,
                                                const std::shared_ptr<ViewController>& from, bool animated) {
    if (std::find(viewControllers_.begin(), viewControllers_.end(), from) == viewControllers_.end()) return;
    // Set before presenting, because presentationControllerForPresented finds the panel through
    // it.
    presentationSource_ = from;
    controller->modalPresentationStyle = platform::ModalPresentationStyle::Custom;
    controller->transitioningDelegate = std::static_pointer_cast<StackViewController>(shared_from_this());
    presentViewController(controller, animated);
}

std::shared_ptr<platform::PresentationController> StackViewController::presentationControllerForPresented(
    const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
    const std::shared_ptr<ViewController>& source) {
    (void)source;
    if (auto chosen = ViewControllerUtils::presentationControllerForPresented(presented, presenting)) return chosen;
    auto sticky = StickyPresentationController::create<StickyPresentationController>(presented, presenting);
    sticky->spacing = 1;
    // Anchor and Side share the same numbers, so the value carries over: for Leading, the screen
    // sits at the side of the backing nearest its panel. An unknown anchor keeps the default side.
    if (anchor_ >= Leading && anchor_ <= Bottom) sticky->side = anchor_;
    auto it = std::find(viewControllers_.begin(), viewControllers_.end(), presentationSource_);
    const size_t index = size_t(it - viewControllers_.begin());
    // When no laid-out panel is found the source stays unset, and the placement falls back to
    // centred.
    if (it != viewControllers_.end() && index < contentViews_.size()) sticky->setSourceView(contentViews_[index]);
    return sticky;
}

std::shared_ptr<StickyPresentationController> StackViewController::presentationControllerOfPresentedViewController()
    const {
    auto presented = presentedViewController();
    return presented ? std::dynamic_pointer_cast<StickyPresentationController>(presented->presentationController())
                     : nullptr;
}

void StackViewController::forwardDismissViewControllerWithCompletion(std::function<void()> completion) {
    // Names the base class explicitly, since a plain call would come back to the override below.
    // It is not animated, as either the panels have already slid out or there was no slide to run.
    ViewController::dismissViewControllerAnimated(false, std::move(completion));
}

void StackViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // While a screen is presented, only that screen is dismissed and the stack stays; the stack
    // itself leaves when there is none.
    if (presentedViewController()) {
        ViewController::dismissViewControllerAnimated(animated, std::move(completion));
        return;
    }
    if (auto& hook = dismissHelpBubbleHook()) hook(*this);
    if (!animated || !rootConstraint_ || contentViews_.empty()) {
        forwardDismissViewControllerWithCompletion(std::move(completion));
        return;
    }
    auto stackView = view();
    auto top = topViewController()->view();
    auto frame = top->convertRectTo(top->bounds(), stackView.get());
    // How far the row must move for the top panel's far edge to reach the anchored edge. A Leading
    // panel from 500 to 900 gives 900; a Trailing one starting at 300 in a width of 1000 gives
    // 700.
    double shift = 0;
    switch (anchor_) {
    case Leading: shift = frame.maxX(); break;
    case Trailing: shift = stackView->bounds().size.width - frame.minX(); break;
    case Top: shift = frame.maxY(); break;
    case Bottom: shift = stackView->bounds().size.height - frame.minY(); break;
    default: break;
    }
    rootConstraint_->setConstant(rootConstraint_->constant() - shift);
    std::weak_ptr<StackViewController> weak = std::static_pointer_cast<StackViewController>(shared_from_this());
    // The actual dismissal waits for the slide to end, or the stack would vanish before the panels
    // had moved.
    animateLayout(true, [weak, completion = std::move(completion)](bool) {
        if (auto stack = weak.lock()) stack->forwardDismissViewControllerWithCompletion(completion);
    });
}

std::vector<std::shared_ptr<platform::KeyCommand>> StackViewController::keyCommands() const {
    std::vector<std::shared_ptr<platform::KeyCommand>> commands;
    for (auto it = viewControllers_.rbegin(); it != viewControllers_.rend(); ++it)
        for (auto& command : (*it)->keyCommands()) commands.push_back(command);
    return commands;
}

void StackViewController::dismissTapped() { ViewControllerUtils::dismiss(*this); }

std::function<void(platform::ViewController&)>& StackViewController::dismissHelpBubbleHook() {
    // One hook shared by all stacks, returned by reference so that a caller can replace it.
    static std::function<void(platform::ViewController&)> hook = &ViewControllerUtils::dismissHelpBubble;
    return hook;
}

}  // namespace lumigra
