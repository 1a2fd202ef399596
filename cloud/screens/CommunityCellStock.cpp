/*
 * Keeps one stack of ready cells and one of ready button bars, refilled by a repeating timer on
 * the main run loop. Attaching a grid or taking a view starts the timer if it isn't running; each
 * tick has prepareOne make at most one view for the drawings pathsAhead finds, and the timer ends
 * once there is nothing to make. The timer holds the stock weakly and the stock holds the grid
 * weakly, so neither is kept alive by this work.
 */
#include "cloud/screens/CommunityCellStock.h"

#include "cloud/screens/CommunityButtonsBar.h"
#include "cloud/screens/CommunityFileCell.h"
#include "platform/view/render/ViewRenderer.h"

#include <set>

namespace lumigra::cloud {

using namespace platform;

std::shared_ptr<CommunityCellStock> CommunityCellStock::make(std::string buttonsKind, CommunityGridSource source) {
    // The constructor is private, so make_shared can't reach it. The stock must live in a
    // shared_ptr because scheduleRefill relies on weak_from_this.
    return std::shared_ptr<CommunityCellStock>(new CommunityCellStock(std::move(buttonsKind), std::move(source)));
}

CommunityCellStock::CommunityCellStock(std::string buttonsKind, CommunityGridSource source)
    : buttonsKind_(std::move(buttonsKind)), source_(std::move(source)) {}

CommunityCellStock::~CommunityCellStock() {
    if (refill_) refill_->invalidate();
}

void CommunityCellStock::attach(const std::shared_ptr<CollectionView>& grid) {
    grid_ = grid;
    scheduleRefill();
}

std::shared_ptr<CommunityFileCell> CommunityCellStock::takeCell() {
    scheduleRefill();
    if (cells_.empty()) {
        ++madeOnDemand_;
        return View::make<CommunityFileCell>();
    }
    // The last one made goes out first, so a cell may have been warmed for another drawing than
    // the one it will show.
    auto cell = cells_.back();
    cells_.pop_back();
    return cell;
}

std::shared_ptr<CommunityButtonsBar> CommunityCellStock::takeBar() {
    scheduleRefill();
    if (bars_.empty()) return View::make<CommunityButtonsBar>();
    auto bar = bars_.back();
    bars_.pop_back();
    return bar;
}

void CommunityCellStock::scheduleRefill() {
    // At most one timer runs at a time; one that has ended is replaced.
    if (refill_ && refill_->isValid()) return;
    std::weak_ptr<CommunityCellStock> weak = weak_from_this();
    refill_ = RunLoop::main().scheduleTimer(kInterval, true, [weak](Timer& timer) {
        auto self = weak.lock();
        if (!self || !self->prepareOne()) timer.invalidate();
    });
}

std::vector<IndexPath> CommunityCellStock::pathsAhead(CollectionView& grid) const {
    const auto& layout = grid.collectionViewLayout();
    if (!layout) return {};
    // Half a screen past the edge the grid scrolls towards (sideways when its content is
    // wider than it, down otherwise).
    const Rect b = grid.bounds();
    const bool sideways = grid.contentSize().width > b.size.width + 1;
    // For example, a grid 1000 wide scrolled to x 2000 looks at 3000 to 3500.
    const Rect band = sideways ? Rect(b.origin.x + b.size.width, b.origin.y, b.size.width / 2, b.size.height)
                               : Rect(b.origin.x, b.origin.y + b.size.height, b.size.width, b.size.height / 2);
    // Items at or past the source's count are left out, since prepareOne asks the source for each
    // item's picture file. The set puts the paths in order, which lets prepareOne pick them by
    // index.
    const long count = long(source_.count());
    std::set<IndexPath> paths;
    for (const auto& attributes : layout->layoutAttributesForElementsInRect(band))
        if (attributes->category == CollectionViewLayoutAttributes::Category::Cell && attributes->indexPath.item < count)
            paths.insert(attributes->indexPath);
    return {paths.begin(), paths.end()};
}

bool CommunityCellStock::prepareOne() {
    auto grid = grid_.lock();
    // Answering false also ends the timer; the next take or attach starts it again.
    if (!grid || !grid->window()) return false;
    const auto paths = pathsAhead(*grid);
    // A cell on one turn, its bar on the next: each turn stays short.
    const bool cellNext = cells_.size() <= bars_.size();
    // The stock's own size picks the drawing: with two cells and one bar, the next view is a bar
    // for paths[1]. Once the index reaches the end of the paths, the band is covered.
    const std::size_t index = cellNext ? cells_.size() : bars_.size();
    if (index >= paths.size()) return false;
    const IndexPath path = paths[index];
    const std::size_t item = std::size_t(path.item);
    const double scale = grid->traitCollection().displayScale;
    const auto& layout = grid->collectionViewLayout();
    if (cellNext) {
        // Its picture decodes behind from now on; the cell is drawn once it shows it.
        auto cell = View::make<CommunityFileCell>();
        // The size has to be set before showPicture, which asks for pixels at the cell's size and
        // assumes 240 by 180 points for a cell without a width.
        if (auto attributes = layout->layoutAttributesForItemAtIndexPath(path)) cell->applyLayoutAttributes(*attributes);
        cell->layoutIfNeeded();
        cell->showPicture(source_.pictureFile(item), scale);
        cells_.push_back(cell);
        ++madeAhead_;
        return true;
    }
    // The titles drawn now keep their pixels while they stay the same.
    auto bar = View::make<CommunityButtonsBar>();
    if (auto attributes = layout->layoutAttributesForSupplementaryViewOfKind(buttonsKind_, path)) bar->applyLayoutAttributes(*attributes);
    // Runs before the drawing below, so that the titles drawn are the ones this item needs.
    if (source_.prepareBar) source_.prepareBar(*bar, item);
    bar->layoutIfNeeded();
    // The returned image is dropped; only the drawing itself is wanted.
    ViewRenderer::renderToImage(*bar, scale);
    bars_.push_back(bar);
    return true;
}

}  // namespace lumigra::cloud
