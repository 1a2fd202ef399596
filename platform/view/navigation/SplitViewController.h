#pragma once

// Two columns side by side — a primary list and a secondary detail — with a third
// screen for narrow windows. On a regular width the display mode decides where the
// primary column goes: beside the secondary, over it (dismissed by a tap on the
// secondary), or away. On a compact width (the window narrower than
// kCompactWidthThreshold) the split view collapses and shows only the compact screen
// (the primary when there is none); widening the window expands it again. Columns are
// children of the split view; it forwards their appearance as they come and go.

#include "platform/view/controllers/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::platform {

enum class SplitViewColumn { Primary, Secondary, Compact };

enum class SplitViewDisplayMode {
    Automatic,           // beside when the view is wider than high, else secondary only
    SecondaryOnly,
    OneBesideSecondary,
    OneOverSecondary,
};

class SplitViewController : public ViewController {
public:
    static std::shared_ptr<SplitViewController> create();
    std::string className() const override { return "SplitViewController"; }

    void setViewController(const std::shared_ptr<ViewController>& controller, SplitViewColumn column);
    std::shared_ptr<ViewController> viewControllerForColumn(SplitViewColumn column) const;

    SplitViewDisplayMode preferredDisplayMode = SplitViewDisplayMode::Automatic;
    void setPreferredDisplayMode(SplitViewDisplayMode mode);
    // The mode in effect on a regular width (never Automatic).
    SplitViewDisplayMode displayMode() const { return displayMode_; }
    bool isCollapsed() const { return collapsed_; }

    // Brings a column on screen or takes it away (the primary over or beside the
    // secondary as the preferred mode allows); a no-op while collapsed.
    void showColumn(SplitViewColumn column);
    void hideColumn(SplitViewColumn column);
    // The same, with the primary column sliding in from the left edge or out past it
    // (and the secondary following) over `duration` seconds while the split view is on
    // screen; a hidden primary leaves the view once it is out of sight.
    void setPreferredDisplayMode(SplitViewDisplayMode mode, double duration);
    void showColumn(SplitViewColumn column, double duration);
    void hideColumn(SplitViewColumn column, double duration);

    double preferredPrimaryColumnWidth = 320;
    double minimumPrimaryColumnWidth = 240;
    // The primary never takes more than this fraction of the width.
    double maximumPrimaryColumnFraction = 0.4;
    double primaryColumnWidth() const;

    std::function<void(SplitViewController&, SplitViewDisplayMode)> willChangeToDisplayMode;
    std::function<void(SplitViewController&)> didCollapse;
    std::function<void(SplitViewController&)> didExpand;

    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The screen keys go to: the compact one while collapsed, else the secondary.
    std::shared_ptr<ViewController> shownDetail() const;
    std::vector<std::shared_ptr<KeyCommand>> keyCommands() const override;
    bool pressesBegan(const std::vector<KeyPress>& presses) override;
    bool pressesEnded(const std::vector<KeyPress>& presses) override;

protected:
    SplitViewController() = default;
    friend class ViewController;

private:
    SplitViewDisplayMode resolvedMode() const;
    void update();
    void updateSliding(double duration, const std::function<void()>& change);
    void setShown(const std::shared_ptr<ViewController>& controller, bool shown);
    bool isShown(const ViewController* controller) const;
    // Begins or ends the appearance transition of the columns on screen.
    void forwardAppearance(bool begin, bool appearing, bool animated);
    void layoutColumns();

    std::shared_ptr<ViewController> primary_, secondary_, compact_;
    SplitViewDisplayMode displayMode_ = SplitViewDisplayMode::SecondaryOnly;
    // The mode the user asked for with show/hide, until the width or preference changes.
    bool overrideMode_ = false;
    SplitViewDisplayMode override_ = SplitViewDisplayMode::SecondaryOnly;
    bool collapsed_ = false;
    bool configured_ = false;
    // A change made by the sliding operations: the columns move in the slide's animation.
    bool sliding_ = false;
    std::shared_ptr<View> dimmingTapTarget_;
};

}  // namespace lumigra::platform
