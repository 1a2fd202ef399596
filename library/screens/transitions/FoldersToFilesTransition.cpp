#include "library/screens/transitions/FoldersToFilesTransition.h"

#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/transitions/FilesScreenStandIns.h"
#include "ui/screens/transitions/TransitionDurations.h"

namespace lumigra::library {

using platform::TransitionKey;

namespace {

struct OpeningScreens {
    std::shared_ptr<FoldersViewController> folders;
    std::shared_ptr<FilesViewController> files;
    static OpeningScreens of(platform::TransitionContext& context) {
        return {std::dynamic_pointer_cast<FoldersViewController>(context.viewControllerForKey(TransitionKey::From)),
                std::dynamic_pointer_cast<FilesViewController>(context.viewControllerForKey(TransitionKey::To))};
    }
};

}  // namespace

double FoldersToFilesTransition::transitionDuration(platform::TransitionContext*) {
    return transition_durations::defaultDuration + appearingDuration_;
}

PhasedTransition::Phase FoldersToFilesTransition::prepareTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    const auto screens = OpeningScreens::of(context);
    const auto folders = screens.folders;
    const auto files = screens.files;
    const auto savedBackground = container->backgroundColor();
    container->setBackgroundColor(fromView->backgroundColor());

    auto carousel = folders ? folders->carousel() : nullptr;
    if (folders) folders_.takeFolders(*folders, *container);
    if (carousel) carousel->setHidden(true);
    for (const auto& title : folders_.folderTitles) container->addSubview(title);

    toView->setFrame(context.finalFrameForViewController(context.viewControllerForKey(TransitionKey::To).get()));
    container->addSubview(toView);
    toView->setAlpha(0);
    toView->layoutIfNeeded();
    std::vector<Path> appearing;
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
    const bool vertical = carousel && carousel->isVertical();
    const auto bounds = container->bounds();
    const platform::Rect cover = folders_.mainFolder ? folders_.mainFolder->frame()
                                                     : platform::Rect{bounds.midX(), bounds.midY(), 0, 0};
    geometry_.emplace(bounds, cover, standIns_.header.isEmpty() ? cover : standIns_.header, vertical);

    auto grid = files ? files->collectionView() : nullptr;
    auto folderTitles = folders_.folderTitles;
    std::weak_ptr<FilesViewController> weakFiles = files;
    return {[toView] { toView->setAlpha(1); },
            [=](bool completed) {
                container->setBackgroundColor(savedBackground);
                toView->setAlpha(1);
                if (auto shown = weakFiles.lock()) FilesScreenStandIns::showScreen(*shown);
                AuxiliaryTransitionViews::finish(completed, fromView, toView, {carousel, grid}, {}, folderTitles);
            }};
}

PhasedTransition::Phase FoldersToFilesTransition::prepareItemsAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    std::vector<Flight> flights;
    for (std::size_t i = 0; i < standIns_.tiles.others.size(); ++i) {
        const auto& copy = standIns_.tiles.others[i];
        const auto tile = standIns_.tiles.otherFrames[i];
        container->addSubview(copy);
        copy->setFrame(geometry_->gathered(tile));
        flights.push_back({copy, tile});
    }
    return flightsPhase(std::move(flights), false);
}

PhasedTransition::LatePhase FoldersToFilesTransition::prepareLateItemsAnimation(platform::TransitionContext& context) {
    auto files = OpeningScreens::of(context).files;
    if (!files || !files->appearingFilesURLs()) return {};
    // Shown once: the screen lets go of them now.
    files->setAppearingFilesURLs(std::nullopt);
    appearingDuration_ = transition_durations::defaultDuration;
    auto container = context.containerView();
    std::vector<Flight> flights;
    for (std::size_t i = 0; i < standIns_.tiles.moving.size(); ++i) {
        const auto& copy = standIns_.tiles.moving[i];
        const auto tile = standIns_.tiles.movingFrames[i];
        container->addSubview(copy);
        copy->setFrame(geometry_->appearingStart(tile));
        flights.push_back({copy, tile});
    }
    const double opening = transition_durations::defaultDuration;
    return {flightsPhase(std::move(flights), false), opening / (opening + appearingDuration_)};
}

PhasedTransition::Phase FoldersToFilesTransition::prepareOtherFoldersAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    std::vector<Flight> flights;
    for (const auto& other : folders_.otherFolders) {
        container->addSubview(other);
        flights.push_back({other, geometry_->away(other->frame())});
    }
    container->layoutIfNeeded();
    return flightsPhase(std::move(flights), false);
}

PhasedTransition::Phase FoldersToFilesTransition::prepareMainFolderAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto cover = folders_.mainFolder;
    if (!cover) return {};
    container->addSubview(cover);
    container->layoutIfNeeded();
    const auto transform = geometry_->coverOnHeader();
    return {[cover, transform] { cover->setTransform(transform); }, [cover](bool) { cover->removeFromSuperview(); }};
}

}  // namespace lumigra::library
