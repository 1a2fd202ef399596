#pragma once

// The strip of an auxiliary page: one large item centred at a time, paging sideways,
// with its title above and its subtitle or button below. Sizes follow the window
// (ratio = width / 1024); the adverts' strip keeps fixed sizes, sits 46 points above the
// centre and scales its cards down on windows too narrow for them.

#include "ui/layouts/GridLayout.h"

#include <string>

namespace lumigra {

inline const std::string kAuxiliaryTitleKind = "AuxiliaryItemsCollectionElementKindTitle";
inline const std::string kAuxiliarySubtitleKind = "AuxiliaryItemsCollectionElementKindSubtitle";
inline const std::string kAuxiliaryButtonKind = "AuxiliaryItemsCollectionElementKindButton";

class AuxiliaryItemsLayout : public AnimatedPaginatedGridLayout {
public:
    virtual double ratio() const;
    virtual platform::Size pageItemSize() const { return {502 * ratio(), 378 * ratio()}; }
    double aspectRatio() const override;
    double minimumLineSpacing() const override { return 64 * ratio(); }
    double minimumInteritemSpacing() const override { return 0; }
    platform::EdgeInsets sectionInset() const override;
    double titleSpacing() const { return 40 * ratio(); }
    double subtitleSpacing() const { return 40 * ratio(); }
    double buttonSpacing() const { return 35 * ratio(); }
    // The frame an item is shown in (the adverts' strip scales it).
    virtual platform::Rect cellFrameAtIndexPath(IndexPath indexPath) const;

    void prepareLayout() override;
    LayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                   IndexPath indexPath) const override;
    // The offset that centres an item.
    platform::Point offsetCentring(long item) const;

protected:
    platform::Size viewSize() const;
};

class AuxiliaryAdvertsLayout : public AuxiliaryItemsLayout {
public:
    static constexpr double kVerticalShift = 92, kMargin = 20, kCellMinimumWidth = 496;
    double ratio() const override { return 1; }
    platform::Size pageItemSize() const override { return {700, 652}; }
    double minimumLineSpacing() const override { return 0; }
    platform::EdgeInsets sectionInset() const override;
    // 1 when a 496-point card fits with 20-point margins, else the factor that fits it.
    double cellScale() const;
    platform::Rect cellFrameAtIndexPath(IndexPath indexPath) const override;
};

}  // namespace lumigra
