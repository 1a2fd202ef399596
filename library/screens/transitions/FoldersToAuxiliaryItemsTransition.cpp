/*
 * Builds the starting picture and the moving parts for opening a learning page from the folder
 * carousel. prepareTransition hides the carousel and the page's folder picture and items, and
 * fills views_ with the copies that stand in for them. The other three methods read views_ and
 * return the motion of the items, the side covers and the centred cover, so they depend on
 * prepareTransition having run first. Frames are compared in the container's coordinates, which is
 * why the copies are added to the container before they move.
 */
#include "library/screens/transitions/FoldersToAuxiliaryItemsTransition.h"

#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/ImageView.h"

namespace lumigra::library {

using platform::TransitionKey;
using platform::View;

PhasedTransition::Phase FoldersToAuxiliaryItemsTransition::prepareTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    auto folders = std::dynamic_pointer_cast<FoldersViewController>(context.viewControllerForKey(TransitionKey::From));
    auto page = std::dynamic_pointer_cast<AuxiliaryItemsViewController>(context.viewControllerForKey(TransitionKey::To));
    const auto savedBackground = container->backgroundColor();
    container->setBackgroundColor(fromView->backgroundColor());

    // The covers are copied before the carousel is hidden, so the copies are taken from what is on
    // show.
    if (folders) views_.takeFolders(*folders, *container);
    auto carousel = folders ? folders->carousel() : nullptr;
    if (carousel) carousel->setHidden(true);
    for (const auto& title : views_.folderTitles) container->addSubview(title);

    toView->setFrame(context.finalFrameForViewController(page.get()));
    container->addSubview(toView);
    // takePage reads the page's views next, so they must already stand where the final frame puts
    // them; those places become the ends of the flights.
    toView->layoutIfNeeded();
    if (page) views_.takePage(*page, *container);
    auto folderImage = page ? page->folderImageView() : nullptr;
    auto items = page ? page->collectionView() : nullptr;
    if (folderImage) folderImage->setHidden(true);
    if (items) items->setHidden(true);
    toView->setAlpha(0);
    for (const auto& title : views_.pageTitles) {
        title->setAlpha(0);
        container->addSubview(title);
    }

    // Held by value, so the closures do not reach back into views_. The two lists run in parallel:
    // title i fades from 0 to the alpha at index i, which need not be 1.
    auto pageTitles = views_.pageTitles;
    auto alphas = views_.pageTitleAlphas;
    auto folderTitles = views_.folderTitles;
    return {[toView, pageTitles, alphas] {
                toView->setAlpha(1);
                for (std::size_t i = 0; i < pageTitles.size(); ++i) pageTitles[i]->setAlpha(alphas[i]);
            },
            [=](bool completed) {
                // Runs for a cancelled transition as well, so the borrowed background and the
                // page's alpha are put back either way.
                container->setBackgroundColor(savedBackground);
                toView->setAlpha(1);
                AuxiliaryTransitionViews::finish(completed, fromView, toView, {carousel, folderImage, items},
                                                 pageTitles, folderTitles);
            }};
}

// Without a copy of the centred cover, the container's bounds serve as the place the items spread
// from.
PhasedTransition::Phase FoldersToAuxiliaryItemsTransition::prepareItemsAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    // The cover's place, as the folders screen framed it.
    const platform::Rect cover = views_.mainFolder ? views_.mainFolder->frame() : container->bounds();
    std::vector<Flight> flights;
    // The first item ends on top.
    for (auto it = views_.pageItems.rbegin(); it != views_.pageItems.rend(); ++it) {
        container->addSubview(*it);
        // Read before the next statement replaces it with the collapsed frame; otherwise the item
        // would have nowhere to fly.
        const auto end = (*it)->frame();
        (*it)->setFrame(collapsedItemRect(end.size, cover, container->bounds()));
        flights.push_back({*it, end});
    }
    return flightsPhase(std::move(flights), true);
}

PhasedTransition::Phase FoldersToAuxiliaryItemsTransition::prepareOtherFoldersAnimation(
    platform::TransitionContext& context) {
    auto container = context.containerView();
    auto folders = std::dynamic_pointer_cast<FoldersViewController>(context.viewControllerForKey(TransitionKey::From));
    // A missing folders screen or carousel counts as horizontal.
    const bool vertical = folders && folders->carousel() && folders->carousel()->isVertical();
    std::vector<Flight> flights;
    for (const auto& other : views_.otherFolders) {
        container->addSubview(other);
        flights.push_back({other, offScreenFrame(other->frame(), container->bounds(), vertical)});
    }
    container->layoutIfNeeded();
    return flightsPhase(std::move(flights), false);
}

PhasedTransition::Phase FoldersToAuxiliaryItemsTransition::prepareMainFolderAnimation(
    platform::TransitionContext& context) {
    auto container = context.containerView();
    auto cover = views_.mainFolder;
    // With no centred cover there is nothing to fly, and an empty phase is returned.
    if (!cover) return {};
    container->addSubview(cover);
    container->layoutIfNeeded();
    // Measured while the copy is still untransformed. The scale comes from the widths: a cover 300
    // wide landing on a picture 60 wide shrinks to 0.2.
    const auto transform = coverTransform(cover->frame(), views_.folderImage);
    return {[cover, transform] { cover->setTransform(transform); }, [cover](bool) { cover->removeFromSuperview(); }};
}

}  // namespace lumigra::library
