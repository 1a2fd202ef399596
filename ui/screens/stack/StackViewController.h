#pragma once

// A full-screen container that shows its children as panels sliding out from one edge
// of the window, each new panel from under the previous one; the row shifts toward the
// anchored edge when a new panel would not fit. Beside each panel lies a backing view
// that lets touches through (or, when the stack is dismissable, dismisses the stack on
// a tap). A screen presented from a panel is placed beside that panel.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/layout/LayoutConstraint.h"
#include "platform/view/transitions/Transitioning.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra {

class StickyPresentationController;
class StackViewController;

// Hooks a stacked screen may override; the stack calls them on screens that have them.
class StackedViewController {
public:
    virtual ~StackedViewController() = default;
    virtual void willMoveToTop() {}
    virtual void didMoveToTop() {}
    // `controller`: the screen pushed above the receiver.
    virtual void willMoveBelow(const std::shared_ptr<platform::ViewController>& controller) { (void)controller; }
    virtual void didMoveBelow(const std::shared_ptr<platform::ViewController>& controller) { (void)controller; }
};

// The nearest enclosing stack of a screen, or none.
std::shared_ptr<StackViewController> stackViewController(const platform::ViewController& controller);

class StackViewController : public platform::ViewController, public platform::TransitioningDelegate {
public:
    enum Anchor : std::int64_t { Leading = 0, Trailing = 1, Top = 2, Bottom = 3 };
    using Completion = std::function<void(bool finished)>;

    static std::shared_ptr<StackViewController> stackViewControllerWithRootViewController(
        const std::shared_ptr<platform::ViewController>& root, std::int64_t anchor);
    std::string className() const override { return "StackViewController"; }

    std::shared_ptr<platform::ViewController> rootViewController() const;
    std::shared_ptr<platform::ViewController> topViewController() const;
    std::shared_ptr<platform::ViewController> visibleViewController() const;
    const std::vector<std::shared_ptr<platform::ViewController>>& viewControllers() const { return viewControllers_; }
    // The backing views of the laid-out panels (empty until the stack first appears).
    const std::vector<std::shared_ptr<platform::View>>& contentViews() const { return contentViews_; }
    const std::shared_ptr<platform::LayoutConstraint>& rootConstraint() const { return rootConstraint_; }

    std::int64_t anchor() const { return anchor_; }
    void setAnchor(std::int64_t anchor);
    double spacing() const { return spacing_; }
    void setSpacing(double spacing);
    bool isDismissable() const override { return dismissable_; }
    void setDismissable(bool dismissable) { dismissable_ = dismissable; }

    void pushViewController(const std::shared_ptr<platform::ViewController>& controller,
                            const std::shared_ptr<platform::ViewController>& from, bool animated);
    std::shared_ptr<platform::ViewController> popViewControllerAnimated(bool animated);
    std::shared_ptr<platform::ViewController> popViewControllerAnimated(bool animated, Completion completion);
    // Nothing (not an empty list) when `controller` is not stacked.
    std::optional<std::vector<std::shared_ptr<platform::ViewController>>> popToViewController(
        const std::shared_ptr<platform::ViewController>& controller, bool animated);
    // The popped screens, top first; empty when `controller` is not stacked or on top.
    std::vector<std::shared_ptr<platform::ViewController>> popToViewController(
        const std::shared_ptr<platform::ViewController>& controller, bool animated, Completion completion);
    std::optional<std::vector<std::shared_ptr<platform::ViewController>>> popToRootViewControllerAnimated(bool animated);

    void presentViewController(const std::shared_ptr<platform::ViewController>& controller,
                               const std::shared_ptr<platform::ViewController>& from, bool animated);
    using platform::ViewController::presentViewController;
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {}) override;
    void forwardDismissViewControllerWithCompletion(std::function<void()> completion);
    std::shared_ptr<StickyPresentationController> presentationControllerOfPresentedViewController() const;
    std::shared_ptr<platform::ViewController> presentationSourceViewController() const {
        return presentationSource_;
    }

    // Lays out a panel for `controller` (which it does not stack).
    void pushViewController(const std::shared_ptr<platform::ViewController>& controller, bool animated,
                            Completion completion);
    // Lays every panel out again at once, without hooks.
    void reloadViewControllers();
    // Rebuilds for a new size and keeps a presented screen beside its panel.
    void viewWillTransitionToSize(platform::Size size);

    // Closes a help bubble the stack shows before it leaves (the toolkit's own by default).
    static std::function<void(platform::ViewController&)>& dismissHelpBubbleHook();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // The panels' shortcuts, the top panel's first: the stack is the screen the window
    // sends keys to, and the panel in front answers before the ones under it.
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

    std::shared_ptr<platform::PresentationController> presentationControllerForPresented(
        const std::shared_ptr<platform::ViewController>& presented,
        const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override;

protected:
    StackViewController() = default;
    friend class platform::ViewController;

private:
    bool horizontal() const { return anchor_ == Leading || anchor_ == Trailing; }
    double extentOf(const platform::Rect& r) const { return horizontal() ? r.size.width : r.size.height; }
    void popOne(bool animated, Completion completion);
    void animateLayout(bool animated, Completion completion);
    void layoutStackView();
    void dismissTapped();

    std::vector<std::shared_ptr<platform::ViewController>> viewControllers_;
    std::vector<std::shared_ptr<platform::View>> contentViews_;
    // The sliding constraint of each laid-out panel, beside contentViews_.
    std::vector<std::shared_ptr<platform::LayoutConstraint>> slidingConstraints_;
    bool laidOut_ = false;
    std::shared_ptr<platform::ViewController> presentationSource_;
    std::shared_ptr<platform::LayoutConstraint> rootConstraint_;
    std::int64_t anchor_ = Leading;
    double spacing_ = 0;
    bool dismissable_ = false;
};

}  // namespace lumigra
