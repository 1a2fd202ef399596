/*
 * Keeps an ordered stack of child screens and shows the last of them beneath a bar. Push, pop, the
 * back button and the edge pan each build a complete new stack and hand it to transition, which
 * swaps the views at once or runs an animator. Both routes end in finishTransition, which settles
 * views, parent links and the stack for a completed or a cancelled change. From the start of an
 * animated change until then transitioning_ is set: further changes are refused and layout leaves
 * the screens' frames alone.
 */
#include "platform/view/navigation/NavigationController.h"

#include "platform/foundation/Bundle.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/core/MainThread.h"
#include "platform/view/core/View.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/navigation/ContainerKeys.h"
#include "platform/view/transitions/PercentDrivenInteractiveTransition.h"

#include <QDebug>
#include <algorithm>

namespace lumigra::platform {

std::shared_ptr<NavigationController> NavigationController::create(const std::shared_ptr<ViewController>& root) {
    auto nav = make<NavigationController>();
    // The stack is still empty here, so transition takes its immediate route: the root becomes a
    // child without an animator or a delegate call.
    if (root) nav->setViewControllers({root});
    return nav;
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    // What this controller presents covers the whole stack, so it wins over the top screen. Null
    // only when nothing is presented and the stack is empty.
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

std::vector<std::shared_ptr<KeyCommand>> NavigationController::keyCommands() const {
    if (isTransitioning()) return {};
    return ContainerKeys::keyCommands(topViewController());
}

bool NavigationController::pressesBegan(const std::vector<KeyPress>& presses) {
    // Answers true without passing the press on, so neither the leaving nor the arriving screen
    // acts on it.
    if (isTransitioning()) return true;
    return ContainerKeys::pressesBegan(topViewController(), presses);
}

// Unlike pressesBegan, this is not held back while the stack moves.
bool NavigationController::pressesEnded(const std::vector<KeyPress>& presses) {
    return ContainerKeys::pressesEnded(topViewController(), presses);
}

void NavigationController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::white());
    content_ = View::make();
    // Clipping keeps screens that slide in or out from drawing beyond the content area.
    content_->setClipsToBounds(true);
    bar_ = View::make();
    bar_->setBackgroundColor(ViewColor::gray(0.97));
    titleLabel_ = View::make<Label>();
    backButton_ = Button::create(ButtonType::System);
    backButton_->setTitle(Bundle::main().localizedString("Back"), ControlStateNormal);
    // The callback captures a weak pointer: the controller owns the button, so a strong one stored
    // in it would keep both alive for good.
    backButton_->addTarget(shared_from_this(), "back:", ControlEventTouchUpInside,
                           [weak = weak_from_this()](Control&) {
                               if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
                                   self->popViewControllerAnimated(true);
                           });
    bar_->addSubview(titleLabel_);
    bar_->addSubview(backButton_);
    root->addSubview(content_);
    // Added after the content, so the bar lies above it.
    root->addSubview(bar_);
    // A bar hidden before the view loaded stays hidden.
    bar_->setHidden(barHidden_);
    edgePan_ = ScreenEdgePanGestureRecognizer::create(RectEdgeLeft);
    edgePan_->addTarget(shared_from_this(), "edgePan:", [weak = weak_from_this()](GestureRecognizer& r) {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) self->edgePan(r);
    });
    // The pan may begin only when there is a screen to go back to and no other transition is
    // running.
    edgePan_->shouldBegin = [weak = weak_from_this()](GestureRecognizer&) {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        return self && self->stack_.size() > 1 && !self->transitioning_;
    };
    root->addGestureRecognizer(edgePan_);
    setView(root);
    // A stack set before the view loaded has only made child links so far; its top view goes in
    // here. Its frame comes with the layout pass that updateBar asks for.
    if (auto top = topViewController()) content_->addSubview(top->view());
    updateBar();
}

