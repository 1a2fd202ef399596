#include "library/screens/transitions/AuxiliaryItemsToFoldersTransition.h"

#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/ImageView.h"

namespace lumigra::library {

using platform::TransitionKey;
using platform::View;

PhasedTransition::Phase AuxiliaryItemsToFoldersTransition::prepareTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    auto page = std::dynamic_pointer_cast<AuxiliaryItemsViewController>(context.viewControllerForKey(TransitionKey::From));
    auto folders = std::dynamic_pointer_cast<FoldersViewController>(context.viewControllerForKey(TransitionKey::To));
    // The container wears the page's colour during the fade; the completion puts this one back.
    const auto savedBackground = container->backgroundColor();
    container->setBackgroundColor(fromView->backgroundColor());

    // Pictures come first, hiding after. Without a page the lists stay empty and the null views
    // are skipped.
    if (page) views_.takePage(*page, *container);
    auto folderImage = page ? page->folderImageView() : nullptr;
    auto items = page ? page->collectionView() : nullptr;
    if (folderImage) folderImage->setHidden(true);
    if (items) items->setHidden(true);
    for (const auto& title : views_.pageTitles) container->addSubview(title);

    // The carousel under the page, as it was left.
    toView->setFrame(container->bounds());
    // Index 0 puts the carousel's screen beneath the page, and the layout gives takeFolders the
    // final cover places to copy.
    container->insertSubview(toView, 0);
    toView->layoutIfNeeded();
    if (folders) views_.takeFolders(*folders, *container);
    auto carousel = folders ? folders->carousel() : nullptr;
    if (carousel) carousel->setHidden(true);
    // Title pictures go between the two screens: with two of them the order is folders 0, titles 1
    // and 2, page 3, so the fading page uncovers them.
    for (std::size_t i = 0; i < views_.folderTitles.size(); ++i) container->insertSubview(views_.folderTitles[i], 1 + i);

    // Local copies let the closures own the pictures without reaching through views_.
    auto pageTitles = views_.pageTitles;
    auto folderTitles = views_.folderTitles;
    return {[fromView, pageTitles] {
                fromView->setAlpha(0);
                for (const auto& title : pageTitles) title->setAlpha(0);
            },
            [=](bool completed) {
                container->setBackgroundColor(savedBackground);
                // Full alpha returns either way, so a cancelled transition leaves the page
                // visible.
                fromView->setAlpha(1);
                AuxiliaryTransitionViews::finish(completed, fromView, toView, {items, folderImage, carousel},
                                                 pageTitles, folderTitles);
            }};
}

PhasedTransition::Phase AuxiliaryItemsToFoldersTransition::prepareItemsAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    // With no centred cover the items shrink towards a place worked out from the whole container.
    const platform::Rect cover = views_.mainFolder ? views_.mainFolder->frame() : container->bounds();
    std::vector<Flight> flights;
    // Added last to first, so the first item lies on top: A, B, C go in as C, B, A.
    for (auto it = views_.pageItems.rbegin(); it != views_.pageItems.rend(); ++it) {
        container->addSubview(*it);
        flights.push_back({*it, collapsedItemRect((*it)->frame().size, cover, container->bounds())});
    }
    return flightsPhase(std::move(flights), true);
}

PhasedTransition::Phase AuxiliaryItemsToFoldersTransition::prepareOtherFoldersAnimation(
    platform::TransitionContext& context) {
    auto container = context.containerView();
    auto folders = std::dynamic_pointer_cast<FoldersViewController>(context.viewControllerForKey(TransitionKey::To));
    const bool vertical = folders && folders->carousel() && folders->carousel()->isVertical();
    std::vector<Flight> flights;
    for (const auto& other : views_.otherFolders) {
        container->addSubview(other);
        // The resting frame has to be read before the copy is moved off screen, as it is where the
        // flight ends.
        const auto end = other->frame();
        other->setFrame(offScreenFrame(end, container->bounds(), vertical));
        flights.push_back({other, end});
    }
    return flightsPhase(std::move(flights), false);
}

PhasedTransition::Phase AuxiliaryItemsToFoldersTransition::prepareMainFolderAnimation(
    platform::TransitionContext& context) {
    auto container = context.containerView();
    auto cover = views_.mainFolder;
    if (!cover) return {};
    container->addSubview(cover);
    // The copy keeps its final frame and only the transform changes, so animating to identity
    // brings it exactly home.
    container->layoutIfNeeded();
    // It starts straight on the page's folder picture and comes back to its place.
    cover->setTransform(coverTransform(cover->frame(), views_.folderImage));
    return {[cover] { cover->setTransform(platform::AffineTransform::identity()); },
            [cover](bool) { cover->removeFromSuperview(); }};
}

}  // namespace lumigra::library
