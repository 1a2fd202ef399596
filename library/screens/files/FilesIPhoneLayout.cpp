/*
 * Packs rows downwards with one running y, looking one item ahead to decide whether two tiles
 * share a row. The member pack is a repack from item 0; repack measures the usable width from the
 * grid and passes it to the static pack. Resuming goes back to the start of a row, because a
 * changed item can alter how the item before it is paired.
 */
#include "library/screens/files/FilesIPhoneLayout.h"

#include <algorithm>

namespace lumigra::library {

using platform::EdgeInsets;
using platform::Rect;
using platform::ScrollDirection;
using platform::Size;

namespace {
// Only a size with both sides zero is unknown and takes the default tile; one with a single zero
// side is placed as it is and takes no room.
bool isUnknown(Size size) { return size.width == 0 && size.height == 0; }
bool isLandscape(Size size) { return size.width > size.height; }
}  // namespace

void FilesIPhoneLayout::prepareLayout() {
    scrollDirection = ScrollDirection::Vertical;
    FilesLayout::prepareLayout();
}

double FilesIPhoneLayout::minimumLineSpacing() const {
    return iPhoneLineSpacing > 0 ? iPhoneLineSpacing : kDefaultSpacing;
}

double FilesIPhoneLayout::minimumInteritemSpacing() const {
    return iPhoneInteritemSpacing > 0 ? iPhoneInteritemSpacing : kDefaultSpacing;
}

EdgeInsets FilesIPhoneLayout::sectionInset() const {
    // A provider replaces all four insets, not just some of them.
    if (sectionInsetProvider) return sectionInsetProvider();
    return {20, 25, 25, 25};
}

void FilesIPhoneLayout::setBounces(platform::CollectionView& grid) const {
    grid.alwaysBounceHorizontal = false;
    grid.alwaysBounceVertical = true;
}

FilesLayoutResult FilesIPhoneLayout::pack(const std::vector<Size>& sizes) const {
    return repack(sizes, 0, {});
}

FilesLayoutResult FilesIPhoneLayout::repack(const std::vector<Size>& sizes, std::size_t first,
                                            FilesLayoutResult previous) const {
    auto cv = collectionView();
    // Without a grid there is no width to pack into, so the result is empty.
    if (!cv) return {};
    const EdgeInsets inset = sectionInset();
    const auto safe = cv->safeAreaInsets();
    const double width = std::max(0.0, cv->bounds().size.width - safe.left - safe.right - inset.left - inset.right);
    const double minimum = cv->bounds().size.height - inset.top - inset.bottom - minimumLineSpacing();
    return pack(sizes, width, itemSize(), minimumLineSpacing(), minimumInteritemSpacing(), minimum, first,
                std::move(previous));
}

FilesLayoutResult FilesIPhoneLayout::pack(const std::vector<Size>& sizes, double W, Size item, double l, double s,
                                          double minimumHeight) {
    return pack(sizes, W, item, l, s, minimumHeight, 0, {});
}

FilesLayoutResult FilesIPhoneLayout::pack(const std::vector<Size>& sizes, double W, Size item, double l, double s,
                                          double minimumHeight, std::size_t first, FilesLayoutResult previous) {
    const double a = kAspectRatio;
    // The height at which a landscape and a portrait tile fill the row together: a * pair + pair /
    // a + s = W. For a 4:3 aspect, W 525 and s 25, pair is 500 / (25 / 12) = 240, the landscape is
    // 320 wide, the portrait 180, and 320 + 25 + 180 = 525.
    const double pair = (W - s) / (a + 1 / a);
    const double portraitInPair = (W - s) / (a * a + 1);
    FilesLayoutResult out;
    // Every row starts at x 0 and nothing else does (a pair's second tile stands right
    // of the first), so the row of the item before `first` is found by its x. Rows told
    // apart that way need room for a pair.
    std::size_t start = 0;
    // If the item count changed, the old frames no longer match by index and packing starts from
    // the top.
    if (previous.frames.size() == sizes.size() && W > s && first > 0) {
        start = std::min(first, sizes.size()) - 1;
        while (start > 0 && previous.frames[start].origin.x != 0) --start;
        out.frames = std::move(previous.frames);
    }
    out.frames.resize(sizes.size());
    double y = start > 0 ? out.frames[start].origin.y : 0;
    // An unknown size counts as the default tile (portrait in a phone-like column).
    auto natural = [&](std::size_t i) { return isUnknown(sizes[i]) ? item : sizes[i]; };
    for (std::size_t i = start; i < sizes.size(); ++i) {
        const Size n = natural(i);
        // y stays put, so the next item begins at the same height.
        if (n.width == 0 || n.height == 0) {
            out.frames[i] = Rect(0, y, n.width, n.height);
            continue;
        }
        if (n.width == W) {
            out.frames[i] = Rect(0, y, W, n.height);
            y += l + n.height;
            continue;
        }
        const bool l1 = isLandscape(n);
        if (i + 1 < sizes.size()) {
            const Size m = natural(i + 1);
            const bool special = m.width == 0 || m.height == 0 || m.width == W;
            const bool l2 = isLandscape(m);
            // Two landscapes never share a row, but the second can still pair with what follows:
            // landscape, landscape, portrait gives one full row, then a pair. Squares count as
            // portrait here.
            if (!special && !(l1 && l2)) {
                const double first = l1 ? a * pair : l2 ? portraitInPair : item.width;
                const double second = l2 ? a * pair : l1 ? portraitInPair : item.width;
                const double height = (l1 || l2) ? pair : item.height;
                out.frames[i] = Rect(0, y, first, height);
                out.frames[i + 1] = Rect(s + first, y, second, height);
                y += l + height;
                // The partner already has its frame, so the loop must pass over it.
                ++i;
                continue;
            }
        }
        if (l1) {
            out.frames[i] = Rect(0, y, W, W / a);
            y += l + W / a;
        } else {
            // A portrait left without a partner keeps the default tile's size at the left of its
            // row.
            out.frames[i] = Rect(0, y, item.width, item.height);
            y += l + item.height;
        }
    }
    // Takes off the gap below the last row before the minimum height is applied.
    if (y > 0) y -= l;
    y = std::max(y, minimumHeight);
    out.contentSize = Size(W, y);
    return out;
}

}  // namespace lumigra::library
