#include "library/screens/files/FilesLayout.h"

#include "library/screens/files/FilesIPadLayout.h"
#include "library/screens/files/FilesIPhoneLayout.h"
#include "platform/foundation/DispatchQueue.h"

#include <optional>

namespace lumigra::library {

using platform::Rect;
using platform::ScrollDirection;
using platform::Size;

std::shared_ptr<FilesLayout> FilesLayout::make(bool verticalDisplay) {
    if (verticalDisplay) return std::make_shared<FilesIPhoneLayout>();
    return std::make_shared<FilesIPadLayout>();
}

void FilesLayout::copySpacingsFrom(const FilesLayout& other) {
    iPadLineSpacing = other.iPadLineSpacing;
    iPadInteritemSpacing = other.iPadInteritemSpacing;
    iPhoneLineSpacing = other.iPhoneLineSpacing;
    iPhoneInteritemSpacing = other.iPhoneInteritemSpacing;
    activityLinks_ = other.activityLinks_;
}

void FilesLayout::setShowsActivityLinks(bool shows) {
    activityLinks_ = shows;
    iPadLineSpacing = shows ? kActivitySpacing : 0;
    iPadInteritemSpacing = shows ? kActivitySpacing : 0;
    iPhoneLineSpacing = shows ? kActivitySpacing : 0;
    iPhoneInteritemSpacing = shows ? 25 : 0;
}

LayoutAttributesPtr FilesLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                            IndexPath indexPath) const {
    auto attributes = platform::CollectionViewLayoutAttributes::forSupplementaryView(kind, indexPath);
    // Sideways the gap under a tile is the one between the two rows; downwards it is
    // the one between rows of tiles.
    const double gap =
        scrollDirection == ScrollDirection::Horizontal ? minimumInteritemSpacing() : minimumLineSpacing();
    if (auto item = layoutAttributesForItemAtIndexPath(indexPath))
        attributes->frame = Rect(item->frame.origin.x, item->frame.maxY(), item->frame.size.width, gap);
    return attributes;
}

Size FilesLayout::naturalSizeOf(long item, Size fallback) {
    ++naturalSizeQueries_;
    Size size = naturalSize ? naturalSize(item) : Size();
    if (size.width == 0 && size.height == 0) {
        estimated_.insert(item);
        return fallback;
    }
    estimated_.erase(item);
    return size;
}

std::vector<Size> FilesLayout::naturalSizes() {
    std::vector<Size> out;
    estimated_.clear();
    auto cv = collectionView();
    if (!cv || cv->numberOfSections() < 1) return out;
    const long count = cv->numberOfItemsInSection(0);
    if (count != itemCount_) reloadTried_.clear();  // rows moved: every estimated one may try again
    itemCount_ = count;
    const Size fallback = itemSize();
    out.reserve(std::size_t(count));
    for (long i = 0; i < count; ++i) out.push_back(naturalSizeOf(i, fallback));
    return out;
}

std::vector<double> FilesLayout::metrics() const {
    auto cv = collectionView();
    if (!cv) return {};
    const auto bounds = cv->bounds().size;
    const auto safe = cv->safeAreaInsets();
    const auto inset = sectionInset();
    const auto tile = itemSize();
    return {bounds.width, bounds.height, safe.top, safe.left, safe.bottom, safe.right, inset.top, inset.left,
            inset.bottom, inset.right, tile.width, tile.height, minimumLineSpacing(), minimumInteritemSpacing(),
            activityLinks_ ? 1.0 : 0.0};
}

bool FilesLayout::updateChangedItems() {
    const auto& context = invalidationContext();
    auto cv = collectionView();
    if (context.everything || !cv || cv->numberOfSections() < 1) return false;
    const long count = cv->numberOfItemsInSection(0);
    if (count != itemCount_ || sizes_.size() != std::size_t(count) || result_.frames.size() != sizes_.size() ||
        metrics() != metrics_)
        return false;
    // A drawing whose orientation became known moves only the tiles from it on; the
    // other items' sizes are not asked for again (a folder of thousands would be, on
    // every tile that turns while it scrolls).
    const Size fallback = itemSize();
    std::optional<std::size_t> first;
    for (const auto& path : context.items) {
        if (path.section != 0 || path.item < 0 || path.item >= count) continue;
        const Size size = naturalSizeOf(path.item, fallback);
        auto& kept = sizes_[std::size_t(path.item)];
        if (size == kept) continue;
        kept = size;
        first = std::min(first.value_or(std::size_t(path.item)), std::size_t(path.item));
    }
    if (first) result_ = repack(sizes_, *first, std::move(result_));
    return true;
}

void FilesLayout::reload() {
    auto cv = collectionView();
    if (cv) {
        if (!updateChangedItems()) {
            sizes_ = naturalSizes();
            metrics_ = metrics();
            result_ = pack(sizes_);
        }
        setBounces(*cv);
    } else {
        result_ = {};
        sizes_.clear();
        metrics_.clear();
        estimated_.clear();
    }
    AnimatedGridLayout::reload();
}

std::vector<LayoutAttributesPtr> FilesLayout::layoutAttributesForElementsInRect(const Rect& rect) const {
    auto attributes = AnimatedGridLayout::layoutAttributesForElementsInRect(rect);
    queueReloadIfEstimatedItemsShow();
    return attributes;
}

void FilesLayout::queueReloadIfEstimatedItemsShow() const {
    if (estimated_.empty() || reloadQueued_) return;
    auto cv = collectionView();
    if (!cv) return;
    const Rect visible = cv->bounds();
    const auto& all = frames();
    std::vector<IndexPath> shown;
    for (long item : estimated_) {
        if (item >= long(all.size()) || reloadTried_.count(item)) continue;
        if (all[std::size_t(item)].intersects(visible)) {
            reloadTried_.insert(item);
            shown.push_back({0, item});
        }
    }
    if (shown.empty()) return;
    // Not within this pass: the next one lays these tiles out again with the sizes known
    // by then and makes their cells anew. Only they are asked again: a whole reload would
    // ask every drawing of a large folder while it scrolls.
    reloadQueued_ = true;
    std::weak_ptr<platform::CollectionView> weakGrid = cv;
    std::weak_ptr<const FilesLayout> weakSelf = std::static_pointer_cast<const FilesLayout>(shared_from_this());
    const long count = cv->numberOfItemsInSection(0);
    platform::DispatchQueue::main()->async([weakGrid, weakSelf, shown, count] {
        if (auto self = weakSelf.lock()) self->reloadQueued_ = false;
        auto grid = weakGrid.lock();
        if (!grid) return;
        // The rows changed meanwhile: that whole pass asked every size again.
        if (grid->numberOfSections() < 1 || grid->numberOfItemsInSection(0) != count) return;
        grid->invalidateLayoutOfItems(shown);
        grid->reconfigureItemsAtIndexPaths(shown);
    });
}

}  // namespace lumigra::library
