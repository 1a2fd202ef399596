#pragma once

// The library's side of the way between the folders carousel and the community gallery:
// the carousel's covers offered to the gallery's transitions, and the sidebar's
// "Community" row, which pushes the gallery over the carousel of a wide library (and
// presents it on its own anywhere else).

#include "cloud/screens/CommunityFoldersTransitions.h"
#include "cloud/screens/CommunityGalleryEntry.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/RootSplitViewController.h"

#include <memory>

namespace lumigra {

class LibraryFoldersScreen : public cloud::CommunityFoldersScreen {
public:
    explicit LibraryFoldersScreen(std::shared_ptr<library::FoldersViewController> folders) : folders_(std::move(folders)) {}
    // The folders screen behind a screen, when it is the carousel.
    static std::shared_ptr<cloud::CommunityFoldersScreen> adapting(const std::shared_ptr<platform::ViewController>& screen);

    std::shared_ptr<platform::ViewController> viewController() const override { return folders_; }
    std::shared_ptr<platform::View> collectionView() const override { return folders_->carousel(); }
    std::shared_ptr<platform::View> mainFolderView() const override;
    std::vector<std::shared_ptr<platform::View>> otherFoldersViews() const override;

private:
    std::shared_ptr<library::FoldersViewController> folders_;
};

// Lets the library's stack animate to and from the gallery (and the gallery to an
// author's page), the library's own transitions serving every other screen.
void installCommunityTransitions(library::RootSplitViewController& library);
// The sidebar's "Community" row: over the carousel when the library is wide.
void openCommunityFromLibrary(library::RootSplitViewController* library, platform::ViewController& from);

}  // namespace lumigra
