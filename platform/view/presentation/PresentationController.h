#pragma once

// Owns the views around a presented screen for as long as it is presented: the
// container view the transition runs in, where the presented view sits, and what else
// is shown (dimming, chrome). Subclasses override the will-begin / did-end hooks, usually
// animating alongside the transition through the presenting screen's coordinator.

#include "platform/graphics/Geometry.h"
#include "platform/view/core/Object.h"

#include <functional>
#include <memory>

namespace lumigra::platform {

class View;
class ViewController;
class TransitionCoordinator;

enum class ModalPresentationStyle {
    None = -1,
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
};

class PresentationController;

// Questions about adapting and dismissing a presentation.
class AdaptivePresentationControllerDelegate {
public:
    virtual ~AdaptivePresentationControllerDelegate() = default;
    virtual ModalPresentationStyle adaptivePresentationStyleForPresentationController(PresentationController& controller) {
        (void)controller;
        return ModalPresentationStyle::None;
    }
    // Asked before a gesture of the user dismisses the screen.
    virtual bool presentationControllerShouldDismiss(PresentationController& controller) {
        (void)controller;
        return true;
    }
};

class PresentationController : public Object {
public:
    static std::shared_ptr<PresentationController> create(const std::shared_ptr<ViewController>& presented,
                                                          const std::shared_ptr<ViewController>& presenting) {
        auto c = std::shared_ptr<PresentationController>(new PresentationController());
        c->initWithPresentedViewController(presented, presenting);
        return c;
    }
    ~PresentationController() override;

    std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    std::shared_ptr<View> containerView() const { return container_; }
    virtual std::shared_ptr<View> presentedView() const;

    virtual ModalPresentationStyle presentationStyle() const { return style_; }
    void setPresentationStyle(ModalPresentationStyle style) { style_ = style; }
    virtual bool shouldPresentInFullscreen() const { return true; }
    virtual bool shouldRemovePresentersView() const { return false; }
    virtual Rect frameOfPresentedViewInContainerView() const;

    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool completed) { (void)completed; }
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool completed) { (void)completed; }
    virtual void containerViewWillLayoutSubviews() {}
    virtual void containerViewDidLayoutSubviews() {}
    virtual void viewWillTransitionToSize(Size size, const std::shared_ptr<TransitionCoordinator>& coordinator) {
        (void)size, (void)coordinator;
    }

    std::weak_ptr<AdaptivePresentationControllerDelegate> delegate;

    // The view layer sets the container while the screen is presented.
    void setContainerView(const std::shared_ptr<View>& container) { container_ = container; }

protected:
    PresentationController() = default;
    virtual void initWithPresentedViewController(const std::shared_ptr<ViewController>& presented,
                                                 const std::shared_ptr<ViewController>& presenting);

private:
    std::weak_ptr<ViewController> presented_, presenting_;
    std::shared_ptr<View> container_;
    ModalPresentationStyle style_ = ModalPresentationStyle::FullScreen;
};

}  // namespace lumigra::platform
