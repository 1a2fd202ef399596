#include "library/screens/transitions/LibraryTransitions.h"

#include "library/screens/files/FilesViewController.h"

#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "platform/view/transitions/Transitioning.h"
#include "ui/screens/transitions/TransitionDurations.h"

#include <vector>

namespace lumigra::library {

using platform::Rect;
using platform::View;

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

Rect offScreenFrame(const Rect& frame, const Rect& container, bool vertical) {
    if (vertical) {
        const double dy = frame.midY() < container.midY() ? -container.height() : container.height();
        return frame.offsetBy(0, dy);
    }
    const double dx = frame.midX() < container.midX() ? -container.width() : container.width();
    return frame.offsetBy(dx, 0);
}

platform::AffineTransform coverTransform(const Rect& a, const Rect& b) {
    const double scale = a.width() > 0 ? b.width() / a.width() : 1;
    // Scaled about the cover's centre, then moved onto the target's centre.
    return platform::AffineTransform::scale(scale, scale)
        .concat(platform::AffineTransform::translation(b.midX() - a.midX(), b.midY() - a.midY()));
}

namespace {

struct Flight {
    std::shared_ptr<View> view;
    Rect start, end;
};

// Copies of the carousel's visible covers, in the container's coordinates.
std::vector<Flight> coverCopies(FoldersViewController& folders, View& container, std::shared_ptr<View>& centred) {
    std::vector<Flight> flights;
    auto carousel = folders.carousel();
    if (!carousel) return flights;
    const auto middle = carousel->centredIndex();
    for (auto index : carousel->visibleIndexes()) {
        auto cover = carousel->coverViewAtIndex(index);
        if (!cover) continue;
        auto copy = View::make<FolderCoverView>();
        copy->setContent(cover->content());
        const Rect frame = cover->superview()->convertRectTo(cover->frame(), &container);
        copy->setFrame(frame);
        if (index == middle) centred = copy;
        else flights.push_back({copy, frame, offScreenFrame(frame, container.bounds(), carousel->isVertical())});
    }
    return flights;
}

class FolderOpenTransition : public platform::AnimatedTransitioning {
public:
    explicit FolderOpenTransition(bool opening) : opening_(opening) {}
    double transitionDuration(platform::TransitionContext*) override { return transition_durations::defaultDuration; }

    void animateTransition(platform::TransitionContext& context) override {
        auto container = context.containerView();
        auto fromView = context.viewForKey(platform::TransitionKey::From);
        auto toView = context.viewForKey(platform::TransitionKey::To);
        auto folders = std::dynamic_pointer_cast<FoldersViewController>(
            context.viewControllerForKey(opening_ ? platform::TransitionKey::From : platform::TransitionKey::To));
        const Rect bounds = container->bounds();
        toView->setFrame(context.finalFrameForViewController(
            context.viewControllerForKey(platform::TransitionKey::To).get()));
        if (opening_) container->addSubview(toView);
        else container->insertSubview(toView, 0);
        toView->layoutIfNeeded();

        std::shared_ptr<View> centred;
        auto flights = folders ? coverCopies(*folders, *container, centred) : std::vector<Flight>{};
        if (folders && folders->carousel()) folders->carousel()->setHidden(true);
        for (auto& flight : flights) {
            container->addSubview(flight.view);
            flight.view->setFrame(opening_ ? flight.start : flight.end);
        }
        // The cover grows onto the whole screen (a folder's header stands there).
        const Rect whole = bounds.insetBy(bounds.width() * 0.04, bounds.height() * 0.04);
        if (centred) {
            container->addSubview(centred);
            if (!opening_) centred->setTransform(coverTransform(centred->frame(), whole));
        }
        auto detail = opening_ ? toView : fromView;
        detail->setAlpha(opening_ ? 0 : 1);
        if (!opening_) container->bringSubviewToFront(detail);
        const bool opening = opening_;
        auto ctx = context.shared_from_this();
        View::animate(
            transitionDuration(&context),
            [=] {
                for (const auto& flight : flights) flight.view->setFrame(opening ? flight.end : flight.start);
                if (centred)
                    centred->setTransform(opening ? coverTransform(centred->frame(), whole)
                                                  : platform::AffineTransform::identity());
                detail->setAlpha(opening ? 1 : 0);
            },
            [=](bool) {
                for (const auto& flight : flights) flight.view->removeFromSuperview();
                if (centred) centred->removeFromSuperview();
                if (folders && folders->carousel()) folders->carousel()->setHidden(false);
                detail->setAlpha(1);
                const bool cancelled = ctx->transitionWasCancelled();
                if (cancelled) toView->removeFromSuperview();
                else fromView->removeFromSuperview();
                ctx->completeTransition(!cancelled);
            });
    }

private:
    bool opening_;
};

class FolderSettingsTransition : public platform::AnimatedTransitioning {
public:
    explicit FolderSettingsTransition(bool opening) : opening_(opening) {}
    double transitionDuration(platform::TransitionContext*) override { return transition_durations::defaultDuration; }

