#pragma once

// The files grid of a wide window: two rows that scroll sideways. Every tile is as high
// as a row; a landscape drawing's tile is the default landscape tile, a portrait one's
// is narrower by its proportions. Each tile goes to the row that ends sooner (the top
// one on a tie), so tiles of mixed orientation leave no holes.
//
// The rows sit in the middle of the grid's height: the space above and below grows with
// the window's height, and the right end keeps more room than the left for the last
// tile to be scrolled clear of the window's edge.

#include "library/screens/files/FilesLayout.h"

namespace lumigra::library {

class FilesIPadLayout : public FilesLayout {
public:
    static constexpr double kDefaultSpacing = 35;

    FilesIPadLayout() { scrollDirection = platform::ScrollDirection::Horizontal; }
    bool isCompact() const override { return false; }
    void prepareLayout() override;
    double minimumLineSpacing() const override;
    double minimumInteritemSpacing() const override;
    platform::EdgeInsets sectionInset() const override;

    // The two-row packing for natural sizes (zero: unknown, laid out landscape); `tile`
    // is the default landscape tile, `height` the height the rows fill, `caption` the
    // height at each tile's foot kept for the drawing's name (the picture above it keeps
    // the drawing's proportions).
    static FilesLayoutResult pack(const std::vector<platform::Size>& sizes, platform::Size tile, double lineSpacing,
                                  double interitemSpacing, double height, double caption = 0);
    // The same, keeping the frames of `previous` (packed with the same metrics) before
    // item `first`: the rows pick up where they ended before it.
    static FilesLayoutResult pack(const std::vector<platform::Size>& sizes, platform::Size tile, double lineSpacing,
                                  double interitemSpacing, double height, double caption, std::size_t first,
                                  FilesLayoutResult previous);

protected:
    FilesLayoutResult pack(const std::vector<platform::Size>& sizes) const override;
    FilesLayoutResult repack(const std::vector<platform::Size>& sizes, std::size_t first,
                             FilesLayoutResult previous) const override;
    double rowsHeight() const;
    void setBounces(platform::CollectionView& grid) const override;
};

}  // namespace lumigra::library
