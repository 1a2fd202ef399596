/*
 * Arranges a primary and a secondary child side by side, floating or alone, and falls back to a
 * single child when the view is narrow. Everything meets in update: from width, preference and
 * override it settles collapsed_ and displayMode_, moves child views in or out through setShown
 * and places them through layoutColumns. The setters, the show and hide calls and each layout pass
 * lead there. Calls with a duration wrap the same change in updateSliding, where sliding_ makes
 * update leave the frames and a departing primary alone.
 */
#include "platform/view/navigation/SplitViewController.h"

#include "platform/view/core/TraitCollection.h"
#include "platform/view/core/View.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "platform/view/navigation/ContainerKeys.h"

#include <algorithm>

namespace lumigra::platform {

std::shared_ptr<SplitViewController> SplitViewController::create() { return ViewController::make<SplitViewController>(); }

void SplitViewController::loadView() {
    auto root = View::make();
    root->setBackgroundColor(ViewColor::gray(0.85));
    // Over the secondary while the primary floats over it: a tap there puts it away.
    dimmingTapTarget_ = View::make();
    dimmingTapTarget_->setHidden(true);
    // Weak, because the controller owns the view that stores this callback.
    std::weak_ptr<SplitViewController> weak = std::static_pointer_cast<SplitViewController>(shared_from_this());
    dimmingTapTarget_->addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer&) {
        // It slides away, as it came.
        if (auto self = weak.lock()) self->hideColumn(SplitViewColumn::Primary, 0.25);
    }));
    root->addSubview(dimmingTapTarget_);
    setView(root);
}

void SplitViewController::setViewController(const std::shared_ptr<ViewController>& controller, SplitViewColumn column) {
    // A reference to the member itself, so the assignment below replaces the column.
    auto& slot = column == SplitViewColumn::Primary ? primary_ : column == SplitViewColumn::Secondary ? secondary_ : compact_;
    if (slot == controller) return;
    if (slot) {
        // The old view goes out, with its appearance calls, while the controller is still a child.
        setShown(slot, false);
        slot->willMoveToParentViewController(nullptr);
        slot->removeFromParentViewController();
    }
    slot = controller;
    if (slot) {
        addChildViewController(slot);
        slot->didMoveToParentViewController(std::static_pointer_cast<ViewController>(shared_from_this()));
    }
    // Before the view loads only the parent links are made; the first layout pass brings the views
    // in.
    if (isViewLoaded()) update();
}

std::shared_ptr<ViewController> SplitViewController::viewControllerForColumn(SplitViewColumn column) const {
    switch (column) {
    case SplitViewColumn::Primary: return primary_;
    case SplitViewColumn::Secondary: return secondary_;
    default: return compact_;
    }
}

void SplitViewController::setPreferredDisplayMode(SplitViewDisplayMode mode) {
    preferredDisplayMode = mode;
    // A newly stated preference ends what showColumn or hideColumn had put in its place.
    overrideMode_ = false;
    if (isViewLoaded()) update();
}

double SplitViewController::primaryColumnWidth() const {
    double width = isViewLoaded() ? viewIfLoaded()->bounds().size.width : 0;
    // With a minimum of 200 and a fraction of 0.4, a width of 1000 allows up to 400, so a
    // preferred 500 becomes 400. At width 300 the fraction gives only 120 and the minimum of 200
    // holds. The max also keeps the clamp's upper bound from falling below its lower one.
    double widest = std::max(minimumPrimaryColumnWidth, width * maximumPrimaryColumnFraction);
    return std::clamp(preferredPrimaryColumnWidth, minimumPrimaryColumnWidth, widest);
}

SplitViewDisplayMode SplitViewController::resolvedMode() const {
    // An override comes first, then a fixed preference, then the shape: 1000 by 700 puts the
    // columns side by side, while 700 by 1000, or a square, shows the secondary only.
    if (overrideMode_) return override_;
    if (preferredDisplayMode != SplitViewDisplayMode::Automatic) return preferredDisplayMode;
    Size size = viewIfLoaded() ? viewIfLoaded()->bounds().size : Size();
    return size.width > size.height ? SplitViewDisplayMode::OneBesideSecondary : SplitViewDisplayMode::SecondaryOnly;
}

void SplitViewController::showColumn(SplitViewColumn column) {
    if (collapsed_ || column == SplitViewColumn::Compact) return;
    if (column == SplitViewColumn::Primary && displayMode_ == SplitViewDisplayMode::SecondaryOnly) {
        overrideMode_ = true;
        // The primary returns beside the secondary only if that is the preference; with Automatic,
        // say in a tall view, it floats over it.
        override_ = preferredDisplayMode == SplitViewDisplayMode::OneBesideSecondary ? SplitViewDisplayMode::OneBesideSecondary
                                                                                       : SplitViewDisplayMode::OneOverSecondary;
        update();
    }
}

