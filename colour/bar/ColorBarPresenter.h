#pragma once

// What presenting a colour bar over the canvas does beyond placing it, whatever places
// it: follows the bar's height, turns a pick into the mixer's erasing flag and the
// canvas's painting colour (closing the unpinned bars), and carries out pinning: a pinned
// bar ignores dismissal, and the constraints listed to make room for it shift by the
// bar's width while it is pinned.

#include "canvas/presenters/CanvasStickyConstraints.h"
#include "colour/bar/ColorBarViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/layout/LayoutConstraint.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra {

class ColorBarPresenter {
public:
    ColorBarPresenter(std::shared_ptr<ColorBarViewController> bar, std::shared_ptr<ColourCanvas> canvas);
    ~ColorBarPresenter();

    const std::shared_ptr<ColorBarViewController>& bar() const { return bar_; }
    // The bar's height constraint, followed on every resize.
    std::shared_ptr<platform::LayoutConstraint> heightConstraint;
    // The canvas's list of constraints that make room for a pinned bar.
    CanvasStickyConstraints* stickyConstraints = nullptr;
    // Lays the canvas out (animated) after a size or pin change.
    std::function<void()> layout;
    // Takes the bar away (the registry's own dismissal).
    std::function<void(bool animated)> performDismissal;

    void subscribe();
    void unsubscribe();
    // Nothing while pinned.
    void dismissAnimated(bool animated);
    // A constraint joining the sticky list while the bar is pinned gets the bar's width.
    void updateStickyConstraint(const std::shared_ptr<platform::LayoutConstraint>& constraint);

    void colorBarDidResize();
    void colorBarDidSelectItem(bool erasing);
    void colorBarStickinessDidChange(bool sticky);

private:
    std::shared_ptr<ColorBarViewController> bar_;
    std::shared_ptr<ColourCanvas> canvas_;
    std::vector<platform::NotificationObserver> observers_;
};

}  // namespace lumigra
