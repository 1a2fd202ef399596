/*
 * Picks the animation for a navigation step and lets a pinch drive it. The free functions work out
 * sizes, flight ends and pinch progress for this and other transitions. LibraryTransitions answers
 * the navigation controller: it settles the bar, chooses an animator by the two screens involved,
 * and supplies an interaction controller if a pinch has asked for one. A pinch goes through
 * followPinch, which raises a flag, navigates, and expects the interaction controller to exist
 * when the navigation call returns. Folder screens without a transition of their own use
 * FolderOpenTransition, defined here.
 */
#include "library/screens/transitions/LibraryTransitions.h"

#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/files/FilesViewController.h"

#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "library/screens/transitions/AuxiliaryItemsToFoldersTransition.h"
#include "library/screens/transitions/BrowserTransitionTable.h"
#include "library/screens/transitions/FolderFlip.h"
#include "library/screens/transitions/FoldersToAuxiliaryItemsTransition.h"
#include "library/screens/transitions/FoldersToSettingsTransition.h"
#include "library/screens/transitions/SettingsToFoldersTransition.h"
#include "library/screens/transitions/ChangeFolderToFilesTransition.h"
#include "library/screens/transitions/FilesToChangeFolderTransition.h"
#include "library/screens/transitions/FilesToFoldersTransition.h"
#include "library/screens/transitions/FoldersToFilesTransition.h"
#include "platform/view/animation/ViewPropertyAnimator.h"
#include "platform/view/transitions/PercentDrivenInteractiveTransition.h"
#include "platform/view/transitions/Transitioning.h"
#include "ui/screens/transitions/TransitionDurations.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace lumigra::library {

using platform::Rect;
using platform::View;

// Shrinks a size to fit both limits, keeping its proportions, and leaves a smaller one as it is.
// 2000 × 1000 into 800 × 300 becomes 800 × 400 by width, then 600 × 300 by height. An empty or
// negative size gives 0 × 0, which also keeps the divisions below away from zero.
platform::Size fitSnapshotSize(platform::Size size, double maxWidth, double maxHeight) {
    if (size.width <= 0 || size.height <= 0) return {0, 0};
    if (size.width > maxWidth) {
        size.height *= maxWidth / size.width;
        size.width = maxWidth;
    }
    // Scaled by the height it has now, so the proportions hold.
    if (size.height > maxHeight) {
        size.width *= maxHeight / size.height;
        size.height = maxHeight;
    }
    return size;
}

// Moves a frame by the container's full width or height, so one that lay inside ends wholly
// outside. In a container 1000 wide, a cover from 100 to 300 has its middle at 200 and goes left,
// to -900 to -700. A cover exactly in the middle goes right, or down when vertical.
Rect offScreenFrame(const Rect& frame, const Rect& container, bool vertical) {
    if (vertical) {
        const double dy = frame.midY() < container.midY() ? -container.height() : container.height();
        return frame.offsetBy(0, dy);
    }
    const double dx = frame.midX() < container.midX() ? -container.width() : container.width();
    return frame.offsetBy(dx, 0);
}

// Gives an item the cover's height at the item's own proportions, centred across the container but
// level with the cover. A 200 × 100 item and a cover 400 high give 800 × 400. An item with no
// height gets no width, which avoids dividing by zero.
Rect collapsedItemRect(platform::Size size, const Rect& cover, const Rect& container) {
    const double height = cover.height();
    const double width = size.height > 0 ? size.width * height / size.height : 0;
    return {container.midX() - width / 2, cover.midY() - height / 2, width, height};
}

// The scale follows the widths alone, so the heights match only if both rectangles have the same
// proportions. From 200 wide centred at (500, 400) to 50 wide centred at (100, 300), it scales by
// 0.25 and moves by (-400, -100). Scaling comes first so that the move is not scaled too. A source
// with no width keeps scale 1.
platform::AffineTransform coverTransform(const Rect& a, const Rect& b) {
    const double scale = a.width() > 0 ? b.width() / a.width() : 1;
    // Scaled about the cover's centre, then moved onto the target's centre.
    return platform::AffineTransform::scale(scale, scale)
        .concat(platform::AffineTransform::translation(b.midX() - a.midX(), b.midY() - a.midY()));
}

// Spreading to twice the size is the full way: scale 1.5 gives 0.5, and anything below 1 stays at
// 0.
double pinchOpeningProgress(double scale) { return std::clamp(scale - 1, 0.0, 1.0); }

// Closing needs only half the size for the full way: scale 0.75 gives 0.5, and 0.5 or less gives
// 1.
double pinchClosingProgress(double scale) { return std::clamp((1 - scale) * 2, 0.0, 1.0); }

