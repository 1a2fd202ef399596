#pragma once

// The two layouts of the fill panel's one vertically scrolling list. The plain grid
// (texts, shapes, a single pattern category) places items of the state's size in rows,
// the block centred while there is at most 40 points of room on its left. The sectioned
// layout (two or more pattern categories) puts each category in a titled box of fixed
// geometry with five square items per row; a collapsed box is its 44-point title alone.
// Every frame is worked out arithmetically from the counts the list last read.

#include "platform/view/collection/CollectionViewLayout.h"

#include <vector>

namespace lumigra {

using platform::IndexPath;
using platform::LayoutAttributesPtr;

// The supplementary kind of a section's box, drawn behind its items.
inline const std::string FillToolPanelCollectionElementKindSection = "FillToolPanelCollectionElementKindSection";

// What the plain grid takes from the state.
struct FillChooserItemMetrics {
    platform::Size itemSize;
    double minimumLineSpacing = 0;
    double minimumInteritemSpacing = 0;
};

class FillChooserCollectionViewLayout : public platform::CollectionViewLayout {
public:
    static constexpr double kMaximumLeftInset = 40;
    explicit FillChooserCollectionViewLayout(FillChooserItemMetrics metrics) : metrics_(metrics) {}

    const FillChooserItemMetrics& metrics() const { return metrics_; }
    // Items in one row of a view of that width, and the row's left inset.
    static long itemsPerRow(double width, const FillChooserItemMetrics& metrics);
    static double leftInset(double width, const FillChooserItemMetrics& metrics);

    void prepareLayout() override;
    platform::Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<LayoutAttributesPtr> layoutAttributesForElementsInRect(const platform::Rect& rect) const override;
    LayoutAttributesPtr layoutAttributesForItemAtIndexPath(IndexPath indexPath) const override;
    // The content offset that shows the item: the top of the list for the plain grid.
    virtual platform::Point contentOffsetForIndexPath(IndexPath indexPath) const;
    virtual platform::Rect frameForItemAtIndexPath(IndexPath indexPath) const;

protected:
    FillChooserItemMetrics metrics_;
    platform::Size contentSize_;
    std::vector<std::vector<platform::Rect>> frames_;  // per section, per item
};

class FillChooserCollectionViewLayoutSectioned : public FillChooserCollectionViewLayout {
public:
    static constexpr double kSectionTitleHeight = 44, kSectionVerticalMargin = 8, kSectionHorizontalMargin = 16,
                            kRowMargin = 10, kRowInset = 7, kInteritemSpacing = 10;
    static constexpr long kItemsPerRow = 5;

    FillChooserCollectionViewLayoutSectioned() : FillChooserCollectionViewLayout({}) {}

    // The side of the square items in a list of that width (rounded, halves away from zero).
    static double itemSide(double width);
    // The height of a section box with that many visible items.
    static double sectionHeight(long items, double side);

    const std::vector<platform::Rect>& sectionFrames() const { return sectionFrames_; }
    double side() const { return side_; }

    void prepareLayout() override;
    std::vector<LayoutAttributesPtr> layoutAttributesForElementsInRect(const platform::Rect& rect) const override;
    LayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                   IndexPath indexPath) const override;
    platform::Point contentOffsetForIndexPath(IndexPath indexPath) const override;

private:
    std::vector<platform::Rect> sectionFrames_;
    double side_ = 0;
};

}  // namespace lumigra
