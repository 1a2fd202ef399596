/*
 * Keeps a screen's lifecycle: its view is created on first request, its appearance moves through
 * four states, and its links to child, parent and presented screens are kept in step. Ownership
 * runs downward, with shared pointers to children and to the presented screen and weak ones back.
 * Containers drive appearance with begin and then end, and by default both calls pass on to the
 * children after the screen's own callback. Trait and responder lookups read the view only if it
 * is already loaded, so asking never creates it.
 */
#include "platform/view/controllers/ViewController.h"

#include "platform/view/core/MainThread.h"
#include "platform/view/core/View.h"
#include "platform/view/core/Window.h"
#include "platform/view/presentation/PresentationController.h"
#include "platform/view/transitions/Transitioning.h"

#include <algorithm>

namespace lumigra::platform {

ViewController::ViewController() : modalPresentationStyle(ModalPresentationStyle::FullScreen) {}
ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    // An override of loadView must hand over its view through setView before reading view(), or
    // this branch would be entered again without end. By the time viewDidLoad runs the view is
    // set, so view() is fine to call there.
    if (!view_) {
        assertMainThread("ViewController::view");
        loadView();
        if (!view_) setView(View::make());
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    if (view_) view_->viewDelegate.reset();
    view_ = view;
    if (view_) view_->viewDelegate = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::loadView() { setView(View::make()); }

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    appearanceAnimated_ = animated;
    // A repeated begin in the same direction is ignored. A reversal is accepted midway: Appearing
    // can go straight to Disappearing, and the following end then reports only viewDidDisappear.
    if (appearing && appearance_ != Appearance::Appeared && appearance_ != Appearance::Appearing) {
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
        if (shouldAutomaticallyForwardAppearanceMethods())
            for (auto& child : children_) child->beginAppearanceTransition(true, animated);
    } else if (!appearing && (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing)) {
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
        if (shouldAutomaticallyForwardAppearanceMethods())
            for (auto& child : children_) child->beginAppearanceTransition(false, animated);
    }
}

void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
        if (shouldAutomaticallyForwardAppearanceMethods())
            for (auto& child : children_) child->endAppearanceTransition();
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
        if (shouldAutomaticallyForwardAppearanceMethods())
            for (auto& child : children_) child->endAppearanceTransition();
    }
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    assertMainThread("ViewController::addChildViewController");
    if (!child || child.get() == this) return;
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    if (child->parentViewController() == self) return;
    // Leaving the old parent first means the child hears didMove(nil) before willMove(self), and
    // is never listed under two parents.
    child->removeFromParentViewController();
    // Adding calls willMove on the child; didMove is the caller's to send.
    child->willMoveToParentViewController(self);
    children_.push_back(child);
    child->parent_ = self;
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) return;
    // The parent's list may hold the last strong reference, so this one keeps the screen alive
    // through the erase and the callback below.
    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    std::erase(parent->children_, self);
    parent_.reset();
    // Removing calls didMove(nil); willMove(nil) is the caller's to send.
    didMoveToParentViewController(nullptr);
}

void ViewController::setPresentedViewController(const std::shared_ptr<ViewController>& presented) {
    // The old screen's back link is cut before the new one is stored, so a replaced screen stops
    // naming this one as its presenter.
    if (presented_) presented_->presenting_.reset();
    presented_ = presented;
    if (presented_) presented_->presenting_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

TraitCollection ViewController::traitCollection() const {
    if (view_) return view_->traitCollection();
    if (auto p = parentViewController()) return p->traitCollection();
    return {};
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    if (view_) {
        if (auto up = view_->superview()) return up;
    }
    if (auto p = parentViewController()) return p;
    return nullptr;
}

}  // namespace lumigra::platform