// Decides whether a released pinch completes. A backward velocity cancels however far it got, and
// the negated test turns away NaN as well. Otherwise a velocity above 1 is enough at any progress,
// and a slower one needs at least half the way: 0.5 at velocity 0 finishes, 0.4 at velocity 1 does
// not.
bool pinchFinishes(double progress, double velocity) {
    if (!(velocity >= 0)) return false;
    return velocity > 1.0 || progress >= 0.5;
}

namespace {

// start is the cover's place in the carousel and end its place off screen, whichever way the
// transition runs; closing plays them backwards.
struct Flight {
    std::shared_ptr<View> view;
    Rect start, end;
};

// Copies of the carousel's visible covers, in the container's coordinates, the others
// with the edge they fly off to.
std::vector<Flight> coverCopies(FoldersViewController& folders, View& container, std::shared_ptr<View>& centred) {
    // The centred cover comes back through the reference parameter and is not among the flights,
    // since it grows in place instead of leaving. It may be null.
    std::vector<Flight> flights;
    auto copies = FolderFlip::coverCopies(folders, container);
    centred = copies.centred;
    const bool vertical = folders.carousel() && folders.carousel()->isVertical();
    for (const auto& other : copies.others)
        flights.push_back({other, other->frame(), offScreenFrame(other->frame(), container.bounds(), vertical)});
    return flights;
}

// What both carousel transitions share: the screen pushed or uncovered placed in the
// container, copies of the carousel's covers standing in for it (the carousel hidden
// meanwhile), one interruptible animator that a pinch can scrub, and the clean-up that
// puts everything back whichever way the transition ends.
class CarouselTransition : public platform::AnimatedTransitioning {
public:
    explicit CarouselTransition(bool opening) : opening_(opening) {}
    double transitionDuration(platform::TransitionContext*) override { return transition_durations::defaultDuration; }

    void animateTransition(platform::TransitionContext& context) override {
        if (auto animator = interruptibleAnimatorForTransition(context)) animator->startAnimation();
    }

    std::shared_ptr<platform::ViewPropertyAnimator> interruptibleAnimatorForTransition(
        platform::TransitionContext& context) override {
        // The animator is built once per run. Later calls get the same one, so the views are not
        // set up twice and a pinch scrubs the animation that was started.
        if (animator_) return animator_;
        Stage stage;
        stage.container = context.containerView();
        stage.fromView = context.viewForKey(platform::TransitionKey::From);
        stage.toView = context.viewForKey(platform::TransitionKey::To);
        // The carousel is on the leaving side when opening and on the arriving side when closing;
        // other is the screen across from it.
        stage.folders = std::dynamic_pointer_cast<FoldersViewController>(
            context.viewControllerForKey(opening_ ? platform::TransitionKey::From : platform::TransitionKey::To));
        stage.other = context.viewControllerForKey(opening_ ? platform::TransitionKey::To : platform::TransitionKey::From);
        stage.toView->setFrame(context.finalFrameForViewController(
            context.viewControllerForKey(platform::TransitionKey::To).get()));
        if (placesDestinationOnTop()) stage.container->addSubview(stage.toView);
        else stage.container->insertSubview(stage.toView, 0);
        // When closing, the carousel belongs to the arriving view, so it must be laid out before
        // its covers are copied in the next step.
        stage.toView->layoutIfNeeded();
        if (stage.folders) stage.flights = coverCopies(*stage.folders, *stage.container, stage.centred);
        if (stage.folders && stage.folders->carousel()) stage.folders->carousel()->setHidden(true);
        if (stage.centred) stage.container->addSubview(stage.centred);

        auto pieces = prepare(stage);
        animator_ = platform::ViewPropertyAnimator::create(transitionDuration(&context),
                                                           platform::TimingFunction::easeInEaseOut(), pieces.animations);
        // Stage is captured by value, so its views and the context stay alive until the animation
        // ends. The copies are removed and the carousel shown again before the context hears of
        // the end.
        animator_->addCompletion([stage, cleanUp = pieces.cleanUp, ctx = context.shared_from_this()](
                                     platform::AnimatingPosition position) {
            for (const auto& flight : stage.flights) flight.view->removeFromSuperview();
            if (stage.centred) stage.centred->removeFromSuperview();
            if (stage.folders && stage.folders->carousel()) stage.folders->carousel()->setHidden(false);
            if (cleanUp) cleanUp();
            stage.fromView->setAlpha(1);
            stage.toView->setAlpha(1);
            // Reaching the end position is not enough: a transition the context calls cancelled
            // counts as not completed. The view that lost its place is then taken out, the old one
            // on success and the new one otherwise.
            const bool completed = position == platform::AnimatingPosition::End && !ctx->transitionWasCancelled();
            if (completed) stage.fromView->removeFromSuperview();
            else stage.toView->removeFromSuperview();
            ctx->completeTransition(completed);
        });
        return animator_;
    }

