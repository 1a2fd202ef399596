#pragma once

// Where a collection view's cells and supplementary views go. A layout prepares
// itself when invalidated, answers the content size and the attributes of the
// elements in a rectangle, and says where appearing and disappearing items start and
// end during batch updates.

#include "platform/graphics/Geometry.h"
#include "platform/view/core/Object.h"

#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::platform {

class CollectionView;

struct IndexPath {
    long section = 0;
    long item = 0;
    auto operator<=>(const IndexPath&) const = default;
    // "[section;item]"
    std::string key() const { return "[" + std::to_string(section) + ";" + std::to_string(item) + "]"; }
};

inline const std::string CollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline const std::string CollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

class CollectionViewLayoutAttributes {
public:
    enum class Category { Cell, SupplementaryView };
    static std::shared_ptr<CollectionViewLayoutAttributes> forCell(IndexPath indexPath);
    static std::shared_ptr<CollectionViewLayoutAttributes> forSupplementaryView(const std::string& kind,
                                                                               IndexPath indexPath);
    virtual ~CollectionViewLayoutAttributes() = default;
    virtual std::shared_ptr<CollectionViewLayoutAttributes> copy() const;
    virtual bool isEqual(const CollectionViewLayoutAttributes& other) const;

    IndexPath indexPath;
    Category category = Category::Cell;
    std::string elementKind;
    Rect frame;
    double alpha = 1;
    AffineTransform transform;
    long zIndex = 0;
    bool hidden = false;

protected:
    CollectionViewLayoutAttributes() = default;
    CollectionViewLayoutAttributes(const CollectionViewLayoutAttributes&) = default;
};
using LayoutAttributesPtr = std::shared_ptr<CollectionViewLayoutAttributes>;

struct CollectionViewUpdateItem {
    enum class Action { Insert, Delete, Reload, Move, None } action = Action::None;
    std::optional<IndexPath> indexPathBeforeUpdate, indexPathAfterUpdate;
    // A whole section (item is ignored).
    bool wholeSection = false;
};

class CollectionViewLayout : public Object {
public:
    std::shared_ptr<CollectionView> collectionView() const { return collectionView_.lock(); }

    virtual void prepareLayout() {}
    virtual Size collectionViewContentSize() const { return {}; }
    virtual std::vector<LayoutAttributesPtr> layoutAttributesForElementsInRect(const Rect& rect) const;
    virtual LayoutAttributesPtr layoutAttributesForItemAtIndexPath(IndexPath indexPath) const;
    virtual LayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                          IndexPath indexPath) const;
    // Defaults: the item's own attributes, transparent (fading in or out).
    virtual LayoutAttributesPtr initialLayoutAttributesForAppearingItemAtIndexPath(IndexPath indexPath);
    virtual LayoutAttributesPtr finalLayoutAttributesForDisappearingItemAtIndexPath(IndexPath indexPath);
    virtual void prepareForCollectionViewUpdates(const std::vector<CollectionViewUpdateItem>& updates) { (void)updates; }
    virtual void finalizeCollectionViewUpdates() {}
    virtual Point targetContentOffsetForProposedContentOffset(Point proposed, Point velocity) const {
        (void)velocity;
        return proposed;
    }
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) const;
    void invalidateLayout();
    // What the pass being prepared has to recompute: everything, or only the items
    // whose sizes changed while nothing else did (a layout may keep the rest of its
    // last pass). Read in prepareLayout; outside of it, everything.
    struct InvalidationContext {
        bool everything = true;
        std::vector<IndexPath> items;
    };
    const InvalidationContext& invalidationContext() const { return invalidation_; }

    // Attributes before the update in progress (for disappearing items).
    LayoutAttributesPtr previousAttributesForItem(IndexPath indexPath) const;

protected:
    CollectionViewLayout() = default;

private:
    friend class CollectionView;
    std::weak_ptr<CollectionView> collectionView_;
    std::vector<LayoutAttributesPtr> previous_;
    InvalidationContext invalidation_;
};

}  // namespace lumigra::platform
