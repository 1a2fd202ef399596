#pragma once

// Embeds a child screen in a parent screen as a panel, bar or bubble and moves it
// between a hidden and a visible layout. Each layout is a set of constraints plus an
// alpha; presenting adds the child in its hidden layout without animation and then
// animates to the visible one; dismissing animates back and removes the child.
// Subclasses say which parents and children they take, add the child's view with its
// permanent constraints, and fill the two layouts.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/View.h"
#include "platform/view/layout/LayoutConstraint.h"
#include "ui/views/ToolkitSupport.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra {

class ChildPresenter;

class ChildPresenterAttributes : public platform::Object {
public:
    static std::shared_ptr<ChildPresenterAttributes> attributesWithPresenter(const ChildPresenter& presenter);

    const std::shared_ptr<platform::View>& presentationView() const { return presentationView_; }
    const std::shared_ptr<platform::View>& presentedView() const { return presentedView_; }
    double animationDuration() const { return animationDuration_; }
    platform::ConstraintList constraints;
    double alpha = 1.0;
    bool isInteractive() const { return interactive_; }
    void setInteractive(bool interactive) { interactive_ = interactive; }

    void deactivate();
    // The animation body: lays out the presentation view and sets the child's alpha.
    virtual void activate();
    void activateAnimated(bool animated, std::function<void(bool finished)> completion);

protected:
    ChildPresenterAttributes() = default;
    void fill(const ChildPresenter& presenter);

private:
    std::shared_ptr<platform::View> presentationView_, presentedView_;
    double animationDuration_ = 0;
    bool interactive_ = false;
};

// A class a presenter accepts, by name and by a kind test.
struct ViewControllerKind {
    std::string name;
    std::function<bool(const platform::ViewController&)> matches;

    template <class T>
    static ViewControllerKind of(std::string name) {
        return {std::move(name), [](const platform::ViewController& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
    }
};

class ChildPresenter : public platform::Object {
public:
    // The factory: checks the parent's kind, then the child's, before making anything.
    // Raises "Illegal argument" when one is not of the kind the presenter takes.
    template <class P>
    static std::shared_ptr<P> presenterWithPresentingViewController(
        const std::shared_ptr<platform::ViewController>& parent, const std::shared_ptr<platform::ViewController>& child,
        std::shared_ptr<platform::View> sourceView) {
        checkKind(P::className(), P::parentViewControllerClass(), parent.get(), "parentViewController");
        checkKind(P::className(), P::childViewControllerClass(), child.get(), "childViewController");
        auto presenter = std::shared_ptr<P>(new P());
        presenter->parent_ = parent;
        presenter->child_ = child;
        presenter->sourceView = std::move(sourceView);
        return presenter;
    }

    static std::string className() { return "ChildPresenter"; }
    static ViewControllerKind parentViewControllerClass() {
        return ViewControllerKind::of<platform::ViewController>("ViewController");
    }
    static ViewControllerKind childViewControllerClass() {
        return ViewControllerKind::of<platform::ViewController>("ViewController");
    }
    // The presenter's own class name (for messages from instances).
    virtual std::string presenterClassName() const { return className(); }

    std::shared_ptr<platform::View> sourceView;
    std::shared_ptr<ChildPresenterAttributes> visibleAttributes;
    std::shared_ptr<ChildPresenterAttributes> hiddenAttributes;
    std::shared_ptr<platform::ViewController> parentViewController() const { return parent_.lock(); }
    std::shared_ptr<platform::ViewController> childViewController() const { return child_.lock(); }

    virtual double animationDuration() const { return AnimationTiming::defaultAnimationDuration(); }
    // Makes one layout object (subclasses return their own attributes kind).
    virtual std::shared_ptr<ChildPresenterAttributes> makeAttributes() const;
    virtual void addPresentedView();
    virtual void prepareAttributes() {}
    virtual void willAddChildViewController();
    virtual void didAddChildViewController();
    virtual void willRemoveChildViewController();
    virtual void didRemoveChildViewController();

    virtual void presentAnimated(bool animated);
    virtual void dismissAnimated(bool animated);

    ~ChildPresenter() override = default;

protected:
    ChildPresenter() = default;

private:
    static void checkKind(const std::string& presenter, const ViewControllerKind& kind,
                          const platform::ViewController* controller, const char* role);
    std::weak_ptr<platform::ViewController> parent_, child_;
};

}  // namespace lumigra
