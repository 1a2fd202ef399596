#include "cloud/screens/CommunityFilesLayout.h"

#include "ui/foundation/ObjectUtils.h"

namespace lumigra::cloud {

using namespace platform;

std::shared_ptr<CommunityFilesLayout> CommunityFilesLayout::make(bool verticalDisplay) {
    if (verticalDisplay) return std::make_shared<CommunityFilesNarrowLayout>();
    return std::make_shared<CommunityFilesWideLayout>();
}

double CommunityFilesLayout::buttonsBarHeight() const {
    throw methodNotImplementedException("CommunityFilesLayout", "buttonsBarHeight");
}

void CommunityFilesLayout::prepareLayout() {
    scrollDirection = isVertical() ? ScrollDirection::Vertical : ScrollDirection::Horizontal;
    AnimatedGridLayout::prepareLayout();
}

LayoutAttributesPtr CommunityFilesLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                     IndexPath indexPath) const {
    auto attributes = CollectionViewLayoutAttributes::forSupplementaryView(kind, indexPath);
    if (kind != kCommunityButtonsKind) return attributes;
    if (auto item = layoutAttributesForItemAtIndexPath(indexPath))
        attributes->frame = Rect(item->frame.origin.x, item->frame.origin.y + item->frame.size.height, item->frame.size.width,
                                 buttonsBarHeight());
    return attributes;
}

}  // namespace lumigra::cloud
