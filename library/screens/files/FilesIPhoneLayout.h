#pragma once

// The files grid of a narrow window: it scrolls down with one full-width landscape tile
// or two tiles side by side a row, a pair's height chosen so both fill the width
// exactly. A natural size as wide as the row is a full-width row of its own height (the
// new-drawing row); a zero size takes no room.

#include "library/screens/files/FilesLayout.h"

namespace lumigra::library {

class FilesIPhoneLayout : public FilesLayout {
public:
    static constexpr double kDefaultSpacing = 25;

    FilesIPhoneLayout() { scrollDirection = platform::ScrollDirection::Vertical; }
    bool isCompact() const override { return true; }
    void prepareLayout() override;
    double minimumLineSpacing() const override;
    double minimumInteritemSpacing() const override;
    platform::EdgeInsets sectionInset() const override;

    // The row packing for natural sizes (zero: unknown, laid out as `tile`) in rows
    // `width` wide; the content is at least `minimumHeight` high.
    static FilesLayoutResult pack(const std::vector<platform::Size>& sizes, double width, platform::Size tile,
                                  double lineSpacing, double interitemSpacing, double minimumHeight);
    // The same, keeping the rows of `previous` (packed with the same metrics) that end
    // before item `first`: packing starts again at the row of the item before it, which
    // may pair with it.
    static FilesLayoutResult pack(const std::vector<platform::Size>& sizes, double width, platform::Size tile,
                                  double lineSpacing, double interitemSpacing, double minimumHeight,
                                  std::size_t first, FilesLayoutResult previous);

protected:
    FilesLayoutResult pack(const std::vector<platform::Size>& sizes) const override;
    FilesLayoutResult repack(const std::vector<platform::Size>& sizes, std::size_t first,
                             FilesLayoutResult previous) const override;
    void setBounces(platform::CollectionView& grid) const override;
};

}  // namespace lumigra::library
