/*
 * Lays out one section as a grid of equal cells, with paging and one-shot cell animations built on
 * top. prepareLayout computes the frames and content size once per pass; attribute lookups and
 * paging then read those stored values, so they are stale until it runs again. Items start at
 * zero, and the section inset, along with a header or footer outside the content, becomes the
 * collection view's content inset. PaginationDelegate turns scroll offsets into items and back.
 * AnimatedGridLayout keeps configuration blocks by index path and uses each up when its item
 * appears or disappears.
 */
#include "ui/layouts/GridLayout.h"

#include "ui/foundation/ObjectUtils.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using platform::CollectionViewUpdateItem;
using platform::EdgeInsets;
using platform::Point;
using platform::Rect;
using platform::ScrollDirection;
using platform::Size;

namespace {
double trunc(double x) { return std::trunc(x); }
}  // namespace

// A concrete grid has to override these five, since layout cannot run on the versions here. The
// line count must be at least 1, because it is used as a divisor.
unsigned long GridLayout::lineCount() const { throw methodNotImplementedException("GridLayout", "lineCount"); }
double GridLayout::aspectRatio() const { throw methodNotImplementedException("GridLayout", "aspectRatio"); }
double GridLayout::minimumLineSpacing() const {
    throw methodNotImplementedException("GridLayout", "minimumLineSpacing");
}
double GridLayout::minimumInteritemSpacing() const {
    throw methodNotImplementedException("GridLayout", "minimumInteritemSpacing");
}
EdgeInsets GridLayout::sectionInset() const { throw methodNotImplementedException("GridLayout", "sectionInset"); }

double GridLayout::availableCrossLength() const {
    auto cv = collectionView();
    if (!cv) return 0;
    auto safe = cv->safeAreaInsets();
    auto inset = sectionInset();
    // Lines run across the scroll direction, so a vertical grid divides the width and a horizontal
    // one the height. The section inset is subtracted here because prepareLayout hands it to the
    // content inset and the frames do not contain it.
    if (scrollDirection == ScrollDirection::Vertical)
        return cv->bounds().size.width - safe.left - safe.right - inset.left - inset.right;
    return cv->bounds().size.height - safe.top - safe.bottom - inset.top - inset.bottom;
}

Size GridLayout::untruncatedItemSize() const {
    const double lines = double(lineCount());
    // Three lines have two gaps: a length of 320 with spacing 10 gives (320 - 20) / 3 = 100. The
    // aspect ratio multiplies this cross length in both directions, so 1.5 means 100 by 150 when
    // scrolling vertically and 150 by 100 horizontally.
    const double cross = (availableCrossLength() - (lines - 1) * minimumInteritemSpacing()) / lines;
    return scrollDirection == ScrollDirection::Vertical ? Size(cross, aspectRatio() * cross)
                                                        : Size(aspectRatio() * cross, cross);
}

Size GridLayout::itemSize() const {
    auto s = untruncatedItemSize();
    return {trunc(s.width), trunc(s.height)};
}

Rect GridLayout::frameForItemIndex(long index) const {
    // Positions come from the untruncated size and are cut only at the end, so fractions do not
    // add up across a line. With width 100.67 and spacing 10, position 2 starts at 221;
    // multiplying the cut width would give 220.
    auto s = untruncatedItemSize();
    const long lines = long(lineCount());
    const long line = index / lines, position = index % lines;
    if (scrollDirection == ScrollDirection::Vertical) {
        double y = trunc((s.height + minimumLineSpacing()) * double(line));
        // A header inside the content pushes the items along; one outside is placed at negative
        // coordinates and leaves them where they are.
        if (isHeaderInsideContent()) y += headerReferenceSize.height;
        return {trunc((s.width + minimumInteritemSpacing()) * double(position)), y, trunc(s.width), trunc(s.height)};
    }
    double x = trunc((s.width + minimumLineSpacing()) * double(line));
    if (isHeaderInsideContent()) x += headerReferenceSize.width;
    return {x, trunc((s.height + minimumInteritemSpacing()) * double(position)), trunc(s.width), trunc(s.height)};
}

std::vector<Rect> GridLayout::layoutFrames() const {
    auto cv = collectionView();
    std::vector<Rect> out;
    // Only exactly one section is supported; any other number gives an empty grid, and
    // layoutContentSize answers with an empty size in the same case.
    if (!cv || cv->numberOfSections() != 1) return out;
    for (long i = 0; i < cv->numberOfItemsInSection(0); ++i) out.push_back(frameForItemIndex(i));
    return out;
}

