#include "library/screens/files/FilesIPadLayout.h"

#include <algorithm>
#include <cmath>

namespace lumigra::library {

using platform::EdgeInsets;
using platform::Rect;
using platform::ScrollDirection;
using platform::Size;

void FilesIPadLayout::prepareLayout() {
    scrollDirection = ScrollDirection::Horizontal;
    FilesLayout::prepareLayout();
}

double FilesIPadLayout::minimumLineSpacing() const { return iPadLineSpacing > 0 ? iPadLineSpacing : kDefaultSpacing; }

double FilesIPadLayout::minimumInteritemSpacing() const {
    return iPadInteritemSpacing > 0 ? iPadInteritemSpacing : kDefaultSpacing;
}

EdgeInsets FilesIPadLayout::sectionInset() const {
    auto cv = collectionView();
    const double margin = cv ? cv->bounds().size.height * 150 / 768 : 0;
    return {margin, 40, margin, 100};
}

void FilesIPadLayout::setBounces(platform::CollectionView& grid) const {
    grid.alwaysBounceHorizontal = true;
    grid.alwaysBounceVertical = false;
}

FilesLayoutResult FilesIPadLayout::pack(const std::vector<Size>& sizes) const {
    double height = 0;
    if (auto cv = collectionView()) {
        const auto safe = cv->safeAreaInsets();
        const auto inset = sectionInset();
        height = cv->bounds().size.height - safe.top - safe.bottom - inset.top - inset.bottom;
    }
    // The activities' link views stand in the gaps under the tiles; other drawings have
    // their name at the foot of the tile.
    const double caption = showsActivityLinks() ? 0 : kCaptionHeight;
    return pack(sizes, itemSize(), minimumLineSpacing(), minimumInteritemSpacing(), height, caption);
}

FilesLayoutResult FilesIPadLayout::pack(const std::vector<Size>& sizes, Size tile, double l, double s, double height,
                                        double caption) {
    const double h = tile.height;
    // A tile's picture keeps the drawing's proportions above the name under it.
    const double picture = std::max(0.0, h - caption);
    const double w = caption > 0 ? std::trunc(picture * kAspectRatio) : tile.width;
    FilesLayoutResult out;
    out.frames.reserve(sizes.size());
    // Where each row ends, on whole points.
    double top = 0, bottom = 0;
    for (const Size& n : sizes) {
        const double width = n.width < n.height ? picture / kAspectRatio : w;
        if (bottom < top) {
            out.frames.emplace_back(bottom, s + h, width, h);
            bottom = std::trunc(l + width + bottom);
        } else {
            out.frames.emplace_back(top, 0, width, h);
            top = std::trunc(l + width + top);
        }
    }
    double along = std::max(top, bottom);
    if (along > 0) along -= l;
    out.contentSize = Size(along, height);
    return out;
}

}  // namespace lumigra::library
