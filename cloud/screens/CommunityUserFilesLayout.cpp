/*
 * Lays out the strip from the collection view's size: item size and spacing scale with the width,
 * and the insets centre an item while lifting it by 40 points. The bar and title take their places
 * from the item's frame, so they follow it.
 */
#include "cloud/screens/CommunityUserFilesLayout.h"

namespace lumigra::cloud {

using namespace platform;

// Falls back to 1 without a view or width, which keeps sizes usable before the first layout. At
// width 1280 the ratio is 1.25 and an item is 627.5 by 472.5.
double CommunityUserFilesLayout::ratio() const {
    auto cv = collectionView();
    return cv && cv->bounds().size.width > 0 ? cv->bounds().size.width / 1024 : 1;
}

EdgeInsets CommunityUserFilesLayout::sectionInset() const {
    auto cv = collectionView();
    const Size view = cv ? cv->bounds().size : Size(1024, 768);
    const Size item = pageItemSize();
    const double vertical = (view.height - item.height) / 2, horizontal = (view.width - item.width) / 2;
    // At 1024 by 768 this gives 155 above, 235 below and 261 at each side. The side insets let the
    // first and last items reach the middle.
    return {vertical + kVerticalGap, horizontal, vertical - kVerticalGap, horizontal};
}

void CommunityUserFilesLayout::prepareLayout() {
    scrollDirection = ScrollDirection::Horizontal;
    AnimatedPaginatedGridLayout::prepareLayout();
}

LayoutAttributesPtr CommunityUserFilesLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                         IndexPath indexPath) const {
    auto attributes = CollectionViewLayoutAttributes::forSupplementaryView(kind, indexPath);
    auto item = layoutAttributesForItemAtIndexPath(indexPath);
    if (!item) return attributes;
    const Rect f = item->frame;
    const double bottom = sectionInset().bottom;
    if (kind == kCommunityUserButtonsKind) attributes->frame = Rect(f.origin.x, f.origin.y + f.size.height, f.size.width, 50);
    else if (kind == kCommunityUserSubtitleKind)
        attributes->frame = Rect(f.origin.x, f.origin.y + f.size.height + kSubtitleSpacing, f.size.width,
                                 std::max(0.0, std::min(bottom - kSubtitleSpacing, 40.0)));
    return attributes;
}

// At width 1024 item 0 gives offset 0 and item 1 gives 566, one item plus one gap. An unknown item
// gives the zero point.
Point CommunityUserFilesLayout::offsetCentring(long item) const {
    auto a = layoutAttributesForItemAtIndexPath({0, item});
    auto cv = collectionView();
    if (!a || !cv) return {};
    // The item's middle at the middle of the visible area.
    return {a->frame.origin.x + a->frame.size.width / 2 - cv->bounds().size.width / 2, cv->contentOffset().y};
}

}  // namespace lumigra::cloud
