#include "library/screens/transitions/FilesToFoldersTransition.h"

#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"

namespace lumigra::library {

using platform::TransitionKey;

namespace {

struct ClosingScreens {
    std::shared_ptr<FilesViewController> files;
    std::shared_ptr<FoldersViewController> folders;
    static ClosingScreens of(platform::TransitionContext& context) {
        return {std::dynamic_pointer_cast<FilesViewController>(context.viewControllerForKey(TransitionKey::From)),
                std::dynamic_pointer_cast<FoldersViewController>(context.viewControllerForKey(TransitionKey::To))};
    }
};

}  // namespace

PhasedTransition::Phase FilesToFoldersTransition::prepareTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    const auto screens = ClosingScreens::of(context);
    const auto folders = screens.folders;
    const auto files = screens.files;
    const auto savedBackground = container->backgroundColor();
    container->setBackgroundColor(fromView->backgroundColor());

    if (files) {
        standIns_ = FilesScreenStandIns::take(*files, {}, *container);
        FilesScreenStandIns::hideScreen(*files);
        // The header lands on this folder's cover.
        if (folders) folders->setFocusedURL(files->folderURL());
    }
    toView->setFrame(context.finalFrameForViewController(context.viewControllerForKey(TransitionKey::To).get()));
    container->insertSubview(toView, 0);
    toView->layoutIfNeeded();
    auto carousel = folders ? folders->carousel() : nullptr;
    if (carousel) carousel->layoutIfNeeded();
    if (folders) folders_.takeFolders(*folders, *container);
    if (carousel) carousel->setHidden(true);
    std::shared_ptr<platform::View> below = toView;
    for (const auto& title : folders_.folderTitles) {
        container->insertSubviewAbove(title, below);
        below = title;
    }

    const bool vertical = carousel && carousel->isVertical();
    const auto bounds = container->bounds();
    const platform::Rect cover = folders_.mainFolder ? folders_.mainFolder->frame()
                                                     : platform::Rect{bounds.midX(), bounds.midY(), 0, 0};
    geometry_.emplace(bounds, cover, standIns_.header.isEmpty() ? cover : standIns_.header, vertical);

    auto grid = files ? files->collectionView() : nullptr;
    auto folderTitles = folders_.folderTitles;
    std::weak_ptr<FilesViewController> weakFiles = files;
    return {[fromView] { fromView->setAlpha(0); },
            [=](bool completed) {
                container->setBackgroundColor(savedBackground);
                fromView->setAlpha(1);
                if (auto shown = weakFiles.lock()) FilesScreenStandIns::showScreen(*shown);
                AuxiliaryTransitionViews::finish(completed, fromView, toView, {carousel, grid}, {}, folderTitles);
            }};
}

PhasedTransition::Phase FilesToFoldersTransition::prepareItemsAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    std::vector<Flight> flights;
    for (std::size_t i = 0; i < standIns_.tiles.others.size(); ++i) {
        const auto& copy = standIns_.tiles.others[i];
        const auto tile = standIns_.tiles.otherFrames[i];
        container->addSubview(copy);
        copy->setFrame(tile);
        flights.push_back({copy, geometry_->gathered(tile)});
    }
    return flightsPhase(std::move(flights), false);
}

PhasedTransition::Phase FilesToFoldersTransition::prepareOtherFoldersAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    std::vector<Flight> flights;
    for (const auto& other : folders_.otherFolders) {
        container->addSubview(other);
        const auto place = other->frame();
        other->setFrame(geometry_->away(place));
        flights.push_back({other, place});
    }
    container->layoutIfNeeded();
    return flightsPhase(std::move(flights), false);
}

PhasedTransition::Phase FilesToFoldersTransition::prepareMainFolderAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto cover = folders_.mainFolder;
    if (!cover) return {};
    container->addSubview(cover);
    container->layoutIfNeeded();
    // It starts on the header and shrinks back into its place.
    cover->setTransform(geometry_->coverOnHeader());
    return {[cover] { cover->setTransform(platform::AffineTransform::identity()); },
            [cover](bool) { cover->removeFromSuperview(); }};
}

}  // namespace lumigra::library
