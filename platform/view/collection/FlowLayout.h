#pragma once

// Items flowing in lines (rows when scrolling vertically, columns when scrolling
// horizontally), section after section, each section between an optional header and
// footer and inside its section inset. Items of one line are spaced by the minimum
// inter-item spacing, left-aligned (top-aligned) in their line. A list is a flow of
// full-width rows (`listLayout`).

#include "platform/view/collection/CollectionViewLayout.h"

#include <functional>

namespace lumigra::platform {

enum class ScrollDirection { Vertical = 0, Horizontal = 1 };

class FlowLayout : public CollectionViewLayout {
public:
    static std::shared_ptr<FlowLayout> create() { return std::shared_ptr<FlowLayout>(new FlowLayout()); }
    // Full-width rows of one height, with a separator gap of `spacing`.
    static std::shared_ptr<FlowLayout> listLayout(double rowHeight, double spacing = 0);

    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    Size itemSize{50, 50};
    // Per item, when set (the flow layout delegate's size question).
    std::function<Size(IndexPath)> sizeForItem;
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize, footerReferenceSize;

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<LayoutAttributesPtr> layoutAttributesForElementsInRect(const Rect& rect) const override;
    LayoutAttributesPtr layoutAttributesForItemAtIndexPath(IndexPath indexPath) const override;
    LayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                  IndexPath indexPath) const override;

protected:
    FlowLayout() = default;
    // The length across the scrolling axis available to a section's lines.
    double availableCrossLength() const;

private:
    std::vector<std::vector<LayoutAttributesPtr>> items_;
    std::vector<LayoutAttributesPtr> supplementary_;
    Size contentSize_;
};

}  // namespace lumigra::platform
