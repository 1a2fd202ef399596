/*
 * Declares the stack controller and the delegate that can replace its animations. The public calls
 * that change the stack all pass through the private pair transition and finishTransition, on the
 * main thread. The delegate is told of an animated or instant swap of two screens, asked for an
 * animator, and then for an object to drive it. The view members stay null until loadView has run.
 */
#pragma once

// A stack of screens: push, pop, set the whole stack, with a bar showing the top
// screen's title and a back button. Pushes and pops animate through the same
// transition machinery as presentations; a pan from the leading edge pops
// interactively and can be cancelled, which leaves the stack as it was.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/transitions/Transitioning.h"

#include <memory>
#include <vector>

namespace lumigra::platform {

class Label;
class Button;
class ScreenEdgePanGestureRecognizer;
class GestureRecognizer;
class PercentDrivenInteractiveTransition;

// None stands for a change that keeps the top screen, or where the stack was or becomes empty.
enum class NavigationOperation { None, Push, Pop };

class NavigationController;

// Each hook has a default body, so a delegate overrides only those it needs.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    // Null selects the built-in slide. The question is also put for an unanimated change, but the
    // answer is then dropped.
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForOperation(
        NavigationController& navigation, NavigationOperation operation, const std::shared_ptr<ViewController>& from,
        const std::shared_ptr<ViewController>& to) {
        (void)navigation, (void)operation, (void)from, (void)to;
        return nullptr;
    }
    // Asked only when there is an animator and the edge pan has not brought an interaction of its
    // own. Null lets the animator run by itself.
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForAnimationController(
        NavigationController& navigation, const std::shared_ptr<AnimatedTransitioning>& animator) {
        (void)navigation, (void)animator;
        return nullptr;
    }
    // By this call viewControllers() already returns the new stack, though no view has moved yet.
    virtual void willShowViewController(NavigationController& navigation, const std::shared_ptr<ViewController>& shown,
                                        bool animated) {
        (void)navigation, (void)shown, (void)animated;
    }
    // Left out after a cancelled transition, so a will-call can remain without its did-call.
    virtual void didShowViewController(NavigationController& navigation, const std::shared_ptr<ViewController>& shown,
                                       bool animated) {
        (void)navigation, (void)shown, (void)animated;
    }
};

class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> create(const std::shared_ptr<ViewController>& root = nullptr);
    std::string className() const override { return "NavigationController"; }

    // Refers to the live member: copy it before a change if the old order is still needed.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated = false);
    // Returns the popped screen at once, even while its slide is running. Null means nothing was
    // popped: one screen or none in the stack, or a transition under way.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    bool isTransitioning() const { return transitioning_; }
    // Two screens take part in a transition, one leaving and one arriving, so this controller
    // sends their appearance calls itself.
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    // Weak, so the delegate's owner must keep it alive; once it is gone, the defaults apply.
    std::weak_ptr<NavigationControllerDelegate> delegate;

    // The bar over the screens.
    static constexpr double barHeight = 44;
    // Loads the view if needed, whereas titleLabel and backButton return null until then.
    std::shared_ptr<View> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden);
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<Button> backButton() const { return backButton_; }
    const std::shared_ptr<ScreenEdgePanGestureRecognizer>& interactivePopGestureRecognizer() const { return edgePan_; }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    // Keys go to the top screen (or what it presents); while the stack moves, to none,
    // so a second Escape or Ctrl+W cannot act twice.
    std::vector<std::shared_ptr<KeyCommand>> keyCommands() const override;
    bool pressesBegan(const std::vector<KeyPress>& presses) override;
    bool pressesEnded(const std::vector<KeyPress>& presses) override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    // Instances come from make in ViewController, hence the friend. They must be held by a
    // shared_ptr, since loadView and transition call shared_from_this.
    NavigationController() = default;
    friend class ViewController;

private:
    // Takes the whole new stack, not the difference.
    void transition(std::vector<std::shared_ptr<ViewController>> newStack, NavigationOperation operation, bool animated,
                    std::shared_ptr<InteractiveTransitioning> gestureInteraction = nullptr);
    void finishTransition(std::vector<std::shared_ptr<ViewController>> oldStack,
                          std::vector<std::shared_ptr<ViewController>> newStack, const std::shared_ptr<ViewController>& from,
                          const std::shared_ptr<ViewController>& to, bool didComplete, bool animated);
    void updateBar();
    void edgePan(GestureRecognizer& recognizer);
    Rect contentFrame() const;

    // Root first, top screen last.
    std::vector<std::shared_ptr<ViewController>> stack_;
    // Holds the top screen's view, and during an animated change the other screen's as well.
    std::shared_ptr<View> content_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> edgePan_;
    // Set only from the start of an edge pan to its end; null tells edgePan that later states have
    // nothing to drive.
    std::shared_ptr<PercentDrivenInteractiveTransition> popInteraction_;
    std::shared_ptr<TransitionCoordinator> coordinator_;
    // Set by transition and cleared by finishTransition; while true, another change is ignored
    // with a warning.
    bool transitioning_ = false;
    bool barHidden_ = false;
};

}  // namespace lumigra::platform