void SplitViewController::hideColumn(SplitViewColumn column) {
    // Only the primary can be hidden, and only while it shows.
    if (collapsed_ || column != SplitViewColumn::Primary || displayMode_ == SplitViewDisplayMode::SecondaryOnly) return;
    overrideMode_ = true;
    override_ = SplitViewDisplayMode::SecondaryOnly;
    update();
}

void SplitViewController::setPreferredDisplayMode(SplitViewDisplayMode mode, double duration) {
    // The overload without a duration makes the actual change; this one and the two below only
    // wrap theirs in the slide.
    updateSliding(duration, [&] { setPreferredDisplayMode(mode); });
}

void SplitViewController::showColumn(SplitViewColumn column, double duration) {
    updateSliding(duration, [&] { showColumn(column); });
}

void SplitViewController::hideColumn(SplitViewColumn column, double duration) {
    updateSliding(duration, [&] { hideColumn(column); });
}

void SplitViewController::updateSliding(double duration, const std::function<void()>& change) {
    // Off screen, collapsed or instantly, the change is made as it is.
    if (duration <= 0 || !isViewLoaded() || !isAppeared() || collapsed_ || !primary_) {
        change();
        return;
    }
    auto root = view();
    // Read before the change runs, since the change itself may put the primary into the view.
    const bool wasShown = isShown(primary_.get());
    std::weak_ptr<SplitViewController> weak = std::static_pointer_cast<SplitViewController>(shared_from_this());
    // The change itself runs in the animation, so what the columns' screens do as they
    // hear of it (a button fading, a title moving over) goes along with the slide.
    View::animate(
        duration,
        [&] {
            // Layouts that run meanwhile leave the columns to the slide.
            sliding_ = true;
            // If update finds the view narrow in here, it clears sliding_, which is why the flag
            // is tested again below.
            change();
            const bool wanted = displayMode_ != SplitViewDisplayMode::SecondaryOnly;
            const Rect outOfSight(-primaryColumnWidth(), 0, primaryColumnWidth(), root->bounds().size.height);
            // Coming in, it starts just past the left edge.
            if (sliding_ && wanted && !wasShown) View::performWithoutAnimation([&] { primary_->view()->setFrame(outOfSight); });
            // While sliding_ is set, update skips this call, so the target frames are set here,
            // inside the animation.
            layoutColumns();
            if (sliding_ && !wanted && wasShown) {
                primary_->view()->setFrame(outOfSight);
                // Over the secondary until it is gone.
                root->bringSubviewToFront(primary_->view());
            }
            sliding_ = false;
            // The screens beside lay out to their new width as they move.
            root->layoutIfNeeded();
        },
        [weak](bool) {
            auto self = weak.lock();
            // Unless it was asked back meanwhile, it leaves the view now that it is out of sight.
            if (self && self->primary_ && !self->collapsed_ && self->displayMode_ == SplitViewDisplayMode::SecondaryOnly)
                self->setShown(self->primary_, false);
        });
}

void SplitViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // Safe to repeat on every pass, because setShown does nothing for a child already in the
    // wanted state.
    update();
}

void SplitViewController::update() {
    auto root = view();
    bool collapse = root->bounds().size.width < kCompactWidthThreshold;
    // The first pass only records the state; without configured_ a view that starts narrow would
    // report a collapse.
    bool collapseChanged = configured_ && collapse != collapsed_;
    if (collapseChanged) overrideMode_ = false;  // a new width starts from the preference
    // A window that turned narrow meanwhile has nothing to slide.
    if (collapse) sliding_ = false;
    collapsed_ = collapse;
    configured_ = true;

    SplitViewDisplayMode mode = resolvedMode();
    // While collapsed, displayMode_ keeps its last value. The callback gets the new mode before it
    // is stored.
    if (!collapsed_ && mode != displayMode_) {
        if (willChangeToDisplayMode) willChangeToDisplayMode(*this, mode);
        displayMode_ = mode;
    }

    // A narrow view shows the compact child if one is set, otherwise the primary.
    auto compactShown = compact_ ? compact_ : primary_;
    if (collapsed_) {
        for (auto& c : {primary_, secondary_, compact_})
            if (c && c != compactShown) setShown(c, false);
        if (compactShown) setShown(compactShown, true);
    } else {
        if (compact_) setShown(compact_, false);
        if (secondary_) setShown(secondary_, true);
        // Sliding away, the primary stays in the view until it is out of sight.
        const bool shownPrimary = displayMode_ != SplitViewDisplayMode::SecondaryOnly;
        if (primary_ && (shownPrimary || !sliding_)) setShown(primary_, shownPrimary);
    }
    if (!sliding_) layoutColumns();
    // Reported last, when the columns already match the new state.
    if (collapseChanged) {
        if (collapsed_ && didCollapse) didCollapse(*this);
        if (!collapsed_ && didExpand) didExpand(*this);
    }
}

