/*
 * Gives the gallery's transitions copies of the carousel's covers and decides how the gallery is
 * opened from the library. The delegate installed on the library's stack is given `adapting` to
 * recognise the folders screen, whose covers are then copied from the carousel as it stands at
 * that moment. Opening over a wide library first puts the folders screen on top of that stack, so
 * the covers are there to animate.
 */
#include "main/CommunityFolders.h"

#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/view/navigation/NavigationController.h"

namespace lumigra {

using platform::View;

namespace {

// A cover of the carousel drawn again, framed in window coordinates.
std::shared_ptr<View> copyOfCover(const library::FolderCoverView& cover) {
    auto copy = cover.copy();
    // The conversion goes through the superview, so callers check that the cover has one before
    // asking for a copy.
    copy->setFrame(cover.superview()->convertRectTo(cover.frame(), nullptr));
    return copy;
}

}  // namespace

std::shared_ptr<cloud::CommunityFoldersScreen> LibraryFoldersScreen::adapting(const std::shared_ptr<platform::ViewController>& screen) {
    auto folders = std::dynamic_pointer_cast<library::FoldersViewController>(screen);
    return folders ? std::make_shared<LibraryFoldersScreen>(folders) : nullptr;
}

std::shared_ptr<View> LibraryFoldersScreen::mainFolderView() const {
    auto carousel = folders_->carousel();
    if (!carousel || carousel->count() == 0) return nullptr;
    auto cover = carousel->coverViewAtIndex(carousel->centredIndex());
    return cover && cover->superview() ? copyOfCover(*cover) : nullptr;
}

std::vector<std::shared_ptr<View>> LibraryFoldersScreen::otherFoldersViews() const {
    std::vector<std::shared_ptr<View>> views;
    auto carousel = folders_->carousel();
    if (!carousel) return views;
    const auto centred = carousel->centredIndex();
    for (auto index : carousel->visibleIndexes()) {
        if (index == centred) continue;
        // A visible index without a cover in place is left out, so the result can be shorter than
        // the visible indexes.
        if (auto cover = carousel->coverViewAtIndex(index); cover && cover->superview()) views.push_back(copyOfCover(*cover));
    }
    return views;
}

void installCommunityTransitions(library::RootSplitViewController& library) {
    // The stack holds its delegate weakly: one for the program's life.
    static const auto transitions = std::make_shared<cloud::CommunityNavigationDelegate>(
        library::LibraryTransitions::shared(), &LibraryFoldersScreen::adapting);
    library.navigation()->delegate = transitions;
}

void openCommunityFromLibrary(library::RootSplitViewController* library, platform::ViewController& from) {
    // With no library, a collapsed one or no stack, the gallery is presented from the calling
    // screen instead.
    if (!library || library->isCollapsed() || !library->navigation()) return (void)cloud::presentCommunityGallery(from);
    auto navigation = library->navigation();
    // A second request during a transition, or with the gallery already on top, does nothing, so
    // it is not pushed twice.
    if (navigation->isTransitioning() || std::dynamic_pointer_cast<cloud::CommunityViewController>(navigation->topViewController()))
        return;
    // The gallery comes out of the carousel, whichever folder was open.
    if (navigation->topViewController() != library->folders()) navigation->setViewControllers({library->folders()}, false);
    cloud::presentCommunityGallery(*navigation);
}

}  // namespace lumigra