Size GridLayout::layoutContentSize() const {
    auto cv = collectionView();
    if (!cv || cv->numberOfSections() != 1) return {};
    const bool vertical = scrollDirection == ScrollDirection::Vertical;
    const long n = cv->numberOfItemsInSection(0);
    // Rounds up so that a partly filled line counts: 7 items in threes make (7 + 3 - 1) / 3 = 3
    // lines. With items 150 long and spacing 10, they take 3 * 150 + 2 * 10 = 470.
    const long lines = (n + long(lineCount()) - 1) / long(lineCount());
    auto s = itemSize();
    double along = trunc((vertical ? s.height : s.width) * double(lines) + minimumLineSpacing() * double(lines - 1));
    // With no lines the formula would count minus one gap and give a negative length. A header or
    // footer inside the content is still added afterwards.
    if (lines == 0) along = 0;
    const double cross = trunc(availableCrossLength());
    if (isHeaderInsideContent()) along += vertical ? headerReferenceSize.height : headerReferenceSize.width;
    if (isFooterInsideContent()) along += vertical ? footerReferenceSize.height : footerReferenceSize.width;
    return vertical ? Size(cross, along) : Size(along, cross);
}

void GridLayout::reload() {
    frames_ = layoutFrames();
    contentSize_ = layoutContentSize();
    // Updates gathered earlier are dropped here, so prepareForCollectionViewUpdates has to come
    // after the layout pass it belongs to.
    updateItems_.clear();
}

void GridLayout::prepareLayout() {
    // Must come first: the lookups read only the stored frames and size, never the collection
    // view's item count.
    reload();
    CollectionViewLayout::prepareLayout();
    auto cv = collectionView();
    if (!cv) return;
    EdgeInsets inset = sectionInset();
    if (scrollDirection == ScrollDirection::Horizontal) {
        // A header outside the content gets its room from the content inset. For a vertical grid
        // with a top inset of 10 and a header 44 high, the inset becomes 54 and the header's frame
        // starts at y = -54.
        if (!isHeaderInsideContent()) inset.left += headerReferenceSize.width;
        if (!isFooterInsideContent()) inset.right += footerReferenceSize.width;
    } else {
        if (!isHeaderInsideContent()) inset.top += headerReferenceSize.height;
        if (!isFooterInsideContent()) inset.bottom += footerReferenceSize.height;
    }
    cv->setContentInset({trunc(inset.top), trunc(inset.left), trunc(inset.bottom), trunc(inset.right)});
}

Size GridLayout::collectionViewContentSize() const { return contentSize_; }

LayoutAttributesPtr GridLayout::makeAttributes(IndexPath indexPath) const {
    return platform::CollectionViewLayoutAttributes::forCell(indexPath);
}

LayoutAttributesPtr GridLayout::layoutAttributesForItemAtIndexPath(IndexPath indexPath) const {
    // The section of the path is not looked at. An item outside the stored frames gives null,
    // which callers have to check for.
    if (indexPath.item < 0 || indexPath.item >= long(frames_.size())) return nullptr;
    auto a = makeAttributes(indexPath);
    a->frame = frames_[size_t(indexPath.item)];
    return a;
}

std::vector<IndexPath> GridLayout::indexPathsForElementsInRect(const Rect& rect) const {
    std::vector<IndexPath> out;
    for (std::size_t i = 0; i < frames_.size(); ++i)
        if (frames_[i].intersects(rect)) out.push_back({0, long(i)});
    return out;
}