// Picks the child that receives the keys. Expanded, that is the secondary even while the primary
// floats over it.
std::shared_ptr<ViewController> SplitViewController::shownDetail() const {
    if (collapsed_) return compact_ ? compact_ : primary_;
    return secondary_ ? secondary_ : primary_;
}

std::vector<std::shared_ptr<KeyCommand>> SplitViewController::keyCommands() const {
    return ContainerKeys::keyCommands(shownDetail());
}

bool SplitViewController::pressesBegan(const std::vector<KeyPress>& presses) {
    return ContainerKeys::pressesBegan(shownDetail(), presses);
}

bool SplitViewController::pressesEnded(const std::vector<KeyPress>& presses) {
    return ContainerKeys::pressesEnded(shownDetail(), presses);
}

void SplitViewController::layoutColumns() {
    auto root = view();
    Rect bounds = root->bounds();
    double pw = primaryColumnWidth();
    bool overlay = !collapsed_ && displayMode_ == SplitViewDisplayMode::OneOverSecondary && primary_;
    if (collapsed_) {
        auto shown = compact_ ? compact_ : primary_;
        if (shown) shown->view()->setFrame(bounds);
    } else {
        bool beside = displayMode_ == SplitViewDisplayMode::OneBesideSecondary && primary_;
        if (secondary_) {
            // In a width of 1000 with a primary of 320, the secondary starts at 321 and is 679
            // wide. The one point between them shows the root's grey as a divider.
            secondary_->view()->setFrame(beside ? Rect(pw + 1, 0, bounds.size.width - pw - 1, bounds.size.height) : bounds);
        }
        if (primary_ && displayMode_ != SplitViewDisplayMode::SecondaryOnly)
            primary_->view()->setFrame(Rect(0, 0, pw, bounds.size.height));
    }
    dimmingTapTarget_->setHidden(!overlay);
    if (overlay) {
        // Starts at the primary's right edge, so taps on the primary are not caught.
        dimmingTapTarget_->setFrame(Rect(pw, 0, bounds.size.width - pw, bounds.size.height));
        // The order matters: the primary is raised last and ends up above the tap target.
        root->bringSubviewToFront(dimmingTapTarget_);
        root->bringSubviewToFront(primary_->view());
        primary_->view()->layer()->setShadowOpacity(0.3);
        primary_->view()->layer()->setShadowRadius(8);
    } else if (primary_ && primary_->isViewLoaded()) {
        // Reached only if the view is loaded, so that clearing a shadow does not load it.
        primary_->view()->layer()->setShadowOpacity(0);
    }
}

// Read from the view tree, so there is no separate flag to keep in step. Testing for a loaded view
// first avoids loading one just to ask.
bool SplitViewController::isShown(const ViewController* controller) const {
    return controller->isViewLoaded() && controller->viewIfLoaded()->superview() == viewIfLoaded();
}

void SplitViewController::setShown(const std::shared_ptr<ViewController>& controller, bool shown) {
    // Stops a second begin and end pair for a child that is already in or out.
    if (shown == isShown(controller.get())) return;
    // Off screen no calls are sent; forwardAppearance tells the shown children when the container
    // itself appears.
    bool live = isAppeared();
    if (shown) {
        if (live) controller->beginAppearanceTransition(true);
        // Goes below the tap target; layoutColumns raises the primary when it should float.
        view()->insertSubviewBelow(controller->view(), dimmingTapTarget_);
        if (live) controller->endAppearanceTransition();
    } else {
        if (live) controller->beginAppearanceTransition(false);
        controller->view()->removeFromSuperview();
        if (live) controller->endAppearanceTransition();
    }
}

// Passes the container's own appearance to the children in the view, skipping hidden columns. With
// begin false the direction is not used, since the end call takes none.
void SplitViewController::forwardAppearance(bool begin, bool appearing, bool animated) {
    for (auto& c : {primary_, secondary_, compact_}) {
        if (!c || !isShown(c.get())) continue;
        if (begin) c->beginAppearanceTransition(appearing, animated);
        else c->endAppearanceTransition();
    }
}

void SplitViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    forwardAppearance(true, true, animated);
}

void SplitViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    forwardAppearance(false, true, animated);
}

void SplitViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    forwardAppearance(true, false, animated);
}

void SplitViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    forwardAppearance(false, false, animated);
}

}  // namespace lumigra::platform