    // Dropping the animator lets go of the views its completion holds, and a later run builds a
    // new one.
    void animationEnded(bool) override { animator_.reset(); }

protected:
    struct Stage {
        std::shared_ptr<View> container, fromView, toView;
        std::shared_ptr<FoldersViewController> folders;
        std::shared_ptr<platform::ViewController> other;  // the screen beside the carousel
        std::shared_ptr<View> centred;                    // the copy of the centred cover
        std::vector<Flight> flights;                      // the copies of the other covers
    };
    struct Pieces {
        std::function<void()> animations;
        std::function<void()> cleanUp;  // before the views are put back
    };
    // Decides the arriving view's starting depth: above what is in the container, or beneath it.
    virtual bool placesDestinationOnTop() const { return true; }
    // Puts the views where the animation starts; answers what it animates.
    virtual Pieces prepare(Stage& stage) = 0;

    // True for a push from the carousel, false for the way back.
    bool opening_;

private:
    std::shared_ptr<platform::ViewPropertyAnimator> animator_;
};

// Folders ↔ a folder's screen: the centred cover grows over the screen while the others
// fly off the nearer edge and the folder's screen fades in; backwards on the way back.
class FolderOpenTransition : public CarouselTransition {
public:
    using CarouselTransition::CarouselTransition;

protected:
    bool placesDestinationOnTop() const override { return opening_; }

    Pieces prepare(Stage& stage) override {
        const Rect bounds = stage.container->bounds();
        // The copies are added after the arriving view, so when opening they lie above the
        // folder's screen as it fades in.
        for (auto& flight : stage.flights) {
            stage.container->addSubview(flight.view);
            flight.view->setFrame(opening_ ? flight.start : flight.end);
        }
        // The cover grows onto the whole screen (a folder's header stands there).
        const Rect whole = bounds.insetBy(bounds.width() * 0.04, bounds.height() * 0.04);
        // The target leaves a margin of 4% on each side: in 1000 × 800 it is 920 × 736 at (40,
        // 32).
        auto centred = stage.centred;
        if (centred) {
            stage.container->bringSubviewToFront(centred);
            // Closing starts from the grown cover and animates back to no transform; the frame is
            // measured before the transform is set.
            if (!opening_) centred->setTransform(coverTransform(centred->frame(), whole));
        }
        auto detail = opening_ ? stage.toView : stage.fromView;
        detail->setAlpha(opening_ ? 0 : 1);
        // When closing, the folder's screen must cover the copies at first, so that they appear as
        // it fades.
        if (!opening_) stage.container->bringSubviewToFront(detail);
        const bool opening = opening_;
        auto flights = stage.flights;
        return {[=] {
                    for (const auto& flight : flights) flight.view->setFrame(opening ? flight.end : flight.start);
                    // When opening, the frame is read as this block runs, while the copy still has
                    // no transform. It is therefore the cover's place in the carousel, as
                    // coverTransform needs.
                    if (centred)
                        centred->setTransform(opening ? coverTransform(centred->frame(), whole)
                                                      : platform::AffineTransform::identity());
                    detail->setAlpha(opening ? 1 : 0);
                },
                {}};
    }
};

}  // namespace

// One shared object, because the pinch sets state here that the navigation callbacks must find.
std::shared_ptr<LibraryTransitions> LibraryTransitions::shared() {
    static auto transitions = std::make_shared<LibraryTransitions>();
    return transitions;
}

std::shared_ptr<platform::InteractiveTransitioning> LibraryTransitions::interactionControllerForAnimationController(
    platform::NavigationController&, const std::shared_ptr<platform::AnimatedTransitioning>& animator) {
    const bool wanted = wantsInteractive_;
    // The request is used up by the first transition that asks, even one that cannot be driven, so
    // it does not leak into a later navigation.
    wantsInteractive_ = false;
    // Only these two families can follow a pinch here. Others, such as the flip to the settings
    // screen, get null and play by themselves.
    if (!wanted || !(std::dynamic_pointer_cast<CarouselTransition>(animator) ||
                     std::dynamic_pointer_cast<PhasedTransition>(animator)))
        return nullptr;
    interactive_ = std::make_shared<platform::PercentDrivenInteractiveTransition>(animator);
    return interactive_;
}

void LibraryTransitions::beginInteractive() {
    wantsInteractive_ = true;
    // A controller left from an earlier pinch would make isInteractive() report success before the
    // new navigation had produced one.
    interactive_.reset();
}

