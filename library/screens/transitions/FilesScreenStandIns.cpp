/*
 * Captures the parts of a laid-out files screen that a transition needs, then switches the real
 * grid and header cover off and on around it. Taking only reads the screen and adds nothing to the
 * container. The caller adds the tile copies and the supplementary pictures itself and removes
 * them again at the end.
 */
#include "library/screens/transitions/FilesScreenStandIns.h"

#include "library/screens/files/FilesViewController.h"
#include "library/screens/transitions/FolderFlip.h"
#include "platform/view/controls/ImageView.h"

namespace lumigra::library {

FilesScreenStandIns FilesScreenStandIns::take(const FilesViewController& files, const std::vector<Path>& appearing,
                                              platform::View& container) {
    FilesScreenStandIns standIns;
    standIns.tiles = FilesTileCopies::make(files, appearing, container);
    // A view that is hidden, fully transparent or in no window gets no picture, since it would
    // otherwise appear out of nowhere in the container.
    if (const auto& grid = files.collectionView())
        for (const auto& view : grid->visibleSupplementaryViews())
            if (!view->isHidden() && view->alpha() > 0 && view->window())
                standIns.supplementary.push_back(FolderFlip::snapshotOf(*view, container));
    // When this fails, the rectangle keeps its default, and measureAndFade tests it with isEmpty
    // to choose another end for the cover's move.
    const auto& header = files.folderCover().view();
    if (header && !header->isHidden() && header->superview())
        standIns.header = header->convertRectTo(header->bounds(), &container);
    return standIns;
}

void FilesScreenStandIns::addSupplementary(platform::View& container, double alpha) const {
    for (const auto& picture : supplementary) {
        picture->setAlpha(alpha);
        container.addSubview(picture);
    }
}

void FilesScreenStandIns::removeSupplementary() const {
    for (const auto& picture : supplementary) picture->removeFromSuperview();
}

void FilesScreenStandIns::hideScreen(FilesViewController& files) {
    if (const auto& grid = files.collectionView()) grid->setHidden(true);
    files.folderCover().view()->setAlpha(0);
}

void FilesScreenStandIns::showScreen(FilesViewController& files) {
    if (const auto& grid = files.collectionView()) grid->setHidden(false);
    files.folderCover().view()->setAlpha(1);
}

}  // namespace lumigra::library
