/*
 * Picks the gallery's layout and adds to the base grid a scroll direction, a drawing size that
 * fits whole columns on wide windows, and the frames of the button bars. Each bar's frame is
 * derived from its item's frame, so bars follow any change in drawing size.
 */
#include "cloud/screens/CommunityFilesLayout.h"

#include "ui/foundation/ObjectUtils.h"

#include <algorithm>
#include <cmath>

namespace lumigra::cloud {

using namespace platform;

std::shared_ptr<CommunityFilesLayout> CommunityFilesLayout::make(bool verticalDisplay) {
    if (verticalDisplay) return std::make_shared<CommunityFilesNarrowLayout>();
    return std::make_shared<CommunityFilesWideLayout>();
}

double CommunityFilesLayout::buttonsBarHeight() const {
    // Concrete layouts must override this, as both the wide and the narrow one do.
    throw methodNotImplementedException("CommunityFilesLayout", "buttonsBarHeight");
}

void CommunityFilesLayout::prepareLayout() {
    scrollDirection = isVertical() ? ScrollDirection::Vertical : ScrollDirection::Horizontal;
    AnimatedGridLayout::prepareLayout();
}

Size CommunityFilesWideLayout::untruncatedItemSize() const {
    const Size filling = AnimatedGridLayout::untruncatedItemSize();
    auto cv = collectionView();
    if (!cv || filling.width <= 0) return filling;
    const auto safe = cv->safeAreaInsets();
    // The columns in sight from the left margin to the window's edge: each column and the
    // space after it take a whole share, so the next column starts at the edge or past it.
    const double across = cv->bounds().size.width - safe.left - safe.right - sectionInset().left;
    const double pitch = filling.width + minimumLineSpacing();
    if (across <= pitch) return filling;
    // With a filling width of 365, a spacing of 35 and 1000 across, 1000 / 400 = 2.5 gives 3
    // columns; each share is 334, so the width is 299 and the height 224.25. The tiny subtraction
    // keeps rounding noise on an exact fit from adding a column.
    const double columns = std::ceil(across / pitch - 1e-9);
    const double width = std::min(filling.width, std::ceil(across / columns) - minimumLineSpacing());
    if (width <= 0) return filling;
    return {width, width / aspectRatio()};
}

LayoutAttributesPtr CommunityFilesLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                     IndexPath indexPath) const {
    auto attributes = CollectionViewLayoutAttributes::forSupplementaryView(kind, indexPath);
    if (kind != kCommunityButtonsKind) return attributes;
    // An item at y 10 with height 200 gets its bar at y 210, as wide as the item.
    if (auto item = layoutAttributesForItemAtIndexPath(indexPath))
        attributes->frame = Rect(item->frame.origin.x, item->frame.origin.y + item->frame.size.height, item->frame.size.width,
                                 buttonsBarHeight());
    return attributes;
}

}  // namespace lumigra::cloud