std::vector<LayoutAttributesPtr> GridLayout::layoutAttributesForElementsInRect(const Rect& rect) const {
    std::vector<LayoutAttributesPtr> out;
    for (auto& ip : indexPathsForElementsInRect(rect)) out.push_back(layoutAttributesForItemAtIndexPath(ip));
    const bool horizontal = scrollDirection == ScrollDirection::Horizontal;
    const EdgeInsets inset = sectionInset();
    // An empty reference size means there is no header. Across the scroll direction the frame
    // starts at the negative inset, so the header begins at the outer edge and not at the first
    // item.
    if (headerReferenceSize != Size()) {
        auto h = platform::CollectionViewLayoutAttributes::forSupplementaryView(
            platform::CollectionElementKindSectionHeader, {0, 0});
        const bool inside = isHeaderInsideContent();
        h->frame = horizontal
                       ? Rect(inside ? 0 : -(inset.left + headerReferenceSize.width), -inset.top,
                              headerReferenceSize.width, headerReferenceSize.height)
                       : Rect(-inset.left, inside ? 0 : -(inset.top + headerReferenceSize.height),
                              headerReferenceSize.width, headerReferenceSize.height);
        // Headers and footers go in front of the cells in the list.
        if (h->frame.intersects(rect)) out.insert(out.begin(), h);
    }
    if (footerReferenceSize != Size()) {
        auto f = platform::CollectionViewLayoutAttributes::forSupplementaryView(
            platform::CollectionElementKindSectionFooter, {0, 0});
        f->frame = horizontal ? Rect(contentSize_.width + inset.right, -inset.top, footerReferenceSize.width,
                                     footerReferenceSize.height)
                              : Rect(-inset.left, contentSize_.height + inset.bottom, footerReferenceSize.width,
                                     footerReferenceSize.height);
        if (f->frame.intersects(rect)) out.insert(out.begin(), f);
    }
    return layoutAttributesByAddingSupplementaryViewsTo(out);
}

std::vector<LayoutAttributesPtr> GridLayout::layoutAttributesByAddingSupplementaryViewsTo(
    const std::vector<LayoutAttributesPtr>& attributes) const {
    auto cv = collectionView();
    // Without the callback the list is returned unchanged. With it, each entry, headers and
    // footers included, is asked for extra kinds, and these follow directly behind their entry.
    if (!cv || !cv->kindsOfSupplementaryViewAtIndexPath) return attributes;
    std::vector<LayoutAttributesPtr> out;
    for (auto& a : attributes) {
        out.push_back(a);
        for (auto& kind : cv->kindsOfSupplementaryViewAtIndexPath(*cv, const_cast<GridLayout&>(*this), a->indexPath))
            if (auto extra = layoutAttributesForSupplementaryViewOfKind(kind, a->indexPath)) out.push_back(extra);
    }
    return out;
}

void GridLayout::prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& updates) {
    CollectionViewLayout::prepareForCollectionViewUpdates(updates);
    // Appended, not assigned, so several batches add up until they are finalized or the layout is
    // reloaded.
    updateItems_.insert(updateItems_.end(), updates.begin(), updates.end());
}

void GridLayout::finalizeCollectionViewUpdates() {
    CollectionViewLayout::finalizeCollectionViewUpdates();
    updateItems_.clear();
}

std::vector<IndexPath> GridLayout::indexPathsToInsertForSupplementaryViewOfKind(const std::string&) const {
    std::vector<IndexPath> out;
    // The kind is ignored: supplementary views of whatever kind are inserted at the paths where
    // cells are inserted. Deletion below works the same way, with the paths from before the
    // update.
    for (auto& u : updateItems_)
        if (u.action == CollectionViewUpdateItem::Action::Insert && u.indexPathAfterUpdate)
            out.push_back(*u.indexPathAfterUpdate);
    return out;
}

std::vector<IndexPath> GridLayout::indexPathsToDeleteForSupplementaryViewOfKind(const std::string&) const {
    std::vector<IndexPath> out;
    for (auto& u : updateItems_)
        if (u.action == CollectionViewUpdateItem::Action::Delete && u.indexPathBeforeUpdate)
            out.push_back(*u.indexPathBeforeUpdate);
    return out;
}

// --- paging ---

bool PaginationDelegate::horizontal() const { return layout_->scrollDirection == ScrollDirection::Horizontal; }

std::optional<IndexPath> PaginationDelegate::indexPathForProposedContentOffset(Point offset) const {
    auto& frames = layout_->frames();
    auto cv = layout_->collectionView();
    if (frames.empty() || !cv) return std::nullopt;
    // The middle of the visible area decides, not its leading edge.
    const double c = along(offset) + (horizontal() ? cv->bounds().size.width : cv->bounds().size.height) / 2;
    long best = 0;
    double bestDistance = INFINITY;
    for (long i = 0; i < long(frames.size()); ++i) {
        const auto& f = frames[size_t(i)];
        const double start = horizontal() ? f.minX() : f.minY(), end = horizontal() ? f.maxX() : f.maxY();
        // Both ends count as inside and the first match wins. Items side by side in a line share
        // the same range, so the answer is the first item of that line.
        if (start <= c && c <= end) return IndexPath{0, i};
        const double distance = std::min(std::abs(start - c), std::abs(end - c));
        // In a gap the nearer edge wins. Between frames ending at 100 and starting at 110, a
        // centre of 104 picks the first; at 105 both are 5 away, and the strict comparison keeps
        // the lower index.
        if (distance < bestDistance) bestDistance = distance, best = i;
    }
    return IndexPath{0, best};
}

