#pragma once

// The grid the gallery and an author's page both show: one section of drawing cells,
// each with its bar of buttons (a supplementary view of `buttonsKind`), on a clear
// ground. The screen says how many drawings there are and which picture file each
// cell shows; the bars and any other supplementary views stay the screen's own.

#include "platform/view/collection/CollectionView.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra::cloud {

class CommunityButtonsBar;
class CommunityCellStock;

struct CommunityGridSource {
    std::function<std::size_t()> count;
    std::function<std::string(std::size_t index)> pictureFile;
    // Sets a bar up as it would show a drawing (optional: bars made ahead are warmed with it).
    std::function<void(CommunityButtonsBar&, std::size_t index)> prepareBar = nullptr;
};

// The grid takes its cells and bars from `stock` (made with the grid's buttons kind and
// source), which makes them ahead while the grid rests.
std::shared_ptr<platform::CollectionView> makeCommunityGrid(std::shared_ptr<platform::CollectionViewLayout> layout,
                                                            const std::shared_ptr<CommunityCellStock>& stock);

// Shows a drawing's picture again in its cell, when the cell is in sight.
void refreshCommunityCell(platform::CollectionView& grid, std::size_t index, const std::string& pictureFile);

}  // namespace lumigra::cloud
