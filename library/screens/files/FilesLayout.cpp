#include "library/screens/files/FilesLayout.h"

#include "library/screens/files/FilesIPadLayout.h"
#include "library/screens/files/FilesIPhoneLayout.h"
#include "platform/foundation/DispatchQueue.h"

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
    for (long i = 0; i < count; ++i) {
        Size size = naturalSize ? naturalSize(i) : Size();
        if (size.width == 0 && size.height == 0) {
            estimated_.insert(i);
            size = fallback;
        }
        out.push_back(size);
    }
    return out;
}

void FilesLayout::reload() {
    auto cv = collectionView();
    if (cv) {
        result_ = pack(naturalSizes());
        setBounces(*cv);
    } else {
        result_ = {};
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
    bool shows = false;
    for (long item : estimated_) {
        if (item >= long(all.size()) || reloadTried_.count(item)) continue;
        if (all[std::size_t(item)].intersects(visible)) {
            reloadTried_.insert(item);
            shows = true;
        }
    }
    if (!shows) return;
    // Not within this pass: the reload lays the grid out again, sizes known by then.
    reloadQueued_ = true;
    std::weak_ptr<platform::CollectionView> weakGrid = cv;
    std::weak_ptr<const FilesLayout> weakSelf = std::static_pointer_cast<const FilesLayout>(shared_from_this());
    platform::DispatchQueue::main()->async([weakGrid, weakSelf] {
        if (auto self = weakSelf.lock()) self->reloadQueued_ = false;
        if (auto grid = weakGrid.lock()) grid->reloadData();
    });
}

}  // namespace lumigra::library
