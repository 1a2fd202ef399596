/*
 * Supplies the attribute objects of a layout and the default behaviour a concrete layout
 * overrides. The base layout places nothing, and its item queries answer null. Its appearing and
 * disappearing attributes are built from the current or previous ones as transparent copies, so
 * the originals stay unchanged.
 */
#include "platform/view/collection/CollectionViewLayout.h"

#include "platform/view/collection/CollectionView.h"

namespace lumigra::platform {

LayoutAttributesPtr CollectionViewLayoutAttributes::forCell(IndexPath indexPath) {
    // The constructor is protected, which std::make_shared could not reach, so the object is
    // created with new inside the class.
    auto a = std::shared_ptr<CollectionViewLayoutAttributes>(new CollectionViewLayoutAttributes());
    a->indexPath = indexPath;
    return a;
}

LayoutAttributesPtr CollectionViewLayoutAttributes::forSupplementaryView(const std::string& kind, IndexPath indexPath) {
    auto a = forCell(indexPath);
    a->category = Category::SupplementaryView;
    a->elementKind = kind;
    return a;
}

LayoutAttributesPtr CollectionViewLayoutAttributes::copy() const {
    // Copies only this class's fields; a subclass that adds its own must override this, or
    // transparentCopy would lose them.
    return std::shared_ptr<CollectionViewLayoutAttributes>(new CollectionViewLayoutAttributes(*this));
}

bool CollectionViewLayoutAttributes::isEqual(const CollectionViewLayoutAttributes& o) const {
    return indexPath == o.indexPath && category == o.category && elementKind == o.elementKind && frame == o.frame &&
           alpha == o.alpha && transform == o.transform && zIndex == o.zIndex && hidden == o.hidden;
}

std::vector<LayoutAttributesPtr> CollectionViewLayout::layoutAttributesForElementsInRect(const Rect&) const {
    return {};
}

LayoutAttributesPtr CollectionViewLayout::layoutAttributesForItemAtIndexPath(IndexPath) const { return nullptr; }

LayoutAttributesPtr CollectionViewLayout::layoutAttributesForSupplementaryViewOfKind(const std::string&, IndexPath) const {
    return nullptr;
}

namespace {
// Null passes through, so an item without attributes gets no fade.
LayoutAttributesPtr transparentCopy(const LayoutAttributesPtr& attributes) {
    if (!attributes) return nullptr;
    auto a = attributes->copy();
    a->alpha = 0;
    return a;
}
}  // namespace

LayoutAttributesPtr CollectionViewLayout::initialLayoutAttributesForAppearingItemAtIndexPath(IndexPath indexPath) {
    return transparentCopy(layoutAttributesForItemAtIndexPath(indexPath));
}

LayoutAttributesPtr CollectionViewLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(IndexPath indexPath) {
    // Looks among the attributes from before the update, because the index path refers to the old
    // arrangement.
    return transparentCopy(previousAttributesForItem(indexPath));
}

LayoutAttributesPtr CollectionViewLayout::previousAttributesForItem(IndexPath indexPath) const {
    for (auto& a : previous_)
        if (a->category == CollectionViewLayoutAttributes::Category::Cell && a->indexPath == indexPath) return a;
    return nullptr;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const {
    auto cv = collectionView();
    // Only a change of size counts. Scrolling moves the origin alone and keeps the layout, as does
    // having no collection view.
    return cv && cv->bounds().size != newBounds.size;
}

void CollectionViewLayout::invalidateLayout() {
    if (auto cv = collectionView()) cv->invalidateLayout();
}

}  // namespace lumigra::platform
