/*
 * Computes item and section frames for the fill panel's list and answers the list's queries from
 * them. prepareLayout must run first: it reads the counts and width and fills the frame tables and
 * content size that the other methods only look up. The sectioned layout fills the same item table
 * with its own geometry, so the inherited item lookups work unchanged, and adds a box per section.
 * The tables stay as they were until the next prepareLayout.
 */
#include "tools/fill/FillChooserCollectionViewLayout.h"

#include "platform/view/collection/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Strict comparisons: rectangles that merely share an edge do not count as overlapping.
bool intersects(const Rect& a, const Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

}  // namespace

// ---- plain grid

long FillChooserCollectionViewLayout::itemsPerRow(double width, const FillChooserItemMetrics& m) {
    const double step = m.itemSize.width + m.minimumLineSpacing;
    if (step <= 0) return 1;
    // A row of n items has n - 1 gaps, so one spacing is added to the width before dividing. Width
    // 320 with items of 70 and a spacing of 10 gives 330 / 80, so 4 items. A view narrower than
    // one item still gets one per row, which keeps the divisions in prepareLayout valid.
    return std::max(1L, long(std::floor((width + m.minimumLineSpacing) / step)));
}

double FillChooserCollectionViewLayout::leftInset(double width, const FillChooserItemMetrics& m) {
    const long perRow = itemsPerRow(width, m);
    const double rowWidth = double(perRow) * m.itemSize.width + m.minimumLineSpacing * double(perRow - 1);
    const double room = (width - rowWidth) / 2;
    // Four items of 70 with gaps of 10 fill 310 of 320 points, so the inset is 5. More than 80
    // points left over stops at the maximum of 40, and a row wider than the view starts at 0.
    return std::max(0.0, std::min(kMaximumLeftInset, room));
}

void FillChooserCollectionViewLayout::prepareLayout() {
    frames_.clear();
    auto list = collectionView();
    if (!list) return;
    const double width = list->bounds().size.width;
    const long perRow = itemsPerRow(width, metrics_);
    const double left = leftInset(width, metrics_);
    double bottom = 0;
    for (long section = 0; section < list->numberOfSections(); ++section) {
        std::vector<Rect> frames;
        const long count = list->numberOfItemsInSection(section);
        for (long i = 0; i < count; ++i) {
            // Here minimumLineSpacing separates columns and minimumInteritemSpacing separates
            // rows. itemsPerRow and leftInset count on the same use, so swapping them here alone
            // would break the fit.
            const double x = left + double(i % perRow) * (metrics_.itemSize.width + metrics_.minimumLineSpacing);
            const double y = bottom + double(i / perRow) * (metrics_.itemSize.height + metrics_.minimumInteritemSpacing);
            frames.push_back(Rect{{x, y}, metrics_.itemSize});
        }
        if (count > 0) {
            // Rounds up: 9 items at 4 per row make 3 rows. Each row, the last included, adds its
            // spacing, which also sets the next section apart.
            const long rows = (count + perRow - 1) / perRow;
            bottom += double(rows) * metrics_.itemSize.height + double(rows) * metrics_.minimumInteritemSpacing;
        }
        // Empty sections get an entry too, so an index into frames_ equals the list's section
        // number.
        frames_.push_back(std::move(frames));
    }
    contentSize_ = Size{width, bottom};
}

// A path outside the prepared tables gives an empty rectangle instead of reading past the end.
Rect FillChooserCollectionViewLayout::frameForItemAtIndexPath(IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= long(frames_.size())) return {};
    const auto& frames = frames_[size_t(indexPath.section)];
    if (indexPath.item < 0 || indexPath.item >= long(frames.size())) return {};
    return frames[size_t(indexPath.item)];
}

LayoutAttributesPtr FillChooserCollectionViewLayout::layoutAttributesForItemAtIndexPath(IndexPath indexPath) const {
    auto attributes = platform::CollectionViewLayoutAttributes::forCell(indexPath);
    attributes->frame = frameForItemAtIndexPath(indexPath);
    return attributes;
}

std::vector<LayoutAttributesPtr> FillChooserCollectionViewLayout::layoutAttributesForElementsInRect(const Rect& rect) const {
    std::vector<LayoutAttributesPtr> all;
    for (long section = 0; section < long(frames_.size()); ++section)
        for (long item = 0; item < long(frames_[size_t(section)].size()); ++item)
            if (intersects(frames_[size_t(section)][size_t(item)], rect))
                all.push_back(layoutAttributesForItemAtIndexPath({section, item}));
    return all;
}

Point FillChooserCollectionViewLayout::contentOffsetForIndexPath(IndexPath) const { return {0, 0}; }

// ---- sectioned

