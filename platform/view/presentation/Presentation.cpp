// Presenting and dismissing screens: the container view, the presentation controller,
// the animator or interaction controller, the transition context and coordinator, and
// the appearance callbacks, in the order screens expect them.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/MainThread.h"
#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"
#include "platform/view/presentation/PresentationController.h"
#include "platform/view/presentation/RefusedPresentation.h"
#include "platform/view/transitions/CoverVerticalTransition.h"
#include "platform/view/transitions/Transitioning.h"

#include <QDebug>

#include <utility>
#include <vector>

namespace lumigra::platform {

namespace {

// The container of one presentation: it lays the presented view out through its
// presentation controller whenever the container changes size. Touches that land on
// the container itself (outside the presented screen and its chrome) reach the screens
// behind.
class TransitionContainerView : public View {
public:
    std::weak_ptr<PresentationController> controller;
    std::shared_ptr<View> hitTest(Point point) override {
        auto hit = View::hitTest(point);
        return hit.get() == this ? nullptr : hit;
    }
    void layoutSubviews() override {
        auto pc = controller.lock();
        if (pc) pc->containerViewWillLayoutSubviews();
        View::layoutSubviews();
        if (pc) pc->containerViewDidLayoutSubviews();
    }
};

std::shared_ptr<View> hostViewFor(ViewController& presenter) {
    auto view = presenter.viewIfLoaded();
    if (!view) return nullptr;
    if (auto window = view->window()) return window;
    return view->rootView();
}

}  // namespace

// Runs one transition of a presented screen, in either direction.
struct PresentationDriver {
    static void run(const std::shared_ptr<ViewController>& presenting, const std::shared_ptr<ViewController>& presented,
                    bool presenting_, bool animated, std::function<void()> completion) {
        auto pc = presented->presentationController_;
        auto container = pc->containerView();
        auto delegate = presented->transitioningDelegate.lock();
        const bool custom = presented->modalPresentationStyle == ModalPresentationStyle::Custom ||
                            presented->modalPresentationStyle == ModalPresentationStyle::Popover;

        std::shared_ptr<AnimatedTransitioning> animator;
        if (custom && delegate)
            animator = presenting_ ? delegate->animationControllerForPresented(presented, presenting, presenting)
                                   : delegate->animationControllerForDismissed(presented);
        if (!animator && animated) animator = std::make_shared<CoverVerticalTransition>(presenting_);
        if (!animated) animator.reset();
        std::shared_ptr<InteractiveTransitioning> interaction;
        if (animator && delegate)
            interaction = presenting_ ? delegate->interactionControllerForPresentation(animator)
                                      : delegate->interactionControllerForDismissal(animator);

        Rect shown = pc->frameOfPresentedViewInContainerView();
        TransitionContext::Setup setup;
        setup.container = container;
        setup.from = presenting_ ? presenting : presented;
        setup.to = presenting_ ? presented : presenting;
        if (presenting_) setup.toFinal = shown;
        else setup.fromInitial = shown;
        if (presenting_ && presenting->isViewLoaded()) setup.fromInitial = setup.fromFinal = presenting->view()->frame();
        if (!presenting_ && presenting->isViewLoaded()) setup.toInitial = setup.toFinal = presenting->view()->frame();
        setup.animated = animator != nullptr;
        setup.interactive = interaction && interaction->wantsInteractiveStart();

        auto coordinatorSlot = std::make_shared<std::weak_ptr<TransitionCoordinator>>();
        TransitionCoordinator::wire(setup, coordinatorSlot);
        setup.onComplete = [=](bool didComplete) {
            finish(presenting, presented, presenting_, didComplete, *coordinatorSlot, animator, completion);
        };
        auto context = std::make_shared<TransitionContext>(std::move(setup));
        double duration = animator ? animator->transitionDuration(context.get()) : 0;
        auto coordinator = std::make_shared<TransitionCoordinator>(context, duration);
        *coordinatorSlot = coordinator;
        presenting->transitionCoordinator_ = coordinator;
        presented->transitionCoordinator_ = coordinator;

        if (presenting_) {
            presented->beingPresented_ = true;
            presented->beginAppearanceTransition(true, animated);
            if (pc->shouldRemovePresentersView()) presenting->beginAppearanceTransition(false, animated);
            pc->presentationTransitionWillBegin();
        } else {
            presented->beingDismissed_ = true;
            presented->beginAppearanceTransition(false, animated);
            if (pc->shouldRemovePresentersView()) presenting->beginAppearanceTransition(true, animated);
            pc->dismissalTransitionWillBegin();
        }
        coordinator->start();

        if (interaction) {
            interaction->startInteractiveTransition(*context);
        } else if (animator) {
            animator->animateTransition(*context);
        } else {
            // No animation: the views go where they belong at once.
            auto view = presented->view();
            if (presenting_) {
                if (!view->superview()) container->addSubview(view);
                view->setFrame(shown);
            }
            context->completeTransition(true);
        }
    }

