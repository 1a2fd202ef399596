#pragma once

// A scrolling grid or list of cells laid out by a CollectionViewLayout. Cells and
// supplementary views are made by registered factories, reused as they scroll out of
// sight, and placed from the layout's attributes. Batch updates (insert, delete, move,
// reload of items and sections) animate surviving cells to their new places, fade
// appearing and disappearing ones through the layout's initial and final attributes,
// and check the result against the data source: an update that does not add up is
// logged and answered with a full reload instead of a crash.

#include "platform/view/collection/CollectionViewLayout.h"
#include "platform/view/controls/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace lumigra::platform {

class CollectionReusableView : public View {
public:
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
public:
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    void prepareForReuse() override;

protected:
    friend class View;
    void didCreate() override;

private:
    std::shared_ptr<View> contentView_;
    bool selected_ = false, highlighted_ = false;
};

class CollectionView : public ScrollView {
public:
    static std::shared_ptr<CollectionView> create(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    // Data source.
    std::function<long(CollectionView&)> numberOfSectionsProvider;
    std::function<long(CollectionView&, long section)> numberOfItemsProvider;
    std::function<std::shared_ptr<CollectionViewCell>(CollectionView&, IndexPath)> cellProvider;
    std::function<std::shared_ptr<CollectionReusableView>(CollectionView&, const std::string& kind, IndexPath)>
        supplementaryViewProvider;
    // Delegate.
    std::function<void(CollectionView&, IndexPath)> didSelectItemAtIndexPath;
    std::function<std::vector<std::string>(CollectionView&, CollectionViewLayout&, IndexPath)>
        kindsOfSupplementaryViewAtIndexPath;
    std::function<std::optional<Point>(CollectionView&, Point proposed)> targetContentOffsetForProposedContentOffset;
    // Prefetching: the items about to come on screen, up to one screen ahead in the
    // direction of scrolling, so their data can be read before their cells are made.
    // Each item is asked for once while it stays on screen or ahead of it; one that
    // falls behind and comes back is asked for again.
    std::function<void(CollectionView&, const std::vector<IndexPath>&)> prefetchItemsAtIndexPaths;

    // Reuse.
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using ViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    bool hasRegisteredCell(const std::string& reuseIdentifier) const { return cellFactories_.count(reuseIdentifier) > 0; }
    void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier, ViewFactory factory);
    // A reused cell (prepared for reuse) or a new one. Throws std::invalid_argument for
    // an identifier that was never registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& reuseIdentifier,
                                                                             IndexPath indexPath);

    // The model as the collection view last saw it.
    long numberOfSections() const { return long(counts_.size()); }
    long numberOfItemsInSection(long section) const;

    void reloadData();
    void invalidateLayout();
    // Only these items changed their sizes: the next pass tells its layout so, and a
    // layout that keeps its last pass recomputes only them and what follows them. Any
    // other invalidation before that pass makes it a whole one.
    void invalidateLayoutOfItems(const std::vector<IndexPath>& items);
    // The cells of these items are made again by the data source on the next pass (their
    // contents changed, not the model's counts); other cells and the layout stay.
    void reconfigureItemsAtIndexPaths(const std::vector<IndexPath>& items);
    // `updates` calls the insert/delete/move/reload operations below; the data source
    // must already answer the new counts when it returns.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool finished)> completion = {});
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths);
    void moveItemAtIndexPath(IndexPath from, IndexPath to);
    void insertSections(const std::vector<long>& sections);
    void deleteSections(const std::vector<long>& sections);
    static constexpr double updateAnimationDuration = 0.3;

    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<CollectionViewCell> cellForItem(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point point) const;
    LayoutAttributesPtr layoutAttributesForItemAtIndexPath(IndexPath indexPath) const;
    std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind, IndexPath indexPath) const;
    // The supplementary views on the grid now (headers, link views…), in no set order.
    std::vector<std::shared_ptr<CollectionReusableView>> visibleSupplementaryViews() const;

    void selectItem(std::optional<IndexPath> indexPath);
    std::optional<IndexPath> indexPathForSelectedItem() const { return selected_; }
    void scrollToItem(IndexPath indexPath, bool animated = false);

    void layoutSubviews() override;
    ~CollectionView() override;

protected:
    // Out of line (as is the destructor): the batch record is complete only in the source file.
    CollectionView();
    friend class View;
    void didCreate() override;
    void contentOffsetDidChange() override { setNeedsLayout(); }

private:
    struct UpdateBatch;
    void readCounts();
    void prepareLayoutIfNeeded();
    void tile();
    void prefetchAhead();
    void enqueue(const std::shared_ptr<CollectionReusableView>& view);
    void applyBatch(UpdateBatch& batch, std::function<void(bool)> completion);

    std::shared_ptr<CollectionViewLayout> layout_;
    std::vector<long> counts_;
    bool layoutValid_ = false;
    // What the next pass recomputes (see invalidateLayoutOfItems).
    bool invalidEverything_ = true;
    std::vector<IndexPath> invalidItems_;
    // Prefetching: items already asked for, and which way the grid last scrolled.
    std::set<IndexPath> prefetched_;
    Point lastTiledOffset_;
    Point scrollHeading_{1, 1};
    Size preparedSize_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, ViewFactory> viewFactories_;  // key: kind + "/" + identifier
    std::map<std::string, std::vector<std::shared_ptr<CollectionReusableView>>> pool_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> cells_;
    std::map<std::pair<std::string, IndexPath>, std::shared_ptr<CollectionReusableView>> supplementary_;
    std::optional<IndexPath> selected_;
    std::unique_ptr<UpdateBatch> batch_;
    std::vector<std::shared_ptr<CollectionReusableView>> leaving_;
};

}  // namespace lumigra::platform