bool LibraryTransitions::isInteractive() const { return interactive_ != nullptr; }

void LibraryTransitions::updateInteractive(double progress) {
    if (interactive_) interactive_->updateInteractiveTransition(progress);
}

void LibraryTransitions::endInteractive(bool finish) {
    wantsInteractive_ = false;
    // Moved out first, so isInteractive() is already false while the transition finishes or
    // cancels, and a second call does nothing.
    auto interactive = std::move(interactive_);
    if (!interactive) return;
    if (finish) interactive->finishInteractiveTransition();
    else interactive->cancelInteractiveTransition();
}

// Returns whether the pinch was taken up: false comes only from Began, when starting is not
// allowed or the navigation gave no controller. navigate must reach
// interactionControllerForAnimationController before it returns, since the result is checked
// straight after.
bool LibraryTransitions::followPinch(platform::GestureState state, double progress, double velocity, bool canStart,
                                     const std::function<void()>& navigate) {
    switch (state) {
    case platform::GestureState::Began:
        if (!canStart) return false;
        beginInteractive();
        navigate();
        if (!isInteractive()) {
            // Lowers the flag again; left up, it would make the next ordinary navigation wait for
            // a pinch.
            endInteractive(false);
            return false;
        }
        // The pinch may already have moved when it is recognised, so the first progress is applied
        // at once.
        updateInteractive(progress);
        return true;
    case platform::GestureState::Changed: updateInteractive(progress); return true;
    case platform::GestureState::Ended: endInteractive(pinchFinishes(progress, velocity)); return true;
    case platform::GestureState::Cancelled:
    case platform::GestureState::Failed: endInteractive(false); return true;
    case platform::GestureState::Possible: return true;
    }
    return true;
}

void LibraryTransitions::willShowViewController(platform::NavigationController& navigation,
                                                const std::shared_ptr<platform::ViewController>& shown, bool) {
    // The carousel, the learning pages, the files screen and the change-folder screen
    // bring their own bars.
    navigation.setNavigationBarHidden(std::dynamic_pointer_cast<FoldersViewController>(shown) ||
                                      std::dynamic_pointer_cast<AuxiliaryItemsViewController>(shown) ||
                                      std::dynamic_pointer_cast<FilesViewController>(shown) ||
                                      std::dynamic_pointer_cast<ChangeFolderViewController>(shown));
    // The screens change places in the space the bar leaves them, at its size from the
    // first frame: laid out at the old size, the screen coming in would be laid out and
    // drawn whole again when the transition ends (the carousel's full-screen background).
    if (navigation.isViewLoaded()) navigation.view()->layoutIfNeeded();
}

// Chooses by the pair of screens, most specific rule first. Operations other than Push are treated
// as a return, and null means that no animator is supplied from here.
std::shared_ptr<platform::AnimatedTransitioning> LibraryTransitions::animationControllerForOperation(
    platform::NavigationController& navigation, platform::NavigationOperation operation,
    const std::shared_ptr<platform::ViewController>& from, const std::shared_ptr<platform::ViewController>& to) {
    const bool push = operation == platform::NavigationOperation::Push;
    // A screen's own request, the launch screen, the paper settings, files ↔ change-folder.
    if (from && to) {
        const bool vertical = platform::isVerticalDisplay(navigation.traitCollection());
        // decided is separate from the animator: a decided choice ends the search even if its
        // animator is null.
        if (auto choice = BrowserTransitionTable::choose(*from, *to, vertical); choice.decided) return choice.animator;
    }
    // A push leaves the carousel and a return arrives at it. If that side is not the folders
    // screen, none of the carousel transitions apply.
    auto carousel = std::dynamic_pointer_cast<FoldersViewController>(push ? from : to);
    if (!carousel) return nullptr;
    auto other = push ? to : from;
    if (std::dynamic_pointer_cast<FolderSettingsViewController>(other)) {
        if (push) return std::make_shared<FoldersToSettingsTransition>();
        return std::make_shared<SettingsToFoldersTransition>();
    }
    if (std::dynamic_pointer_cast<AuxiliaryItemsViewController>(other)) {
        if (push) return std::make_shared<FoldersToAuxiliaryItemsTransition>();
        return std::make_shared<AuxiliaryItemsToFoldersTransition>();
    }
    // A folder's drawings spread out of its cover and shrink back into it.
    if (std::dynamic_pointer_cast<FilesViewController>(other)) {
        if (push) return std::make_shared<FoldersToFilesTransition>();
        return std::make_shared<FilesToFoldersTransition>();
    }
    // The fallback for other screens opened from the carousel; push becomes opening_, so one class
    // serves both directions.
    return std::make_shared<FolderOpenTransition>(push);
}

}  // namespace lumigra::library
