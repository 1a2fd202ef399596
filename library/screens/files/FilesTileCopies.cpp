/*
 * Makes free-standing image views that look like the grid's tiles and sit at the same place in the
 * window. The opened drawing's copy is built from its picture, while the other tiles are rendered
 * from their cells as they look at that moment. Nothing here adds the copies to a view or removes
 * them, so the caller does both.
 */
#include "library/screens/files/FilesTileCopies.h"

#include "library/screens/files/FileCell.h"
#include "library/screens/files/FileCreatorCell.h"
#include "library/screens/files/FilesViewController.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/render/ViewRenderer.h"

namespace lumigra::library {

using platform::View;

namespace {

// The cell the opened drawing's copy comes from: its own tile, else the new-drawing tile.
std::shared_ptr<platform::CollectionViewCell> selectedCell(const FilesViewController& files) {
    std::shared_ptr<platform::CollectionViewCell> cell;
    if (const auto& opened = files.lastOpenedURL()) cell = files.cellForFile(*opened);
    // The first item counts as the new-drawing tile only while the grid has one; otherwise it is
    // an ordinary drawing and must not be taken.
    if (!cell && files.hasNewDrawingTile() && files.collectionView()) cell = files.collectionView()->cellForItem({0, 0});
    return cell;
}

}  // namespace

std::shared_ptr<platform::ImageView> selectedFileView(const FilesViewController& files,
                                                      const platform::ViewImage& picture) {
    const auto& opened = files.lastOpenedURL();
    auto frame = files.tileFrameInWindow(opened);
    if (!frame) return nullptr;
    // A null `picture` means the caller has nothing newer, so the tile's own drawing image is
    // used.
    auto image = picture.isNull() ? files.drawingImage(opened) : picture;
    auto view = View::make<platform::ImageView>();
    view->setImage(image);
    view->contentMode = platform::ContentMode::ScaleToFill;
    // Paper until the picture is there (a new drawing's tile has none yet).
    view->setBackgroundColor(platform::ViewColor::white());
    view->layer()->setCornerRadius(kTileCopyCornerRadius);
    view->layer()->setShadowColor(platform::ViewColor::black());
    view->layer()->setShadowOpacity(kTileCopyShadowOpacity);
    view->layer()->setShadowRadius(6);
    view->setFrame(*frame);
    return view;
}

std::vector<std::shared_ptr<View>> otherFilesViews(const FilesViewController& files) {
    std::vector<std::shared_ptr<View>> copies;
    if (!files.collectionView()) return copies;
    const auto selected = selectedCell(files);
    const auto& grid = files.collectionView();
    for (const auto& cell : grid->visibleCells()) {
        // The selected cell is left out because selectedFileView makes its copy, and a second one
        // would stay behind while that one moves. With no selected cell the comparison matches
        // nothing and each visible cell is considered.
        if (cell == selected || cell->isHidden()) continue;
        // A null target view means window coordinates, the same space the grid's bounds are
        // converted to for the test below.
        const auto frame = cell->convertRectTo(cell->bounds(), nullptr);
        // Cells laid out but out of the grid's sight stay out of the move.
        if (!frame.intersects(grid->convertRectTo(grid->bounds(), nullptr))) continue;
        auto copy = View::make<platform::ImageView>();
        copy->setImage({platform::ViewRenderer::renderToImage(*cell, 2), 2});
        copy->contentMode = platform::ContentMode::ScaleToFill;
        copy->setFrame(frame);
        copies.push_back(copy);
    }
    return copies;
}

}  // namespace lumigra::library