double FillChooserCollectionViewLayoutSectioned::itemSide(double width) {
    const double sectionWidth = width - 2 * kSectionHorizontalMargin;
    const double rowWidth = sectionWidth - 2 * kRowMargin;
    // For a width of 375: the row is 323, less 14 of insets and 40 of gaps leaves 269, and a fifth
    // of that, 53.8, rounds to 54. Rounding up can widen a row by at most 2.5 points, less than
    // the right inset of 7.
    return std::round((rowWidth - 2 * kRowInset - kInteritemSpacing * double(kItemsPerRow - 1)) / double(kItemsPerRow));
}

double FillChooserCollectionViewLayoutSectioned::sectionHeight(long items, double side) {
    double height = kSectionTitleHeight;
    if (items > 0) {
        const long rows = (items + kItemsPerRow - 1) / kItemsPerRow;
        // Seven items of side 54 take two rows: 44 + 108 + 10 + 14 + 16 = 192.
        height += double(rows) * side + kInteritemSpacing * double(rows - 1) + 2 * kRowInset + 2 * kSectionVerticalMargin;
    }
    return height;
}

void FillChooserCollectionViewLayoutSectioned::prepareLayout() {
    frames_.clear();
    sectionFrames_.clear();
    auto list = collectionView();
    if (!list) return;
    const double width = list->bounds().size.width;
    side_ = itemSide(width);
    double y = 0;
    for (long section = 0; section < list->numberOfSections(); ++section) {
        const long count = list->numberOfItemsInSection(section);
        const Rect box{{kSectionHorizontalMargin, y}, {width - 2 * kSectionHorizontalMargin, sectionHeight(count, side_)}};
        sectionFrames_.push_back(box);
        std::vector<Rect> frames;
        for (long r = 0; r < count; ++r) {
            const double x = kSectionHorizontalMargin + kRowMargin + kRowInset + double(r % kItemsPerRow) * (side_ + kInteritemSpacing);
            // The first row starts 59 points below the box's top (8 + 44 + 7). These terms must
            // agree with sectionHeight, which leaves 15 points under the last row.
            const double top = box.origin.y + kSectionVerticalMargin + kSectionTitleHeight + kRowInset +
                               double(r / kItemsPerRow) * (side_ + kInteritemSpacing);
            frames.push_back(Rect{{x, top}, {side_, side_}});
        }
        frames_.push_back(std::move(frames));
        y += box.size.height + kSectionVerticalMargin;
    }
    const double bottom = sectionFrames_.empty() ? 0 : sectionFrames_.back().origin.y + sectionFrames_.back().size.height;
    contentSize_ = Size{width, bottom + kSectionVerticalMargin};
}

LayoutAttributesPtr FillChooserCollectionViewLayoutSectioned::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, IndexPath indexPath) const {
    auto attributes = platform::CollectionViewLayoutAttributes::forSupplementaryView(kind, indexPath);
    if (indexPath.section >= 0 && indexPath.section < long(sectionFrames_.size()))
        attributes->frame = sectionFrames_[size_t(indexPath.section)];
    attributes->zIndex = -1;
    return attributes;
}

std::vector<LayoutAttributesPtr> FillChooserCollectionViewLayoutSectioned::layoutAttributesForElementsInRect(
    const Rect& rect) const {
    std::vector<LayoutAttributesPtr> all;
    // Boxes are tested on their own, so a section without items still shows its title.
    for (long section = 0; section < long(sectionFrames_.size()); ++section)
        if (intersects(sectionFrames_[size_t(section)], rect))
            all.push_back(layoutAttributesForSupplementaryViewOfKind(FillToolPanelCollectionElementKindSection, {section, 0}));
    auto cells = FillChooserCollectionViewLayout::layoutAttributesForElementsInRect(rect);
    all.insert(all.end(), cells.begin(), cells.end());
    return all;
}

Point FillChooserCollectionViewLayoutSectioned::contentOffsetForIndexPath(IndexPath indexPath) const {
    auto list = collectionView();
    if (!list || indexPath.section < 0 || indexPath.section >= long(sectionFrames_.size())) return {0, 0};
    const double viewHeight = list->bounds().size.height;
    const Rect section = sectionFrames_[size_t(indexPath.section)];
    double y = section.origin.y;
    const Rect item = frameForItemAtIndexPath(indexPath);
    const bool hasItems = !frames_[size_t(indexPath.section)].empty();
    // The section's top is preferred; only an item that would end below the view is centred
    // instead. With a section at 0, a view of 300 and an item of 54 at 315, 376 exceeds 300, so
    // the offset is 315 - 123 = 192.
    if (hasItems && item.origin.y + item.size.height + kRowInset > section.origin.y + viewHeight)
        y = item.origin.y + (item.size.height - viewHeight) / 2;
    // Held to the end of the content first, then to 0. The order matters for short content: 200
    // points in a view of 300 give -100, which the last step lifts to 0.
    if (y + viewHeight > contentSize_.height) y = contentSize_.height - viewHeight;
    return {0, std::max(0.0, y)};
}

}  // namespace lumigra
