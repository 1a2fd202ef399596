/*
 * Places tiles by keeping two running numbers, the next free x of the top row and of the bottom
 * row, and giving each tile to the row whose number is smaller. The member pack and repack only
 * gather the metrics from the grid and hand them to the static pack, which needs no view. A repack
 * with a usable earlier result keeps the frames before the changed item and works out both row
 * ends from them again. Spacing, insets and caption must therefore be the same as in the pass that
 * made those frames.
 */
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

// Zero or less counts as not set, so a gap of 0 can't be asked for through iPadLineSpacing.
double FilesIPadLayout::minimumLineSpacing() const { return iPadLineSpacing > 0 ? iPadLineSpacing : kDefaultSpacing; }

double FilesIPadLayout::minimumInteritemSpacing() const {
    return iPadInteritemSpacing > 0 ? iPadInteritemSpacing : kDefaultSpacing;
}

// The margin scales with the grid's height: 768 points give 150 above and below, 1024 give 200.
EdgeInsets FilesIPadLayout::sectionInset() const {
    auto cv = collectionView();
    const double margin = cv ? cv->bounds().size.height * 150 / 768 : 0;
    return {margin, 40, margin, 100};
}

void FilesIPadLayout::setBounces(platform::CollectionView& grid) const {
    grid.alwaysBounceHorizontal = true;
    grid.alwaysBounceVertical = false;
}

// This height goes into the content size only; the tiles keep their own height. A 768-point grid
// with no safe area gives 768 - 300 = 468.
double FilesIPadLayout::rowsHeight() const {
    auto cv = collectionView();
    if (!cv) return 0;
    const auto safe = cv->safeAreaInsets();
    const auto inset = sectionInset();
    return cv->bounds().size.height - safe.top - safe.bottom - inset.top - inset.bottom;
}

FilesLayoutResult FilesIPadLayout::pack(const std::vector<Size>& sizes) const {
    // The activities' link views stand in the gaps under the tiles; other drawings have
    // their name at the foot of the tile.
    const double caption = showsActivityLinks() ? 0 : kCaptionHeight;
    return pack(sizes, itemSize(), minimumLineSpacing(), minimumInteritemSpacing(), rowsHeight(), caption);
}

FilesLayoutResult FilesIPadLayout::repack(const std::vector<Size>& sizes, std::size_t first,
                                          FilesLayoutResult previous) const {
    const double caption = showsActivityLinks() ? 0 : kCaptionHeight;
    return pack(sizes, itemSize(), minimumLineSpacing(), minimumInteritemSpacing(), rowsHeight(), caption, first,
                std::move(previous));
}

FilesLayoutResult FilesIPadLayout::pack(const std::vector<Size>& sizes, Size tile, double l, double s, double height,
                                        double caption) {
    return pack(sizes, tile, l, s, height, caption, 0, {});
}

FilesLayoutResult FilesIPadLayout::pack(const std::vector<Size>& sizes, Size tile, double l, double s, double height,
                                        double caption, std::size_t first, FilesLayoutResult previous) {
    const double h = tile.height;
    // A tile's picture keeps the drawing's proportions above the name under it.
    const double picture = std::max(0.0, h - caption);
    // With a caption, the landscape width follows the shortened picture, cut to whole points.
    const double w = caption > 0 ? std::trunc(picture * kAspectRatio) : tile.width;
    // Rows told apart by their height: without one, everything is packed again.
    if (previous.frames.size() != sizes.size() || s + h <= 0) first = 0;
    first = std::min(first, sizes.size());
    FilesLayoutResult out;
    out.frames = std::move(previous.frames);
    // A tile's place depends only on the tiles before it, so frames ahead of the first changed
    // item stay valid.
    out.frames.resize(first);
    out.frames.reserve(sizes.size());
    // Where each row ends, on whole points: after the last tile each row holds before
    // `first` (the top row's tiles stand at y 0).
    double top = 0, bottom = 0;
    bool topFound = false, bottomFound = false;
    // Rows grow rightwards, so the last kept tile of a row marks its end. The sum is the one the
    // packing loop uses, which makes a resumed pass land on the same points. A row with no kept
    // tile starts at 0.
    for (std::size_t i = first; i-- > 0 && !(topFound && bottomFound);) {
        const Rect& frame = out.frames[i];
        bool& found = frame.origin.y == 0 ? topFound : bottomFound;
        if (found) continue;
        found = true;
        (frame.origin.y == 0 ? top : bottom) = std::trunc(l + frame.size.width + frame.origin.x);
    }
    for (std::size_t i = first; i < sizes.size(); ++i) {
        const Size& n = sizes[i];
        const double width = n.width < n.height ? picture / kAspectRatio : w;
        // With tiles 300 wide and a gap of 35, the first goes on top (top = 335), the second below
        // (bottom = 335), and the tie sends the third on top at x 335.
        if (bottom < top) {
            out.frames.emplace_back(bottom, s + h, width, h);
            bottom = std::trunc(l + width + bottom);
        } else {
            out.frames.emplace_back(top, 0, width, h);
            top = std::trunc(l + width + top);
        }
    }
    // The longer row includes a gap after its last tile, which is taken off here.
    double along = std::max(top, bottom);
    if (along > 0) along -= l;
    out.contentSize = Size(along, height);
    return out;
}

}  // namespace lumigra::library
