/*
 * Connects a collection view to a stock of cells and bars and to the source that stock carries.
 * The grid asks the source for the count and picture files as it needs them, so a change in the
 * data needs no new grid.
 */
#include "cloud/screens/CommunityGrid.h"

#include "cloud/screens/CommunityButtonsBar.h"
#include "cloud/screens/CommunityCellStock.h"
#include "cloud/screens/CommunityFileCell.h"

namespace lumigra::cloud {

using namespace platform;

std::shared_ptr<CollectionView> makeCommunityGrid(std::shared_ptr<CollectionViewLayout> layout,
                                                  const std::shared_ptr<CommunityCellStock>& stock) {
    auto grid = CollectionView::create(Rect(), std::move(layout));
    grid->setBackgroundColor(ViewColor::clear());
    // The closures share ownership of the stock, which keeps it alive as long as the grid can ask
    // for cells.
    grid->registerCell(CommunityFileCell::kReuseIdentifier, [stock] { return stock->takeCell(); });
    grid->registerSupplementaryView(stock->buttonsKind(), CommunityButtonsBar::kReuseIdentifier, [stock] { return stock->takeBar(); });
    const CommunityGridSource& source = stock->source();
    grid->numberOfSectionsProvider = [](CollectionView&) { return 1L; };
    grid->numberOfItemsProvider = [count = source.count](CollectionView&, long) { return long(count()); };
    grid->cellProvider = [source](CollectionView& view, IndexPath path) -> std::shared_ptr<CollectionViewCell> {
        auto cell = std::static_pointer_cast<CommunityFileCell>(view.dequeueReusableCell(CommunityFileCell::kReuseIdentifier, path));
        // A path past the current count still gets a cell, but the source is not asked for a
        // picture: with 5 drawings, item 5 is skipped.
        if (std::size_t(path.item) < source.count())
            cell->showPicture(source.pictureFile(std::size_t(path.item)), view.traitCollection().displayScale);
        return cell;
    };
    stock->attach(grid);
    return grid;
}

void refreshCommunityCell(CollectionView& grid, std::size_t index, const std::string& pictureFile) {
    if (auto cell = std::dynamic_pointer_cast<CommunityFileCell>(grid.cellForItem({0, long(index)})))
        cell->showPicture(pictureFile, grid.traitCollection().displayScale);
}

}  // namespace lumigra::cloud
