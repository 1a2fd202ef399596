#include "library/screens/transitions/FoldersToFilesTransition.h"

#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/transitions/CarouselScreen.h"
#include "library/screens/transitions/FilesScreenStandIns.h"
#include "ui/screens/transitions/TransitionDurations.h"

namespace lumigra::library {

using platform::TransitionKey;

namespace {

// The covers opened from: the folders screen, or the change-folder screen on a narrow window.
struct OpeningScreens {
    CarouselScreen folders;
    std::shared_ptr<FilesViewController> files;
    // files is null when the destination is not a files screen, and the callers check for that.
    static OpeningScreens of(platform::TransitionContext& context) {
        return {CarouselScreen::of(context.viewControllerForKey(TransitionKey::From)),
                std::dynamic_pointer_cast<FilesViewController>(context.viewControllerForKey(TransitionKey::To))};
    }
};

}  // namespace

// Depends on when it is asked: until prepareLateItemsAnimation has found added drawings, the
// second term is 0.
double FoldersToFilesTransition::transitionDuration(platform::TransitionContext*) {
    return transition_durations::defaultDuration + appearingDuration_;
}

PhasedTransition::Phase FoldersToFilesTransition::prepareTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    const auto screens = OpeningScreens::of(context);
    const auto files = screens.files;
    const auto savedBackground = container->backgroundColor();
    container->setBackgroundColor(fromView->backgroundColor());

    auto carousel = screens.folders.carousel();
    if (carousel) folders_.takeCarousel(*carousel, *container);
    if (carousel) carousel->setHidden(true);
    for (const auto& title : folders_.folderTitles) container->addSubview(title);

    toView->setFrame(context.finalFrameForViewController(context.viewControllerForKey(TransitionKey::To).get()));
    container->addSubview(toView);
    toView->setAlpha(0);
    toView->layoutIfNeeded();
    std::vector<Path> appearing;
    // A copy: the screen keeps its own list until the late phase clears it.
    if (files && files->appearingFilesURLs()) appearing = *files->appearingFilesURLs();
    if (files && !appearing.empty()) {
        // The grid shows the first of the drawings just added.
        files->scrollToFile(appearing.front());
        toView->layoutIfNeeded();
    }
    if (files) {
        standIns_ = FilesScreenStandIns::take(*files, appearing, *container);
        FilesScreenStandIns::hideScreen(*files);
    }
    return measureAndFade(context, carousel, files, savedBackground);
}

PhasedTransition::LatePhase FoldersToFilesTransition::prepareLateItemsAnimation(platform::TransitionContext& context) {
    auto files = OpeningScreens::of(context).files;
    if (!files || !files->appearingFilesURLs()) return {};
    // Shown once: the screen lets go of them now.
    files->setAppearingFilesURLs(std::nullopt);
    appearingDuration_ = transition_durations::defaultDuration;
    auto container = context.containerView();
    std::vector<Flight> flights;
    // moving and movingFrames are parallel lists: the copy at i ends in the frame at i.
    for (std::size_t i = 0; i < standIns_.tiles.moving.size(); ++i) {
        const auto& copy = standIns_.tiles.moving[i];
        const auto tile = standIns_.tiles.movingFrames[i];
        container->addSubview(copy);
        copy->setFrame(geometry_->appearingStart(tile));
        flights.push_back({copy, tile});
    }
    const double opening = transition_durations::defaultDuration;
    // The second value is the share of the whole time at which this phase starts. With 0.25 s for
    // each half it is 0.25 / 0.5 = 0.5. appearingDuration_ must be set before this line, or the
    // share would come out as 1.
    return {flightsPhase(std::move(flights), false), opening / (opening + appearingDuration_)};
}

}  // namespace lumigra::library