    static void finish(const std::shared_ptr<ViewController>& presenting, const std::shared_ptr<ViewController>& presented,
                       bool presenting_, bool didComplete, const std::weak_ptr<TransitionCoordinator>& weakCoordinator,
                       const std::shared_ptr<AnimatedTransitioning>& animator, const std::function<void()>& completion) {
        auto pc = presented->presentationController_;
        auto coordinator = weakCoordinator.lock();
        presenting->transitionCoordinator_.reset();
        presented->transitionCoordinator_.reset();
        if (presenting_) pc->presentationTransitionDidEnd(didComplete);
        else pc->dismissalTransitionDidEnd(didComplete);
        if (coordinator) coordinator->finish(didComplete);
        if (animator) animator->animationEnded(didComplete);

        const bool nowPresented = presenting_ == didComplete;
        // A cancelled transition turns the appearance calls around (will-appear after
        // will-disappear, and the reverse) without a did-call in between.
        if (!didComplete) {
            presented->beginAppearanceTransition(!presenting_);
            if (pc->shouldRemovePresentersView()) presenting->beginAppearanceTransition(presenting_);
        }
        presented->endAppearanceTransition();
        if (pc->shouldRemovePresentersView()) presenting->endAppearanceTransition();
        if (!nowPresented) {
            if (auto view = presented->viewIfLoaded(); view && view->superview() == pc->containerView())
                view->removeFromSuperview();
            if (auto container = pc->containerView()) container->removeFromSuperview();
            pc->setContainerView(nullptr);
            presenting->setPresentedViewController(nullptr);
            presented->presentationController_.reset();
        }
        // The screen counts as on its way in or out through its appearance callbacks, so
        // what they ask of the presenting screen waits for the transition to be over.
        presented->beingPresented_ = presented->beingDismissed_ = false;
        if (didComplete && completion) completion();
        runWaiting(*presenting);
    }

    // Presentations and dismissals asked of a screen while one it shows was on its way in
    // or out: they run, in order, once that transition is over. They are kept on the
    // screen itself, so they go with it and a later screen never inherits them.
    static void waitForTransition(ViewController& presenting, std::function<void()> work) {
        presenting.waitingForTransition_.push_back(std::move(work));
    }
    static void runWaiting(ViewController& presenting) {
        auto work = std::move(presenting.waitingForTransition_);
        presenting.waitingForTransition_.clear();
        for (auto& next : work) next();
    }
};

Hook<void(const ViewController&, const ViewController&)>& refusedPresentation() {
    static Hook<void(const ViewController&, const ViewController&)> hook{
        [](const ViewController& presenter, const ViewController& presented) {
            qWarning("Attempt to present a %s on a %s which is already presenting or is already presented",
                     presented.className().c_str(), presenter.className().c_str());
        }};
    return hook;
}

ViewController::PresentInterceptor& ViewController::presentInterceptor() {
    static PresentInterceptor interceptor;
    return interceptor;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    if (auto& hook = presentInterceptor()) hook(*this, controller, animated, std::move(completion));
    else performPresentation(controller, animated, std::move(completion));
}

void ViewController::performPresentation(const std::shared_ptr<ViewController>& controller, bool animated,
                                         std::function<void()> completion) {
    assertMainThread("ViewController::presentViewController");
    if (!controller || controller.get() == this) return;
    // A screen on its way in or out is waited for: the new one comes once it has arrived
    // or gone (a confirmation asked for as its panel closes, say).
    if (presented_ && (presented_->beingDismissed_ || presented_->beingPresented_)) {
        std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(shared_from_this());
        PresentationDriver::waitForTransition(*this, [weak, controller, animated, completion = std::move(completion)] {
            if (auto self = weak.lock()) self->presentViewController(controller, animated, completion);
        });
        return;
    }
    if (presented_ || controller->presentingViewController() || controller->parentViewController()) {
        refusedPresentation()(*this, *controller);
        return;
    }
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    auto host = hostViewFor(*this);

    std::shared_ptr<PresentationController> pc;
    // Popovers have no platform presentation of their own here: their delegate places them.
    if (controller->modalPresentationStyle == ModalPresentationStyle::Custom ||
        controller->modalPresentationStyle == ModalPresentationStyle::Popover)
        if (auto delegate = controller->transitioningDelegate.lock())
            pc = delegate->presentationControllerForPresented(controller, self, self);
    if (!pc) pc = PresentationController::create(controller, self);
    controller->presentationController_ = pc;

    auto container = View::make<TransitionContainerView>();
    container->controller = pc;
    container->autoresizingMask = FlexibleWidth | FlexibleHeight;
    if (host) {
        container->setFrame(host->bounds());
        host->addSubview(container);
    }
    pc->setContainerView(container);
    setPresentedViewController(controller);
    PresentationDriver::run(self, controller, true, animated, std::move(completion));
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    assertMainThread("ViewController::dismissViewControllerAnimated");
    std::shared_ptr<ViewController> presenting, presented;
    if (presented_) {
        presenting = std::static_pointer_cast<ViewController>(shared_from_this());
        presented = presented_;
    } else if (auto up = presentingViewController()) {
        presenting = up;
        presented = std::static_pointer_cast<ViewController>(shared_from_this());
    } else {
        if (completion) completion();
        return;
    }
    // A screen presented over the one leaving goes with it, without its own animation.
    if (auto above = presented->presentedViewController()) {
        presented->dismissViewControllerAnimated(false, [presenting, animated, completion] {
            presenting->dismissViewControllerAnimated(animated, completion);
        });
        return;
    }
    if (!presented->presentationController_) return;
    // A dismissal asked for while the screen is still on its way in or out waits for that
    // transition; what it was to do afterwards (often a presentation) is never dropped.
    if (presented->beingDismissed_ || presented->beingPresented_) {
        std::weak_ptr<ViewController> weak = presenting;
        PresentationDriver::waitForTransition(*presenting, [weak, presented, animated, completion = std::move(completion)] {
            auto self = weak.lock();
            if (self && self->presented_ == presented) self->dismissViewControllerAnimated(animated, completion);
            else if (completion) completion();
        });
        return;
    }
    PresentationDriver::run(presenting, presented, false, animated, std::move(completion));
}

std::shared_ptr<TransitionCoordinator> ViewController::transitionCoordinator() const {
    if (transitionCoordinator_) return transitionCoordinator_;
    if (auto p = parentViewController()) return p->transitionCoordinator();
    return nullptr;
}

}  // namespace lumigra::platform