Point PaginationDelegate::targetContentOffsetForIndexPath(IndexPath indexPath) const {
    auto cv = layout_->collectionView();
    auto a = layout_->layoutAttributesForItemAtIndexPath(indexPath);
    // An unknown item is treated as a frame at the origin, so the target becomes the start of the
    // content.
    Rect frame = a ? a->frame : Rect();
    auto inset = cv ? cv->contentInset() : EdgeInsets();
    // The item's start is lined up with the inner edge of the inset: a frame at x = 110 with a
    // left inset of 20 gives an offset of 90.
    return horizontal() ? Point(frame.origin.x - inset.left, -inset.top) : Point(-inset.left, frame.origin.y - inset.top);
}

Point PaginationDelegate::targetContentOffsetForProposedContentOffset(Point proposed) const {
    auto ip = indexPathForProposedContentOffset(proposed);
    Point target = targetContentOffsetForIndexPath(ip.value_or(IndexPath{0, 0}));
    auto cv = layout_->collectionView();
    // The collection view's own callback sees the computed target and may replace it; returning
    // nothing keeps the target.
    if (cv && cv->targetContentOffsetForProposedContentOffset)
        if (auto answer = cv->targetContentOffsetForProposedContentOffset(*cv, target)) return *answer;
    return target;
}

Point PaginationDelegate::targetContentOffsetForProposedContentOffset(Point proposed, Point velocity) const {
    auto cv = layout_->collectionView();
    auto a = cv ? indexPathForProposedContentOffset(cv->contentOffset()) : std::nullopt;
    auto b = indexPathForProposedContentOffset(proposed);
    if (!b) return proposed;
    IndexPath chosen = *b;
    // Velocity matters only when the scroll would end on the item it is on now; then a flick
    // beyond 0.5 moves on by one item, and exactly 0.5 does not. A scroll that reaches another
    // item by itself stops there.
    if (a && a->item == b->item) {
        const double v = along(velocity);
        long row = a->item + (v > 0.5 ? 1 : v < -0.5 ? -1 : 0);
        // The upper bound cannot be negative, because an item was found above and so the frames
        // are not empty.
        chosen.item = std::clamp(row, 0L, long(layout_->frames().size()) - 1);
    }
    return targetContentOffsetForIndexPath(chosen);
}

std::optional<IndexPath> PaginationDelegate::currentIndexPath() const {
    auto cv = layout_->collectionView();
    return cv ? indexPathForProposedContentOffset(cv->contentOffset()) : std::nullopt;
}

std::optional<IndexPath> PaginationDelegate::nextIndexPath() const {
    auto current = currentIndexPath();
    auto cv = layout_->collectionView();
    if (!current || !cv) return std::nullopt;
    const double centre = along(cv->contentOffset()) + (horizontal() ? cv->bounds().size.width : cv->bounds().size.height) / 2;
    auto cell = cv->cellForItem(*current);
    const double cellCentre = cell ? (horizontal() ? cell->frame().midX() : cell->frame().midY()) : 0;
    if (centre == cellCentre) return std::nullopt;
    // The neighbour lies on the side towards which the view has moved: with the cell's centre at
    // 50, a visible centre of 70 gives the following item and 30 the one before. At either end of
    // the list there is none.
    const long row = current->item + (centre < cellCentre ? -1 : 1);
    if (row < 0 || row >= long(layout_->frames().size())) return std::nullopt;
    return IndexPath{0, row};
}

double PaginationDelegate::progress() const {
    auto cv = layout_->collectionView();
    if (!cv) return 0;
    auto size = layout_->itemSize();
    const double period = (horizontal() ? size.width : size.height) + layout_->minimumLineSpacing() +
                          layout_->minimumInteritemSpacing();
    // Guards the division below against empty items without spacing.
    if (period <= 0) return 0;
    const double centre = along(cv->contentOffset()) + (horizontal() ? cv->bounds().size.width : cv->bounds().size.height) / 2;
    // Half the spacing is added so that a period begins midway between two items. With items of
    // 100, line spacing 10 and no interitem spacing, a centre of 50 gives 55 / 110 and so the
    // result 0, while 105, the middle of the gap, gives 0.5.
    double o = std::fmod(centre + layout_->minimumLineSpacing() / 2 + layout_->minimumInteritemSpacing() / 2, period);
    // fmod keeps the sign of its first argument, so a position before the start of the content is
    // moved into the period.
    if (o < 0) o += period;
    return std::abs(0.5 - o / period);
}

