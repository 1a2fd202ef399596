#pragma once

// A screen: it loads its view on first use, hears about appearance and layout passes,
// and contains child screens (add, remove, will/did move to parent). Presentation and
// navigation build on it elsewhere.

#include "platform/view/core/Responder.h"
#include "platform/view/core/TraitCollection.h"
#include "platform/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

class View;
class PresentationController;
class TransitionCoordinator;
class TransitioningDelegate;
enum class ModalPresentationStyle;

class ViewController : public Responder {
public:
    template <typename T = ViewController, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...));
    }
    ~ViewController() override;

    // The class name used in messages (subclasses answer their own).
    virtual std::string className() const { return "ViewController"; }

    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    void setView(const std::shared_ptr<View>& view);
    void loadViewIfNeeded() { (void)view(); }

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void traitCollectionDidChange(const TraitCollection& previous) { (void)previous; }

    // Appearance callbacks in pairs: begin (will) then end (did).
    void beginAppearanceTransition(bool appearing, bool animated = false);
    void endAppearanceTransition();
    bool isAppeared() const { return appearance_ == Appearance::Appeared; }
    // Containers that show only some of their children (a navigation stack) answer
    // false and forward the appearance calls themselves.
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>& parent) { (void)parent; }
    virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>& parent) { (void)parent; }

    // A screen this one shows over itself (kept here so queries can follow it; the
    // presentation machinery sets it).
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    void setPresentedViewController(const std::shared_ptr<ViewController>& presented);

    // Presentation (platform/view/presentation/Presentation.cpp). Every presentation goes
    // through `presentViewController`, which hands it to the interceptor when one is
    // installed; `performPresentation` is the view layer's own presentation.
    using PresentInterceptor = std::function<void(ViewController& presenter, std::shared_ptr<ViewController> presented,
                                                  bool animated, std::function<void()> completion)>;
    static PresentInterceptor& presentInterceptor();
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void performPresentation(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion = {});
    // Sent to the presenting screen or to the presented one (which forwards it).
    // Containers that animate their own way out override it.
    virtual void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ModalPresentationStyle modalPresentationStyle;
    std::weak_ptr<TransitioningDelegate> transitioningDelegate;
    std::shared_ptr<PresentationController> presentationController() const { return presentationController_; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    // The coordinator of the transition this screen takes part in, while it runs.
    std::shared_ptr<TransitionCoordinator> transitionCoordinator() const;
    void setTransitionCoordinator(const std::shared_ptr<TransitionCoordinator>& coordinator) {
        transitionCoordinator_ = coordinator;
    }
    // Whether a screen may be dismissed without asking to make room for another.
    virtual bool isDismissable() const { return false; }

    std::string title;
    Size preferredContentSize;
    TraitCollection traitCollection() const;

    std::shared_ptr<Responder> nextResponder() const override;

protected:
    ViewController();

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    std::shared_ptr<View> view_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    Appearance appearance_ = Appearance::Disappeared;
    std::shared_ptr<PresentationController> presentationController_;
    std::shared_ptr<TransitionCoordinator> transitionCoordinator_;
    bool beingPresented_ = false, beingDismissed_ = false;
    // What was asked of this screen while a screen it presents was on its way in or out.
    std::vector<std::function<void()>> waitingForTransition_;
    friend struct PresentationDriver;
    bool appearanceAnimated_ = false;
};

// A container of tabs (navigation stacks live in platform/view/navigation).
class TabBarController : public ViewController {
public:
    std::string className() const override { return "TabBarController"; }
    std::vector<std::shared_ptr<ViewController>> viewControllers;
    std::shared_ptr<ViewController> selectedViewController;

protected:
    TabBarController() = default;
    friend class ViewController;
};

}  // namespace lumigra::platform
