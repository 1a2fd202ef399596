#pragma once

// The one-section grids and strips of the app: a subclass answers items per line,
// aspect ratio, spacings and section inset, and the layout computes every item frame
// once per preparation. Headers and footers lie inside or outside the content; the
// collection view's delegate may attach supplementary views to each item. Paging
// layouts snap to the item under the centre of the visible area; animated layouts give
// an item about to appear or disappear a one-shot change of its attributes.

#include "platform/view/animation/Animation.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/collection/FlowLayout.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumigra {

using platform::IndexPath;
using platform::LayoutAttributesPtr;

class GridLayout : public platform::CollectionViewLayout {
public:
    // Metrics subclasses supply (the base raises the abstract-method exception).
    virtual unsigned long lineCount() const;
    virtual double aspectRatio() const;
    virtual double minimumLineSpacing() const;
    virtual double minimumInteritemSpacing() const;
    virtual platform::EdgeInsets sectionInset() const;
    virtual bool isHeaderInsideContent() const { return false; }
    virtual bool isFooterInsideContent() const { return false; }
    platform::Size estimatedItemSize() const { return {}; }

    platform::ScrollDirection scrollDirection = platform::ScrollDirection::Vertical;
    platform::Size headerReferenceSize, footerReferenceSize;

    virtual platform::Size itemSize() const;
    virtual platform::Rect frameForItemIndex(long index) const;
    virtual std::vector<platform::Rect> layoutFrames() const;
    virtual platform::Size layoutContentSize() const;
    virtual void reload();
    const std::vector<platform::Rect>& frames() const { return frames_; }
    const std::vector<platform::CollectionViewUpdateItem>& updateItems() const { return updateItems_; }

    void prepareLayout() override;
    platform::Size collectionViewContentSize() const override;
    LayoutAttributesPtr layoutAttributesForItemAtIndexPath(IndexPath indexPath) const override;
    std::vector<LayoutAttributesPtr> layoutAttributesForElementsInRect(const platform::Rect& rect) const override;
    void prepareForCollectionViewUpdates(const std::vector<platform::CollectionViewUpdateItem>& updates) override;
    void finalizeCollectionViewUpdates() override;
    std::vector<IndexPath> indexPathsToInsertForSupplementaryViewOfKind(const std::string& kind) const;
    std::vector<IndexPath> indexPathsToDeleteForSupplementaryViewOfKind(const std::string& kind) const;

    std::vector<IndexPath> indexPathsForElementsInRect(const platform::Rect& rect) const;
    std::vector<LayoutAttributesPtr> layoutAttributesByAddingSupplementaryViewsTo(
        const std::vector<LayoutAttributesPtr>& attributes) const;
    // New attributes of the layout's kind for an item (subclasses return their own kind).
    virtual LayoutAttributesPtr makeAttributes(IndexPath indexPath) const;

protected:
    GridLayout() = default;
    // avail: the length across the scrolling axis, less safe area and section insets.
    double availableCrossLength() const;
    virtual platform::Size untruncatedItemSize() const;

private:
    std::vector<platform::Rect> frames_;
    platform::Size contentSize_;
    std::vector<platform::CollectionViewUpdateItem> updateItems_;
};

// Snapping to items for one-line strips.
class PaginationDelegate {
public:
    explicit PaginationDelegate(GridLayout* layout) : layout_(layout) {}
    unsigned long lineCount() const { return 1; }
    std::optional<IndexPath> indexPathForProposedContentOffset(platform::Point offset) const;
    platform::Point targetContentOffsetForIndexPath(IndexPath indexPath) const;
    platform::Point targetContentOffsetForProposedContentOffset(platform::Point proposed) const;
    platform::Point targetContentOffsetForProposedContentOffset(platform::Point proposed, platform::Point velocity) const;
    std::optional<IndexPath> currentIndexPath() const;
    std::optional<IndexPath> nextIndexPath() const;
    double progress() const;

private:
    bool horizontal() const;
    double along(platform::Point p) const { return horizontal() ? p.x : p.y; }
    GridLayout* layout_;
};

// A grid layout whose subclass may post one-shot changes for appearing and
// disappearing items (typically an animation the cell then runs).
class AnimatedCollectionViewLayoutAttributes : public platform::CollectionViewLayoutAttributes {
public:
    static std::shared_ptr<AnimatedCollectionViewLayoutAttributes> forCell(IndexPath indexPath);
    std::shared_ptr<platform::Animation> animation;
    LayoutAttributesPtr copy() const override;
    bool isEqual(const platform::CollectionViewLayoutAttributes& other) const override;

private:
    AnimatedCollectionViewLayoutAttributes() = default;
};

class AnimatedCollectionViewCell : public platform::CollectionViewCell {
public:
    void applyLayoutAttributes(const platform::CollectionViewLayoutAttributes& attributes) override;
};

class AnimatedGridLayout : public GridLayout {
public:
    using Configuration = std::function<void(platform::CollectionViewLayoutAttributes&)>;
    void postAppearingConfiguration(Configuration configuration, IndexPath indexPath);
    void postDisappearingConfiguration(Configuration configuration, IndexPath indexPath);
    bool hasAppearingConfigurations() const { return appearing_.has_value(); }

    LayoutAttributesPtr makeAttributes(IndexPath indexPath) const override;
    LayoutAttributesPtr initialLayoutAttributesForAppearingItemAtIndexPath(IndexPath indexPath) override;
    LayoutAttributesPtr finalLayoutAttributesForDisappearingItemAtIndexPath(IndexPath indexPath) override;

protected:
    AnimatedGridLayout() = default;

private:
    // Created on first use, dropped when emptied.
    std::optional<std::map<std::string, Configuration>> appearing_, disappearing_;
};

// Grid layouts that page one item at a time (line count 1).
template <class Base>
class Paginated : public Base {
public:
    unsigned long lineCount() const override { return pagination_.lineCount(); }
    std::optional<IndexPath> indexPathForProposedContentOffset(platform::Point p) const {
        return pagination_.indexPathForProposedContentOffset(p);
    }
    platform::Point targetContentOffsetForProposedContentOffset(platform::Point proposed, platform::Point velocity) const override {
        return pagination_.targetContentOffsetForProposedContentOffset(proposed, velocity);
    }
    platform::Point targetContentOffsetForProposedContentOffset(platform::Point proposed) const {
        return pagination_.targetContentOffsetForProposedContentOffset(proposed);
    }
    std::optional<IndexPath> currentIndexPath() const { return pagination_.currentIndexPath(); }
    std::optional<IndexPath> nextIndexPath() const { return pagination_.nextIndexPath(); }
    double progress() const { return pagination_.progress(); }
    const PaginationDelegate& paginationDelegate() const { return pagination_; }

protected:
    Paginated() = default;

private:
    PaginationDelegate pagination_{this};
};
using PaginatedGridLayout = Paginated<GridLayout>;
using AnimatedPaginatedGridLayout = Paginated<AnimatedGridLayout>;

}  // namespace lumigra