    void animateTransition(platform::TransitionContext& context) override {
        auto container = context.containerView();
        auto fromView = context.viewForKey(platform::TransitionKey::From);
        auto toView = context.viewForKey(platform::TransitionKey::To);
        auto folders = std::dynamic_pointer_cast<FoldersViewController>(
            context.viewControllerForKey(opening_ ? platform::TransitionKey::From : platform::TransitionKey::To));
        auto settings = std::dynamic_pointer_cast<FolderSettingsViewController>(
            context.viewControllerForKey(opening_ ? platform::TransitionKey::To : platform::TransitionKey::From));
        toView->setFrame(context.finalFrameForViewController(
            context.viewControllerForKey(platform::TransitionKey::To).get()));
        container->addSubview(toView);
        toView->layoutIfNeeded();
        std::shared_ptr<View> centred;
        if (folders) coverCopies(*folders, *container, centred);
        Rect preview;
        if (settings && settings->previewView())
            preview = settings->previewView()->superview()->convertRectTo(settings->previewView()->frame(), container.get());
        if (settings && settings->previewView()) settings->previewView()->setHidden(true);
        if (folders && folders->carousel()) folders->carousel()->setHidden(true);
        if (centred) {
            container->addSubview(centred);
            if (!opening_ && !preview.isEmpty()) centred->setTransform(coverTransform(centred->frame(), preview));
        }
        toView->setAlpha(0);
        const bool opening = opening_;
        auto ctx = context.shared_from_this();
        View::animate(
            transitionDuration(&context),
            [=] {
                toView->setAlpha(1);
                fromView->setAlpha(0);
                if (centred && !preview.isEmpty())
                    centred->setTransform(opening ? coverTransform(centred->frame(), preview)
                                                  : platform::AffineTransform::identity());
            },
            [=](bool) {
                if (centred) centred->removeFromSuperview();
                if (settings && settings->previewView()) settings->previewView()->setHidden(false);
                if (folders && folders->carousel()) folders->carousel()->setHidden(false);
                fromView->setAlpha(1);
                const bool cancelled = ctx->transitionWasCancelled();
                if (cancelled) toView->removeFromSuperview();
                else fromView->removeFromSuperview();
                ctx->completeTransition(!cancelled);
            });
    }

private:
    bool opening_;
};

}  // namespace

std::shared_ptr<LibraryTransitions> LibraryTransitions::shared() {
    static auto transitions = std::make_shared<LibraryTransitions>();
    return transitions;
}

void LibraryTransitions::willShowViewController(platform::NavigationController& navigation,
                                                const std::shared_ptr<platform::ViewController>& shown, bool) {
    // The carousel and the files screen bring their own bars.
    navigation.setNavigationBarHidden(std::dynamic_pointer_cast<FoldersViewController>(shown) ||
                                      std::dynamic_pointer_cast<FilesViewController>(shown));
}

std::shared_ptr<platform::AnimatedTransitioning> LibraryTransitions::animationControllerForOperation(
    platform::NavigationController&, platform::NavigationOperation operation,
    const std::shared_ptr<platform::ViewController>& from, const std::shared_ptr<platform::ViewController>& to) {
    const bool push = operation == platform::NavigationOperation::Push;
    auto carousel = std::dynamic_pointer_cast<FoldersViewController>(push ? from : to);
    if (!carousel) return nullptr;
    auto other = push ? to : from;
    if (std::dynamic_pointer_cast<FolderSettingsViewController>(other))
        return std::make_shared<FolderSettingsTransition>(push);
    return std::make_shared<FolderOpenTransition>(push);
}

}  // namespace lumigra::library
