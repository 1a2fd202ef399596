#pragma once

// The strip of an author's page: one row of drawings scrolling sideways, one centred at
// a time, each 40 points above the middle with its bar of buttons and its title under
// it. Sizes follow the window: r = width / 1024.

#include "ui/layouts/GridLayout.h"

#include <string>

namespace lumigra::cloud {

inline const std::string kCommunityUserButtonsKind = "CommunityUserFilesCollectionElementKindButtons";
inline const std::string kCommunityUserSubtitleKind = "CommunityUserFilesCollectionElementKindSubtitle";

class CommunityUserFilesLayout : public AnimatedPaginatedGridLayout {
public:
    static constexpr double kVerticalGap = -40;
    static constexpr double kSubtitleSpacing = 55;
    double ratio() const;
    platform::Size pageItemSize() const { return {502 * ratio(), 378 * ratio()}; }
    double aspectRatio() const override { return 502.0 / 378.0; }
    double minimumLineSpacing() const override { return 64 * ratio(); }
    double minimumInteritemSpacing() const override { return 0; }
    platform::EdgeInsets sectionInset() const override;
    void prepareLayout() override;
    LayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                   IndexPath indexPath) const override;
    // The offset that centres an item.
    platform::Point offsetCentring(long item) const;
};

}  // namespace lumigra::cloud