// --- one-shot appearance changes ---

std::shared_ptr<AnimatedCollectionViewLayoutAttributes> AnimatedCollectionViewLayoutAttributes::forCell(IndexPath ip) {
    auto a = std::shared_ptr<AnimatedCollectionViewLayoutAttributes>(new AnimatedCollectionViewLayoutAttributes());
    a->indexPath = ip;
    return a;
}

LayoutAttributesPtr AnimatedCollectionViewLayoutAttributes::copy() const {
    // Copies the whole derived object, so the animation survives a copy made through the base
    // type.
    return std::shared_ptr<AnimatedCollectionViewLayoutAttributes>(new AnimatedCollectionViewLayoutAttributes(*this));
}

bool AnimatedCollectionViewLayoutAttributes::isEqual(const platform::CollectionViewLayoutAttributes& other) const {
    auto o = dynamic_cast<const AnimatedCollectionViewLayoutAttributes*>(&other);
    // Plain attributes are never equal to these, and a different animation alone makes two
    // otherwise equal ones differ.
    return CollectionViewLayoutAttributes::isEqual(other) && o && animation == o->animation;
}

void AnimatedCollectionViewCell::applyLayoutAttributes(const platform::CollectionViewLayoutAttributes& attributes) {
    CollectionViewCell::applyLayoutAttributes(attributes);
    // Attributes of the plain kind, or without an animation, are applied just as in an ordinary
    // cell.
    if (auto a = dynamic_cast<const AnimatedCollectionViewLayoutAttributes*>(&attributes); a && a->animation)
        layer()->addAnimation(a->animation, {});
}

LayoutAttributesPtr AnimatedGridLayout::makeAttributes(IndexPath indexPath) const {
    // Cells get the attribute type that can carry an animation, so a posted block has somewhere to
    // put one.
    return AnimatedCollectionViewLayoutAttributes::forCell(indexPath);
}

void AnimatedGridLayout::postAppearingConfiguration(Configuration configuration, IndexPath indexPath) {
    // The table exists only while blocks are waiting. Posting again for the same path replaces the
    // earlier block.
    if (!appearing_) appearing_.emplace();
    (*appearing_)[indexPath.key()] = std::move(configuration);
}

void AnimatedGridLayout::postDisappearingConfiguration(Configuration configuration, IndexPath indexPath) {
    if (!disappearing_) disappearing_.emplace();
    (*disappearing_)[indexPath.key()] = std::move(configuration);
}

namespace {
// Takes the block stored for `ip`, dropping the table when it empties.
AnimatedGridLayout::Configuration take(std::optional<std::map<std::string, AnimatedGridLayout::Configuration>>& table,
                                       IndexPath ip) {
    if (!table) return {};
    auto it = table->find(ip.key());
    if (it == table->end()) return {};
    // The block is moved out before its entry is erased, so it runs at most once per posting.
    auto block = std::move(it->second);
    table->erase(it);
    if (table->empty()) table.reset();
    return block;
}
}  // namespace

LayoutAttributesPtr AnimatedGridLayout::initialLayoutAttributesForAppearingItemAtIndexPath(IndexPath ip) {
    if (auto block = take(appearing_, ip)) {
        // These attributes are created anew for this call, so whatever the block changes stays out
        // of the stored frames.
        auto a = layoutAttributesForItemAtIndexPath(ip);
        if (a) block(*a);
        return a;
    }
    return GridLayout::initialLayoutAttributesForAppearingItemAtIndexPath(ip);
}

LayoutAttributesPtr AnimatedGridLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(IndexPath ip) {
    if (auto block = take(disappearing_, ip)) {
        auto a = previousAttributesForItem(ip);
        // The previous attributes are copied before the block changes them, so others holding them
        // see no difference. If there are none, the item's place in the current layout is used.
        if (a) a = a->copy();
        else a = layoutAttributesForItemAtIndexPath(ip);
        if (a) block(*a);
        return a;
    }
    return GridLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(ip);
}

}  // namespace lumigra
