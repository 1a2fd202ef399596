#include "library/screens/transitions/FilesScreenStandIns.h"

#include "library/screens/files/FilesViewController.h"

namespace lumigra::library {

FilesScreenStandIns FilesScreenStandIns::take(const FilesViewController& files, const std::vector<Path>& appearing,
                                              const platform::View& container) {
    FilesScreenStandIns standIns;
    standIns.tiles = FilesTileCopies::make(files, appearing, container);
    const auto& header = files.folderCover().view();
    if (header && !header->isHidden() && header->superview())
        standIns.header = header->convertRectTo(header->bounds(), &container);
    return standIns;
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
