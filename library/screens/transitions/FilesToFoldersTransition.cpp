#include "library/screens/transitions/FilesToFoldersTransition.h"

#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/transitions/CarouselScreen.h"

namespace lumigra::library {

using platform::TransitionKey;

namespace {

// The covers closed into: the folders screen, or the change-folder screen on a narrow window.
struct ClosingScreens {
    std::shared_ptr<FilesViewController> files;
    CarouselScreen folders;
    static ClosingScreens of(platform::TransitionContext& context) {
        return {std::dynamic_pointer_cast<FilesViewController>(context.viewControllerForKey(TransitionKey::From)),
                CarouselScreen::of(context.viewControllerForKey(TransitionKey::To))};
    }
};

}  // namespace

PhasedTransition::Phase FilesToFoldersTransition::prepareTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    const auto screens = ClosingScreens::of(context);
    const auto& folders = screens.folders;
    const auto files = screens.files;
    // The container borrows the files screen's ground while that screen fades. The phase returned
    // below puts this saved colour back.
    const auto savedBackground = container->backgroundColor();
    container->setBackgroundColor(fromView->backgroundColor());

    if (files) {
        // No drawings are appearing when a folder closes, so the empty list puts all the tile
        // copies among the others, the group that prepareItemsAnimation flies.
        standIns_ = FilesScreenStandIns::take(*files, {}, *container);
        FilesScreenStandIns::hideScreen(*files);
        // The header lands on this folder's cover.
        folders.focus(files->folderURL());
    }
    toView->setFrame(context.finalFrameForViewController(context.viewControllerForKey(TransitionKey::To).get()));
    container->insertSubview(toView, 0);
    toView->layoutIfNeeded();
    auto carousel = folders.carousel();
    if (carousel) carousel->layoutIfNeeded();
    if (carousel) folders_.takeCarousel(*carousel, *container);
    // Hidden only after its covers have been taken, since the copies now stand in for it.
    if (carousel) carousel->setHidden(true);
    // Each title goes directly above the one before it, starting from the folders screen at the
    // bottom, so all of them stay beneath whatever else the container already holds.
    std::shared_ptr<platform::View> below = toView;
    for (const auto& title : folders_.folderTitles) {
        container->insertSubviewAbove(title, below);
        below = title;
    }

    return measureAndFade(context, carousel, files, savedBackground);
}

}  // namespace lumigra::library
