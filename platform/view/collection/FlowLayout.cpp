/*
 * Turns section and item counts, sizes and insets into frames in one pass, prepareLayout, which
 * caches the attributes and the content size. The lookup methods only read that cache, so they
 * answer for the last pass and find nothing before the first. All arithmetic runs on two abstract
 * axes, along and across the scrolling direction, and becomes x and y at the last step.
 */
#include "platform/view/collection/FlowLayout.h"

#include "platform/view/collection/CollectionView.h"

#include <algorithm>

namespace lumigra::platform {

std::shared_ptr<FlowLayout> FlowLayout::listLayout(double rowHeight, double spacing) {
    auto layout = create();
    layout->minimumLineSpacing = spacing;
    layout->minimumInteritemSpacing = 0;
    // The closure is stored inside the layout it refers to, so a strong pointer here would form a
    // cycle and the layout would never be freed.
    std::weak_ptr<FlowLayout> weak = layout;
    layout->sizeForItem = [weak, rowHeight](IndexPath) {
        auto self = weak.lock();
        // The cross length is asked for on each call rather than captured, so rows take the
        // current bounds whenever the layout is prepared again.
        return Size(self ? self->availableCrossLength() : 0, rowHeight);
    };
    return layout;
}

double FlowLayout::availableCrossLength() const {
    auto cv = collectionView();
    if (!cv) return 0;
    auto safe = cv->safeAreaInsets();
    if (scrollDirection == ScrollDirection::Vertical)
        return cv->bounds().size.width - safe.left - safe.right - sectionInset.left - sectionInset.right;
    return cv->bounds().size.height - safe.top - safe.bottom - sectionInset.top - sectionInset.bottom;
}

void FlowLayout::prepareLayout() {
    // Clearing comes before the collection view check, so a detached layout ends up empty with
    // zero size instead of keeping stale frames.
    items_.clear();
    supplementary_.clear();
    contentSize_ = {};
    auto cv = collectionView();
    if (!cv) return;
    const bool vertical = scrollDirection == ScrollDirection::Vertical;
    const double cross = availableCrossLength();
    // Positions along (a) and across (c) the scrolling axis, turned into frames.
    auto frame = [vertical](double a, double c, double alongLength, double crossLength) {
        return vertical ? Rect(c, a, crossLength, alongLength) : Rect(a, c, alongLength, crossLength);
    };
    const double insetBefore = vertical ? sectionInset.top : sectionInset.left;
    const double insetAfter = vertical ? sectionInset.bottom : sectionInset.right;
    const double crossStart = vertical ? sectionInset.left : sectionInset.top;
    const double crossTotal = vertical ? cv->bounds().size.width : cv->bounds().size.height;
    double along = 0;
    for (long s = 0; s < cv->numberOfSections(); ++s) {
        const double header = vertical ? headerReferenceSize.height : headerReferenceSize.width;
        if (header > 0) {
            auto a = CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKindSectionHeader, {s, 0});
            // Headers and footers start at cross position 0 and span the whole bounds; the section
            // inset applies to items alone.
            a->frame = frame(along, 0, header, crossTotal);
            supplementary_.push_back(a);
            along += header;
        }
        along += insetBefore;
        std::vector<LayoutAttributesPtr> section;
        double lineStart = along, lineLength = 0, c = 0;
        for (long i = 0; i < cv->numberOfItemsInSection(s); ++i) {
            Size size = sizeForItem ? sizeForItem({s, i}) : itemSize;
            const double itemAlong = vertical ? size.height : size.width;
            const double itemCross = vertical ? size.width : size.height;
            // The first item of a line never wraps, even when wider than the line. With cross 320,
            // items 100 wide and spacing 10, the third starts at 220 and ends exactly at 320, so
            // it stays; the fourth would start at 330 and wraps. The tiny tolerance keeps rounding
            // errors from breaking an exact fit.
            if (c > 0 && c + itemCross > cross + 1e-9) {  // wrap to a new line
                lineStart += lineLength + minimumLineSpacing;
                lineLength = 0;
                c = 0;
            }
            auto a = CollectionViewLayoutAttributes::forCell({s, i});
            a->frame = frame(lineStart, crossStart + c, itemAlong, itemCross);
            section.push_back(a);
            c += itemCross + minimumInteritemSpacing;
            // The longest item sets the line's extent, and the next line starts after it.
            lineLength = std::max(lineLength, itemAlong);
        }
        along = (section.empty() ? along : lineStart + lineLength) + insetAfter;
        // Empty sections are stored too, because lookups use the section number as the index into
        // this vector.
        items_.push_back(std::move(section));
        const double footer = vertical ? footerReferenceSize.height : footerReferenceSize.width;
        if (footer > 0) {
            auto a = CollectionViewLayoutAttributes::forSupplementaryView(CollectionElementKindSectionFooter, {s, 0});
            a->frame = frame(along, 0, footer, crossTotal);
            supplementary_.push_back(a);
            along += footer;
        }
    }
    contentSize_ = vertical ? Size(crossTotal, along) : Size(along, crossTotal);
}

std::vector<LayoutAttributesPtr> FlowLayout::layoutAttributesForElementsInRect(const Rect& rect) const {
    std::vector<LayoutAttributesPtr> out;
    for (auto& a : supplementary_)
        if (a->frame.intersects(rect)) out.push_back(a);
    for (auto& section : items_)
        for (auto& a : section)
            if (a->frame.intersects(rect)) out.push_back(a);
    return out;
}

// Out-of-range or negative indexes give null instead of throwing.
LayoutAttributesPtr FlowLayout::layoutAttributesForItemAtIndexPath(IndexPath ip) const {
    if (ip.section < 0 || ip.section >= long(items_.size())) return nullptr;
    auto& section = items_[size_t(ip.section)];
    return ip.item >= 0 && ip.item < long(section.size()) ? section[size_t(ip.item)] : nullptr;
}

// Only kind and section are compared; the item part of the path is ignored. A section whose header
// or footer length is zero has no entry and gives null.
LayoutAttributesPtr FlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind, IndexPath ip) const {
    for (auto& a : supplementary_)
        if (a->elementKind == kind && a->indexPath.section == ip.section) return a;
    return nullptr;
}

}  // namespace lumigra::platform
