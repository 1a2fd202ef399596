#include "library/screens/transitions/AuxiliaryTransitionViews.h"

#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/transitions/FolderFlip.h"
#include "platform/view/controls/ImageView.h"

namespace lumigra::library {

void AuxiliaryTransitionViews::takeFolders(FoldersViewController& folders, platform::View& container) {
    if (auto carousel = folders.carousel()) takeCarousel(*carousel, container);
}

// Titles faded out completely get no picture. Titles are appended while the covers are replaced,
// so a second call on the same struct would double the titles.
void AuxiliaryTransitionViews::takeCarousel(FolderCarouselView& carousel, platform::View& container) {
    for (auto index : carousel.visibleIndexes())
        if (auto title = carousel.titleViewAtIndex(index); title && title->titlesAlpha() > 0)
            folderTitles.push_back(FolderFlip::snapshotOf(*title, container));
    auto copies = FolderFlip::coverCopies(carousel, container);
    mainFolder = copies.centred;
    otherFolders = copies.others;
}

void AuxiliaryTransitionViews::takePage(AuxiliaryItemsViewController& page, platform::View& container) {
    for (const auto& item : page.itemsViews()) pageItems.push_back(FolderFlip::snapshotOf(*item, container));
    for (const auto& title : page.supplementaryViews()) {
        auto picture = FolderFlip::snapshotOf(*title, container);
        // pageTitles and pageTitleAlphas grow together: entry i of one belongs to entry i of the
        // other.
        pageTitles.push_back(picture);
        pageTitleAlphas.push_back(title->alpha());
    }
    const auto& image = page.folderImageView();
    // The picture's own bounds are converted, giving its place in the container however deeply it
    // is nested.
    folderImage = image->convertRectTo(image->bounds(), &container);
}

void AuxiliaryTransitionViews::removeAll(const std::vector<std::shared_ptr<platform::View>>& views) {
    for (const auto& view : views) view->removeFromSuperview();
}

void AuxiliaryTransitionViews::finish(bool completed, const std::shared_ptr<platform::View>& leaving,
                                      const std::shared_ptr<platform::View>& arriving,
                                      std::initializer_list<std::shared_ptr<platform::View>> hidden,
                                      const std::vector<std::shared_ptr<platform::View>>& pageTitles,
                                      const std::vector<std::shared_ptr<platform::View>>& folderTitles) {
    if (completed) leaving->removeFromSuperview();
    else arriving->removeFromSuperview();
    // Entries may be null, so callers can pass views that a screen did not have.
    for (const auto& view : hidden)
        if (view) view->setHidden(false);
    removeAll(pageTitles);
    removeAll(folderTitles);
}

}  // namespace lumigra::library