std::shared_ptr<View> NavigationController::navigationBar() {
    // Loading first is what makes bar_ non-null for the caller.
    loadViewIfNeeded();
    return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden) {
    barHidden_ = hidden;
    if (bar_) bar_->setHidden(hidden);
    // contentFrame reads barHidden_, so the content takes over or gives up the bar's strip only in
    // the layout pass requested here.
    if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

// With bounds of 400 by 800 and a top inset of 20, a visible bar gives top = 20 + 44 = 64 and a
// content area of 400 by 736 at y 64. A hidden bar gives the full bounds, inset included. A view
// shorter than the bar yields height 0, not a negative one.
Rect NavigationController::contentFrame() const {
    auto v = viewIfLoaded();
    if (!v) return {};
    const Rect b = v->bounds();
    const double top = barHidden_ ? 0 : v->safeAreaInsets().top + barHeight;
    return Rect(b.minX(), b.minY() + top, b.width(), std::max(0.0, b.height() - top));
}

void NavigationController::viewDidLayoutSubviews() {
    auto v = viewIfLoaded();
    const Rect b = v->bounds();
    const double safeTop = v->safeAreaInsets().top;
    // The bar reaches up behind the safe area, while title and button sit in the 44 points below
    // it. With an inset of 20, a title 20 high lands at y = 20 + (44 - 20) / 2 = 32.
    bar_->setFrame(Rect(b.minX(), b.minY(), b.width(), safeTop + barHeight));
    titleLabel_->sizeToFit();
    Size t = titleLabel_->frame().size;
    titleLabel_->setFrame(Rect((b.width() - t.width) / 2, safeTop + (barHeight - t.height) / 2, t.width, t.height));
    backButton_->setFrame(Rect(8, safeTop, 80, barHeight));
    content_->setFrame(contentFrame());
    // During a transition the animator moves these frames, and a layout pass would throw them off;
    // finishTransition sets the final frame itself.
    if (!transitioning_)
        if (auto top = topViewController()) top->view()->setFrame(content_->bounds());
}

void NavigationController::updateBar() {
    // The stack can change before loadView has made the bar; loadView calls this again once it
    // exists.
    if (!bar_) return;
    auto top = topViewController();
    titleLabel_->setText(top ? top->title : std::string());
    backButton_->setHidden(stack_.size() < 2);
    if (auto v = viewIfLoaded()) v->setNeedsLayout();
}

// The four appearance hooks pass the container's own appearance on to the top screen by hand,
// because automatic forwarding is switched off. Each begin sent from a will hook is closed by the
// end in the matching did hook.
void NavigationController::viewWillAppear(bool animated) {
    if (auto top = topViewController()) top->beginAppearanceTransition(true, animated);
}
void NavigationController::viewDidAppear(bool) {
    if (auto top = topViewController()) top->endAppearanceTransition();
}
void NavigationController::viewWillDisappear(bool animated) {
    if (auto top = topViewController()) top->beginAppearanceTransition(false, animated);
}
void NavigationController::viewDidDisappear(bool) {
    if (auto top = topViewController()) top->endAppearanceTransition();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    if (!controller) return;
    // Arriving and leaving screens are told apart by whether they are found in the old and the new
    // stack, so a second entry of the same screen could not be tracked.
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        qWarning("Pushing the same view controller instance more than once is not supported");
        return;
    }
    // Works on a copy, since transition compares the new stack with the untouched stack_.
    auto stack = stack_;
    stack.push_back(controller);
    transition(std::move(stack), NavigationOperation::Push, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    // The root is never popped. The running transition is checked here as well, so the caller gets
    // null and not a screen that in fact stays.
    if (stack_.size() < 2 || transitioning_) return nullptr;
    auto popped = stack_.back();
    transition({stack_.begin(), stack_.end() - 1}, NavigationOperation::Pop, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    // From A, B, C, D, going to B returns C and D and leaves A and B. A target that is absent or
    // already on top gives an empty list.
    if (it == stack_.end() || it + 1 == stack_.end() || transitioning_) return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    transition({stack_.begin(), it + 1}, NavigationOperation::Pop, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    auto from = topViewController();
    auto to = controllers.empty() ? nullptr : controllers.back();
    NavigationOperation op = NavigationOperation::None;
    // The new top decides the direction. From A, B, C, setting A, B is a Pop because B is already
    // in the stack, while setting A, D is a Push. None is left for an unchanged top or an empty
    // side, which transition handles without an animator.
    if (from && to && from != to)
        op = std::find(stack_.begin(), stack_.end(), to) != stack_.end() ? NavigationOperation::Pop
                                                                          : NavigationOperation::Push;
    transition(std::move(controllers), op, animated);
}

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> newStack,
                                      NavigationOperation operation, bool animated,
                                      std::shared_ptr<InteractiveTransitioning> gestureInteraction) {
    assertMainThread("NavigationController transition");
    if (transitioning_) {
        qWarning("A navigation transition is already running; the change is ignored");
        return;
    }
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    auto oldStack = stack_;
    auto from = topViewController();
    auto to = newStack.empty() ? nullptr : newStack.back();
    // Only screens new to the stack are added; didMoveToParentViewController follows in
    // finishTransition, once it is certain they stay.
    for (auto& c : newStack)
        if (std::find(oldStack.begin(), oldStack.end(), c) == oldStack.end()) addChildViewController(c);
    // The new stack counts from here on, before any animation, so topViewController and the bar
    // already answer for the arriving screen. A cancel puts the old one back.
    stack_ = newStack;

    // While the container itself is off screen the children get no appearance calls here;
    // viewWillAppear tells the top screen later.
    const bool showing = isViewLoaded() && isAppeared();
    if (!isViewLoaded() || !from || !to || from == to) {
        // Nothing on screen changes hands with an animation.
        if (isViewLoaded() && from != to) {
            if (from && showing) from->beginAppearanceTransition(false);
            if (to && showing) to->beginAppearanceTransition(true);
            if (auto old = from ? from->viewIfLoaded() : nullptr) old->removeFromSuperview();
            if (to) {
                to->view()->setFrame(content_->bounds());
                content_->addSubview(to->view());
            }
            if (from && showing) from->endAppearanceTransition();
            if (to && showing) to->endAppearanceTransition();
        }
        // The views are already swapped, so null is passed for both screens: finishTransition then
        // settles only parent links and bar, and the delegate gets no did-call.
        finishTransition(oldStack, newStack, nullptr, nullptr, true, false);
        return;
    }

    auto navDelegate = delegate.lock();
    if (navDelegate) navDelegate->willShowViewController(*this, to, animated);
    std::shared_ptr<AnimatedTransitioning> animator;
    if (navDelegate) animator = navDelegate->animationControllerForOperation(*this, operation, from, to);
    // The delegate's animator wins over the slide. An unanimated change drops even that one in the
    // next line.
    if (!animator && animated) animator = std::make_shared<NavigationSlideTransition>(operation != NavigationOperation::Pop);
    if (!animated) animator.reset();
    // A gesture already under way takes precedence over the delegate's interaction, and without an
    // animator there is nothing to drive.
    std::shared_ptr<InteractiveTransitioning> interaction = animator ? gestureInteraction : nullptr;
    if (animator && !interaction && navDelegate)
        interaction = navDelegate->interactionControllerForAnimationController(*this, animator);

    transitioning_ = true;
    TransitionContext::Setup setup;
    setup.container = content_;
    setup.from = from;
    setup.to = to;
    setup.fromInitial = setup.toFinal = content_->bounds();
    setup.animated = animator != nullptr;
    setup.interactive = interaction && interaction->wantsInteractiveStart();
    // The completion needs the coordinator, which is built from the context, which in turn takes
    // the completion. This slot breaks the circle: it is filled after the coordinator exists, and
    // being weak it does not keep it alive.
    auto slot = std::make_shared<std::weak_ptr<TransitionCoordinator>>();
    TransitionCoordinator::wire(setup, slot);
    // Holds the controller strongly, so it lives until the transition reports back, along with
    // both stacks, which finishTransition compares.
    setup.onComplete = [self, oldStack, newStack, from, to, animated, animator, slot](bool did) {
        if (animator) animator->animationEnded(did);
        if (auto c = slot->lock()) c->finish(did);
        self->finishTransition(oldStack, newStack, from, to, did, animated);
    };
    auto context = std::make_shared<TransitionContext>(std::move(setup));
    coordinator_ = std::make_shared<TransitionCoordinator>(context, animator ? animator->transitionDuration(context.get()) : 0);
    *slot = coordinator_;
    // Set before the appearance calls, so code run by them can already ask this controller for the
    // coordinator.
    setTransitionCoordinator(coordinator_);

    // These two begins stay open until finishTransition sends the matching ends.
    if (showing) {
        from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    updateBar();
    coordinator_->start();
    // An interaction receives the context in place of the animator, which is then not started from
    // here.
    if (interaction) {
        interaction->startInteractiveTransition(*context);
    } else if (animator) {
        animator->animateTransition(*context);
    } else {
        // Without an animator the change completes on the spot, so finishTransition has run before
        // transition returns.
        to->view()->setFrame(content_->bounds());
        content_->addSubview(to->view());
        context->completeTransition(true);
    }
}

void NavigationController::finishTransition(std::vector<std::shared_ptr<ViewController>> oldStack,
                                            std::vector<std::shared_ptr<ViewController>> newStack,
                                            const std::shared_ptr<ViewController>& from,
                                            const std::shared_ptr<ViewController>& to, bool didComplete,
                                            bool animated) {
    auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    // Cleared before the delegate's did-call, so a push made from there is accepted.
    transitioning_ = false;
    coordinator_.reset();
    setTransitionCoordinator(nullptr);
    const bool showing = isViewLoaded() && isAppeared();
    if (from && to) {
        // A completed pop removes the screen it came from; a cancelled one removes the screen that
        // was being uncovered.
        auto gone = didComplete ? from : to;
        auto kept = didComplete ? to : from;
        if (!didComplete && showing) {
            // Cancelled: the calls turn around without did-calls in between.
            to->beginAppearanceTransition(false);
            from->beginAppearanceTransition(true);
        }
        if (auto v = gone->viewIfLoaded()) v->removeFromSuperview();
        // An animator may stop with the view part way or faded; the final values are set without
        // animating them.
        ViewAnimation::performWithoutAnimation([&] {
            kept->view()->setFrame(content_->bounds());
            kept->view()->setAlpha(1);
        });
        // Covers an animator that did not leave the staying view in the content.
        if (!kept->view()->superview()) content_->addSubview(kept->view());
        if (showing) {
            gone->endAppearanceTransition();
            kept->endAppearanceTransition();
        }
    }
    if (!didComplete) {
        // The stack stays as it was: children added for the new stack leave again.
        for (auto& c : newStack)
            if (std::find(oldStack.begin(), oldStack.end(), c) == oldStack.end()) {
                c->willMoveToParentViewController(nullptr);
                c->removeFromParentViewController();
            }
        stack_ = oldStack;
    } else {
        // Leaving screens remain children until the change is certain, so a cancel has nothing to
        // attach again.
        for (auto& c : oldStack)
            if (std::find(newStack.begin(), newStack.end(), c) == newStack.end()) {
                c->willMoveToParentViewController(nullptr);
                c->removeFromParentViewController();
            }
        for (auto& c : newStack)
            if (std::find(oldStack.begin(), oldStack.end(), c) == oldStack.end()) c->didMoveToParentViewController(self);
        // Null after the immediate route, so the did-call follows only changes that also had a
        // will-call.
        if (to)
            if (auto d = delegate.lock()) d->didShowViewController(*this, to, animated);
    }
    updateBar();
}

void NavigationController::edgePan(GestureRecognizer& recognizer) {
    auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
    const double width = content_ ? std::max(1.0, content_->bounds().width()) : 1;
    // Dragging 100 across a width of 400 gives 0.25, and a drag to the left stays at 0. The lower
    // bound of 1 on the width prevents a division by zero.
    const double fraction = std::clamp(pan.translationInView(view().get()).x / width, 0.0, 1.0);
    switch (recognizer.state()) {
        case GestureState::Began: {
            if (stack_.size() < 2) return;
            auto animator = std::make_shared<NavigationSlideTransition>(false);
            // Kept in a member because the later states of the same pan drive this object.
            popInteraction_ = std::make_shared<PercentDrivenInteractiveTransition>(animator);
            auto stack = stack_;
            stack.pop_back();
            transition(std::move(stack), NavigationOperation::Pop, true, popInteraction_);
            break;
        }
        case GestureState::Changed:
            if (popInteraction_) popInteraction_->updateInteractiveTransition(fraction);
            break;
        // A release at 200 of 400 gives exactly 0.5, which is not past half way, so only a speed
        // above 300 pops it. A Cancelled gesture turns back however far it went.
        case GestureState::Ended:
        case GestureState::Cancelled:
            if (!popInteraction_) break;
            // Past half way, or flicked toward the trailing edge: pop.
            if (recognizer.state() == GestureState::Ended &&
                (fraction > 0.5 || pan.velocityInView(view().get()).x > 300))
                popInteraction_->finishInteractiveTransition();
            else
                popInteraction_->cancelInteractiveTransition();
            popInteraction_.reset();
            break;
        default: break;
    }
}

}  // namespace lumigra::platform
