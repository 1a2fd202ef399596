#pragma once

// Cells and button bars made ahead, while the grid rests, for the drawings just past the
// edge it scrolls towards: one view per idle turn, laid out at its size, a cell's picture
// asked for, a bar drawn once (its titles' pixels kept). A grid scrolling into new
// ground then takes them ready from the stock instead of making and first drawing a row
// of views inside one frame. Whatever the stock's views were warmed with, the grid's
// providers configure them again for the drawing they end up showing.

#include "cloud/screens/CommunityGrid.h"
#include "platform/foundation/RunLoop.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra::cloud {

class CommunityFileCell;
class CommunityButtonsBar;

class CommunityCellStock : public std::enable_shared_from_this<CommunityCellStock> {
public:
    // Seconds between two views made ahead: one small piece of work per idle turn.
    static constexpr double kInterval = 0.05;

    static std::shared_ptr<CommunityCellStock> make(std::string buttonsKind, CommunityGridSource source);
    ~CommunityCellStock();
    // The grid it makes views for (held weakly: the grid's factories hold the stock).
    void attach(const std::shared_ptr<platform::CollectionView>& grid);

    // A cell or bar from the stock, or a new one when the stock is empty.
    std::shared_ptr<CommunityFileCell> takeCell();
    std::shared_ptr<CommunityButtonsBar> takeBar();

    // Makes one cell or bar when the stock holds fewer than the drawings in the band ahead
    // of the grid; answers whether it made one.
    bool prepareOne();
    std::size_t size() const { return cells_.size(); }
    // Cells made ahead so far, and cells the grid had to have made on the spot.
    int madeAhead() const { return madeAhead_; }
    int madeOnDemand() const { return madeOnDemand_; }
    const std::string& buttonsKind() const { return buttonsKind_; }
    const CommunityGridSource& source() const { return source_; }

private:
    CommunityCellStock(std::string buttonsKind, CommunityGridSource source);
    void scheduleRefill();
    std::vector<platform::IndexPath> pathsAhead(platform::CollectionView& grid) const;

    std::string buttonsKind_;
    CommunityGridSource source_;
    std::weak_ptr<platform::CollectionView> grid_;
    std::vector<std::shared_ptr<CommunityFileCell>> cells_;
    std::vector<std::shared_ptr<CommunityButtonsBar>> bars_;
    std::shared_ptr<platform::Timer> refill_;
    int madeAhead_ = 0, madeOnDemand_ = 0;
};

}  // namespace lumigra::cloud
