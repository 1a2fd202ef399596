/*
 * Keeps a scrolling grid's cells and supplementary views in step with a layout and a set of data
 * callbacks. Each layout pass reads the model's counts if none are held, prepares the layout if it
 * is stale, then tiles: views missing from the visible rectangle are requested, and those outside
 * it go to a reuse pool that the dequeue methods draw from. Invalidation and reload only mark
 * state and request another pass. A batch update instead replays the recorded changes on a copy of
 * the old model, compares the outcome with the data source, and animates the cells from old to new
 * places. Factories must be registered before a provider dequeues their identifiers.
 */
#include "platform/view/collection/CollectionView.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/input/TapGestureRecognizer.h"

#include <QDebug>
#include <algorithm>
#include <set>
#include <stdexcept>

namespace lumigra::platform {

void CollectionReusableView::applyLayoutAttributes(const CollectionViewLayoutAttributes& a) {
    setFrame(a.frame);
    setAlpha(a.alpha);
    setHidden(a.hidden);
    if (!(a.transform == AffineTransform())) setTransform(a.transform);
}

// The content view starts at the cell's bounds and stretches in both directions, so it follows the
// frame that the layout gives the cell later.
void CollectionViewCell::didCreate() {
    CollectionReusableView::didCreate();
    contentView_ = View::make();
    contentView_->autoresizingMask = FlexibleWidth | FlexibleHeight;
    contentView_->setFrame(bounds());
    addSubview(contentView_);
}

// Runs when a pooled cell is dequeued, not when it is put away. It goes through the virtual
// setters, so a subclass that draws its selection in them gets the chance to undo it.
void CollectionViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

// The updates recorded inside performBatchUpdates.
struct CollectionView::UpdateBatch {
    // Deleted paths and the first half of a move are positions in the old model; inserted paths
    // and the second half are positions in the new one. A reloaded path serves as both: the old
    // item is taken out there and a fresh one is put in.
    std::vector<IndexPath> inserted, deleted, reloaded;
    std::vector<std::pair<IndexPath, IndexPath>> moved;
    std::vector<long> insertedSections, deletedSections;
};

CollectionView::CollectionView() = default;
CollectionView::~CollectionView() = default;

std::shared_ptr<CollectionView> CollectionView::create(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout) {
    // The object has to be owned by a shared_ptr before the layout is set, because
    // setCollectionViewLayout calls shared_from_this().
    auto cv = View::make<CollectionView>();
    cv->setFrame(frame);
    cv->setCollectionViewLayout(std::move(layout));
    return cv;
}

void CollectionView::didCreate() {
    ScrollView::didCreate();
    setClipsToBounds(true);
    // The recognizer is attached to this view and keeps the lambda, so a strong pointer here would
    // make the view keep itself alive.
    std::weak_ptr<CollectionView> weak = std::static_pointer_cast<CollectionView>(shared_from_this());
    addGestureRecognizer(TapGestureRecognizer::create([weak](GestureRecognizer& tap) {
        auto self = weak.lock();
        if (!self) return;
        if (auto ip = self->indexPathForItemAtPoint(tap.locationInView(self.get()))) {
            // The selection changes before the callback runs, so a callback that asks for the
            // selected item already gets the tapped one. Calling selectItem directly does not run
            // the callback.
            self->selectItem(ip);
            if (self->didSelectItemAtIndexPath) self->didSelectItemAtIndexPath(*self, *ip);
        }
    }));
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    // The old layout is detached first and the new one attached after. Passing the layout that is
    // already set therefore still ends with it attached.
    if (layout_) layout_->collectionView_.reset();
    layout_ = std::move(layout);
    if (layout_) layout_->collectionView_ = std::static_pointer_cast<CollectionView>(shared_from_this());
    invalidateLayout();
}

// Answers from the cached counts, not the data source. A section out of range has 0 items: with
// counts {4, 2}, section 1 gives 2 and sections -1 and 2 give 0.
long CollectionView::numberOfItemsInSection(long section) const {
    return section >= 0 && section < long(counts_.size()) ? counts_[size_t(section)] : 0;
}

// Rebuilds the cached counts from the data source. Without a section callback there is one section
// if items can be counted, and none otherwise. The list is cleared first and grows section by
// section, so a callback that asks this view for its counts meanwhile sees only the part read so
// far.
void CollectionView::readCounts() {
    counts_.clear();
    const long sections = numberOfSectionsProvider ? numberOfSectionsProvider(*this)
                                                           : (numberOfItemsProvider ? 1 : 0);
    // A negative item count is stored as 0.
    for (long s = 0; s < sections; ++s)
        counts_.push_back(numberOfItemsProvider ? std::max(0L, numberOfItemsProvider(*this, s)) : 0);
}

void CollectionView::registerCell(const std::string& id, CellFactory factory) { cellFactories_[id] = std::move(factory); }

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& id, ViewFactory factory) {
    viewFactories_[kind + "/" + id] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& id, IndexPath) {
    auto& pool = pool_[id];
    // The most recently pooled cell is taken first, and only pooled cells are prepared for reuse;
    // a cell fresh from its factory is not.
    if (!pool.empty()) {
        auto cell = std::static_pointer_cast<CollectionViewCell>(pool.back());
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = cellFactories_.find(id);
    if (factory == cellFactories_.end())
        throw std::invalid_argument("could not dequeue a cell with identifier \"" + id +
                                    "\": register a cell for it first");
    auto cell = factory->second();
    // enqueue files the cell under this identifier, so it must be set here for the cell to return
    // to the pool that this method looks in.
    cell->reuseIdentifier_ = id;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                                         const std::string& id, IndexPath) {
    // The kind is part of the key, so the same identifier can be registered for two kinds with
    // different factories. registerSupplementaryView builds its key the same way, and the two must
    // stay alike.
    const std::string key = kind + "/" + id;
    auto& pool = pool_[key];
    if (!pool.empty()) {
        auto view = pool.back();
        pool.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = viewFactories_.find(key);
    if (factory == viewFactories_.end())
        throw std::invalid_argument("could not dequeue a supplementary view of kind \"" + kind + "\" with identifier \"" +
                                    id + "\": register it first");
    auto view = factory->second();
    view->reuseIdentifier_ = key;
    return view;
}

// Takes the view off the grid and stores it under its identifier. Its content and selection stay
// as they were until a dequeue prepares it. Callers still have to drop their own entry for it, or
// the view would be both in use and on offer.
void CollectionView::enqueue(const std::shared_ptr<CollectionReusableView>& view) {
    view->removeFromSuperview();
    pool_[view->reuseIdentifier()].push_back(view);
}

// Reads the counts at once but leaves making cells to the next pass. All the cells and
// supplementary views go to the pool, so the providers are asked again for whatever is visible.
void CollectionView::reloadData() {
    readCounts();
    for (auto& [ip, cell] : cells_) enqueue(cell);
    for (auto& [key, view] : supplementary_) enqueue(view);
    cells_.clear();
    supplementary_.clear();
    // Rows may mean other items now: each is asked for again as it comes near.
    prefetched_.clear();
    // The selection is kept by position, not by item. With item 5 of section 0 selected, a reload
    // to 6 items keeps it and a reload to 5 clears it.
    if (selected_ && (selected_->section >= numberOfSections() || selected_->item >= numberOfItemsInSection(selected_->section)))
        selected_.reset();
    invalidateLayout();
}

// Marks the whole layout stale. The item list is dropped because a full pass covers those items
// anyway.
void CollectionView::invalidateLayout() {
    layoutValid_ = false;
    invalidEverything_ = true;
    invalidItems_.clear();
    setNeedsLayout();
}

// There are three cases. A valid layout becomes partly stale with just these items; a partly stale
// one adds them to its list; a wholly stale one stays so, since narrowing it would lose the
// earlier request. Items 2 and then 7 before one pass give the list {2, 7}.
void CollectionView::invalidateLayoutOfItems(const std::vector<IndexPath>& items) {
    if (layoutValid_) {
        layoutValid_ = false;
        invalidEverything_ = false;
        invalidItems_ = items;
    } else if (!invalidEverything_) {
        invalidItems_.insert(invalidItems_.end(), items.begin(), items.end());
    }
    setNeedsLayout();
}

// Pools the cells and forgets them, so the next tile() finds no cell at these paths and calls the
// provider. The validity flag is left alone, so this does not by itself cause the layout to be
// prepared again. Paths without a cell are skipped.
void CollectionView::reconfigureItemsAtIndexPaths(const std::vector<IndexPath>& items) {
    for (const auto& path : items)
        if (auto it = cells_.find(path); it != cells_.end()) {
            if (it->second) enqueue(it->second);
            cells_.erase(it);
        }
    setNeedsLayout();
}

// Brings the layout up to date, or returns early if it is valid and accepts the current size. The
// layout sees the size of the last pass and decides whether the change matters to it.
void CollectionView::prepareLayoutIfNeeded() {
    if (!layout_) return;
    const bool resized = layout_->shouldInvalidateLayoutForBoundsChange(Rect({}, preparedSize_));
    if (layoutValid_ && !resized) return;
    // The layout reads what is stale from this record during prepareLayout, and it is emptied
    // right after so that the next pass does not see old items. A size change makes the pass a
    // whole one even if only some items were marked.
    layout_->invalidation_ = {invalidEverything_ || resized, std::move(invalidItems_)};
    layout_->prepareLayout();
    layout_->invalidation_ = {};
    invalidEverything_ = false;
    invalidItems_.clear();
    layoutValid_ = true;
    preparedSize_ = bounds().size;
    setContentSize(layout_->collectionViewContentSize());
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Covers the first pass, before any reload. A model with no sections also leaves the list
    // empty, so it is read again on each pass.
    if (counts_.empty() && (numberOfSectionsProvider || numberOfItemsProvider)) readCounts();
    prepareLayoutIfNeeded();
    tile();
}

// Matches the live views to what the layout reports for the visible rectangle. The first loop
// makes missing views and places every one it has; the next two pool what is no longer wanted. It
// needs current counts and a prepared layout, which is why layoutSubviews calls it last.
void CollectionView::tile() {
    if (!layout_) return;
    auto shown = layout_->layoutAttributesForElementsInRect(bounds());
    std::set<IndexPath> wantedCells;
    std::set<std::pair<std::string, IndexPath>> wantedViews;
    for (auto& a : shown) {
        if (a->category == CollectionViewLayoutAttributes::Category::Cell) {
            // The layout may report items beyond the cached counts. They are left out so that the
            // provider is not asked for an item the model lacks.
            if (a->indexPath.section >= numberOfSections() || a->indexPath.item >= numberOfItemsInSection(a->indexPath.section))
                continue;
            wantedCells.insert(a->indexPath);
            // The lookup adds an empty entry if there is none. If no cell can be made the entry
            // stays empty, and the clean-up loop below removes it, so the provider is tried again
            // on the next pass.
            auto& cell = cells_[a->indexPath];
            if (!cell) {
                if (!cellProvider) continue;
                cell = cellProvider(*this, a->indexPath);
                if (!cell) continue;
                // A reused cell comes back unselected; a source that marks its own
                // cells (several chosen at once) keeps its marks.
                if (selected_ == a->indexPath) cell->setSelected(true);
                addSubview(cell);
            }
            // Runs for existing cells too, which is how they pick up new frames after the layout
            // changes.
            cell->applyLayoutAttributes(*a);
        } else {
            auto key = std::make_pair(a->elementKind, a->indexPath);
            wantedViews.insert(key);
            auto& view = supplementary_[key];
            if (!view) {
                if (!supplementaryViewProvider) continue;
                view = supplementaryViewProvider(*this, a->elementKind, a->indexPath);
                if (!view) continue;
                addSubview(view);
            }
            view->applyLayoutAttributes(*a);
        }
    }
    for (auto it = cells_.begin(); it != cells_.end();) {
        if (!it->second || !wantedCells.count(it->first)) {
            // The pool takes its own reference before the entry is erased, which keeps the view
            // alive for reuse.
            if (it->second) enqueue(it->second);
            it = cells_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = supplementary_.begin(); it != supplementary_.end();) {
        if (!it->second || !wantedViews.count(it->first)) {
            if (it->second) enqueue(it->second);
            it = supplementary_.erase(it);
        } else {
            ++it;
        }
    }
    // Cells above supplementary views, as the platform stacks them.
    for (auto& [ip, cell] : cells_) bringSubviewToFront(cell);
    // Has to come after the clean-up, because prefetching treats the entries in cells_ as the
    // items already on screen.
    prefetchAhead();
}

// Asks the layout for the items one screen ahead along each axis that can scroll, and reports
// those not yet asked for. For a visible height of 600 at offset 1200, scrolling down looks at
// 1800 to 2400 and scrolling up at 600 to 1200.
void CollectionView::prefetchAhead() {
    if (!prefetchItemsAtIndexPaths || !layout_) return;
    const Rect visible = bounds();
    const Point offset = contentOffset();
    // The way the grid goes; standing still it keeps the last one (forwards at first).
    if (offset.x != lastTiledOffset_.x) scrollHeading_.x = offset.x > lastTiledOffset_.x ? 1 : -1;
    if (offset.y != lastTiledOffset_.y) scrollHeading_.y = offset.y > lastTiledOffset_.y ? 1 : -1;
    lastTiledOffset_ = offset;
    const Size content = contentSize();
    std::vector<Rect> ahead;
    if (content.width > visible.size.width)
        ahead.push_back(visible.offsetBy(scrollHeading_.x * visible.size.width, 0));
    if (content.height > visible.size.height)
        ahead.push_back(visible.offsetBy(0, scrollHeading_.y * visible.size.height));
    std::set<IndexPath> near;
    // Cells on screen count as near from the start. They are not asked for here, yet an item
    // prefetched earlier stays remembered while it is visible.
    for (auto& [path, cell] : cells_) near.insert(path);
    std::vector<IndexPath> asked;
    for (const Rect& rect : ahead)
        for (auto& a : layout_->layoutAttributesForElementsInRect(rect)) {
            const IndexPath path = a->indexPath;
            // The insert comes last in the condition, so only valid cell paths enter the set. It
            // also fails for an item that lies in both rectangles, which keeps that item from
            // being handled twice.
            if (a->category != CollectionViewLayoutAttributes::Category::Cell || path.section >= numberOfSections() ||
                path.item >= numberOfItemsInSection(path.section) || !near.insert(path).second)
                continue;
            if (prefetched_.insert(path).second) asked.push_back(path);
        }
    // Items left behind are asked for again should the grid come back to them.
    std::erase_if(prefetched_, [&](const IndexPath& path) { return !near.count(path); });
    if (asked.empty()) return;
    std::sort(asked.begin(), asked.end());
    prefetchItemsAtIndexPaths(*this, asked);
}

// Cells come in index path order, matching indexPathsForVisibleItems entry for entry. Cells fading
// out after a batch update have left the map and are not listed.
std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (auto& [ip, cell] : cells_) out.push_back(cell);
    return out;
}

std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::visibleSupplementaryViews() const {
    std::vector<std::shared_ptr<CollectionReusableView>> out;
    for (auto& [key, view] : supplementary_)
        if (view) out.push_back(view);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : cells_) out.push_back(ip);
    return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(IndexPath indexPath) const {
    auto it = cells_.find(indexPath);
    return it == cells_.end() ? nullptr : it->second;
}

// Searches by object identity among the cells in use, so a pooled cell gives no path.
std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    for (auto& [ip, c] : cells_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

// Expects a point in content coordinates, like the layout's frames. The layout is asked about a
// one by one rectangle, which can also touch a neighbouring item, so the frame is then checked
// against the exact point.
std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const {
    if (!layout_) return std::nullopt;
    for (auto& a : layout_->layoutAttributesForElementsInRect(Rect(point.x, point.y, 1, 1)))
        if (a->category == CollectionViewLayoutAttributes::Category::Cell && a->frame.contains(point)) return a->indexPath;
    return std::nullopt;
}

LayoutAttributesPtr CollectionView::layoutAttributesForItemAtIndexPath(IndexPath indexPath) const {
    return layout_ ? layout_->layoutAttributesForItemAtIndexPath(indexPath) : nullptr;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind, IndexPath ip) const {
    auto it = supplementary_.find({kind, ip});
    return it == supplementary_.end() ? nullptr : it->second;
}

// Clears the old mark before setting the new one, so choosing the same item again leaves it
// selected, and an empty path just clears the selection. An item without a cell is only
// remembered; tile() marks its cell when it is made.
void CollectionView::selectItem(std::optional<IndexPath> indexPath) {
    if (selected_)
        if (auto cell = cellForItem(*selected_)) cell->setSelected(false);
    selected_ = indexPath;
    if (selected_)
        if (auto cell = cellForItem(*selected_)) cell->setSelected(true);
}

void CollectionView::scrollToItem(IndexPath indexPath, bool animated) {
    // The item's frame and the content size must be current before the target is worked out.
    layoutIfNeeded();
    auto a = layoutAttributesForItemAtIndexPath(indexPath);
    if (!a) return;
    Point target = a->frame.origin;
    // Aims to put the item's origin at the visible origin, within the scroll range: an item at 900
    // with a maximum of 400 scrolls to 400. The inner max is needed because std::clamp requires
    // its upper bound not to be below its lower one, which could happen when the content is
    // smaller than the view.
    target.x = std::clamp(target.x, minimumOffset().x, std::max(minimumOffset().x, maximumOffset().x));
    target.y = std::clamp(target.y, minimumOffset().y, std::max(minimumOffset().y, maximumOffset().y));
    setContentOffset(target, animated);
}

// --- batch updates ---

void CollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    // Outside a batch the call wraps itself in one and comes back here with batch_ set, so a
    // single change takes the same path as a group. Capturing by reference works because the
    // updates run before performBatchUpdates returns. The other operations below do the same.
    if (!batch_) return performBatchUpdates([&] { insertItemsAtIndexPaths(paths); });
    batch_->inserted.insert(batch_->inserted.end(), paths.begin(), paths.end());
}

void CollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    if (!batch_) return performBatchUpdates([&] { deleteItemsAtIndexPaths(paths); });
    batch_->deleted.insert(batch_->deleted.end(), paths.begin(), paths.end());
}

void CollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& paths) {
    if (!batch_) return performBatchUpdates([&] { reloadItemsAtIndexPaths(paths); });
    batch_->reloaded.insert(batch_->reloaded.end(), paths.begin(), paths.end());
}

void CollectionView::moveItemAtIndexPath(IndexPath from, IndexPath to) {
    if (!batch_) return performBatchUpdates([&] { moveItemAtIndexPath(from, to); });
    batch_->moved.emplace_back(from, to);
}

void CollectionView::insertSections(const std::vector<long>& sections) {
    if (!batch_) return performBatchUpdates([&] { insertSections(sections); });
    batch_->insertedSections.insert(batch_->insertedSections.end(), sections.begin(), sections.end());
}

void CollectionView::deleteSections(const std::vector<long>& sections) {
    if (!batch_) return performBatchUpdates([&] { deleteSections(sections); });
    batch_->deletedSections.insert(batch_->deletedSections.end(), sections.begin(), sections.end());
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    if (batch_) {  // nested: the outer batch collects everything
        if (updates) updates();
        return;
    }
    batch_ = std::make_unique<UpdateBatch>();
    if (updates) updates();
    // Moving the batch out leaves batch_ empty before the changes are applied, so an update
    // started by a callback during applyBatch opens a batch of its own.
    auto batch = std::move(batch_);
    applyBatch(*batch, std::move(completion));
}

// Works in three stages: replay the batch on a model of origins, check it against the data source,
// then switch to the new layout and animate. Until the check passes, the cells and cached counts
// are still the old ones, so each failure can fall back to a plain reload.
void CollectionView::applyBatch(UpdateBatch& batch, std::function<void(bool)> completion) {
    // Finishes pending layout first, so that the cells on screen and their attributes describe the
    // old state the animation starts from.
    layoutIfNeeded();
    // Where each item of the new model comes from: an old index path, or none (new).
    using Origin = std::optional<IndexPath>;
    std::vector<std::vector<Origin>> model;
    for (long s = 0; s < numberOfSections(); ++s) {
        std::vector<Origin> items;
        for (long i = 0; i < numberOfItemsInSection(s); ++i) items.push_back(IndexPath{s, i});
        model.push_back(std::move(items));
    }
    // The completion still runs after the fallback, at once and with true, since there is no
    // animation to wait for.
    auto fail = [&](const std::string& why) {
        qWarning("Invalid batch update of a collection view (%s); reloading all data instead", why.c_str());
        reloadData();
        layoutIfNeeded();
        if (completion) completion(true);
    };
    // With `end` set, the position just past the last item is accepted too. In a section of 3
    // items, item 3 is a valid place to insert but not a valid item to delete.
    auto valid = [&](IndexPath ip, const std::vector<std::vector<Origin>>& m, bool end) {
        return ip.section >= 0 && ip.section < long(m.size()) && ip.item >= 0 &&
               ip.item < long(m[size_t(ip.section)].size()) + (end ? 1 : 0);
    };

    // A set, so a path that is both deleted and moved is taken out once. Erasing it twice would
    // also remove its neighbour.
    std::set<IndexPath> removed;
    for (auto& ip : batch.deleted) removed.insert(ip);
    for (auto& ip : batch.reloaded) removed.insert(ip);
    for (auto& [from, to] : batch.moved) removed.insert(from);
    for (auto& ip : removed)
        if (!valid(ip, model, false)) return fail("no item at " + ip.key() + " to delete or move");
    std::set<long> deletedSections(batch.deletedSections.begin(), batch.deletedSections.end());
    for (long s : deletedSections)
        if (s < 0 || s >= long(model.size())) return fail("no section " + std::to_string(s) + " to delete");

    // Remove, from the back so indexes stay good.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        model[size_t(it->section)].erase(model[size_t(it->section)].begin() + it->item);
    // Sections go after the items because the item paths use the old section numbers. An item
    // moved out of a deleted section survives, as its origin is kept in the batch.
    for (auto it = deletedSections.rbegin(); it != deletedSections.rend(); ++it) model.erase(model.begin() + *it);
    std::vector<long> insertedSections = batch.insertedSections;
    std::sort(insertedSections.begin(), insertedSections.end());
    // Numbers are places in the new model, so they are applied in rising order: inserting 0 and 2
    // into sections A, B gives new, A, new, B. An inserted section starts empty, and its items
    // must be inserted in the same batch for the counts to agree.
    for (long s : insertedSections) {
        if (s < 0 || s > long(model.size())) return fail("cannot insert section " + std::to_string(s));
        model.insert(model.begin() + s, std::vector<Origin>{});
    }
    // Insert new, reloaded and moved-in items in new index path order.
    std::vector<std::pair<IndexPath, Origin>> arriving;
    for (auto& ip : batch.inserted) arriving.emplace_back(ip, std::nullopt);
    for (auto& ip : batch.reloaded) arriving.emplace_back(ip, std::nullopt);
    for (auto& [from, to] : batch.moved) arriving.emplace_back(to, from);
    // Low positions must be filled first so that later ones exist. Deleting item 0 of a, b, c and
    // inserting at 1 and 3 goes from b, c to b, new, c and then b, new, c, new; trying 3 first
    // would fail, as only 2 items are left.
    std::sort(arriving.begin(), arriving.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [ip, origin] : arriving) {
        if (!valid(ip, model, true)) return fail("cannot place an item at " + ip.key());
        model[size_t(ip.section)].insert(model[size_t(ip.section)].begin() + ip.item, origin);
    }
    // The data source must agree.
    const long sections = numberOfSectionsProvider ? numberOfSectionsProvider(*this)
                                                           : (numberOfItemsProvider ? 1 : 0);
    if (sections != long(model.size())) return fail("the data source has another number of sections");
    for (long s = 0; s < sections; ++s)
        if (numberOfItemsProvider && numberOfItemsProvider(*this, s) != long(model[size_t(s)].size()))
            return fail("section " + std::to_string(s) + " has another number of items");

    // Old attributes for the disappearing items, then the new model and layout.
    std::vector<LayoutAttributesPtr> previous;
    // Only items with a cell are recorded. The attributes are copied before the layout is prepared
    // again, and the layout holds them until the animation completes.
    for (auto& [ip, cell] : cells_)
        if (auto a = layoutAttributesForItemAtIndexPath(ip)) previous.push_back(a->copy());
    if (layout_) layout_->previous_ = previous;

    std::vector<CollectionViewUpdateItem> items;
    for (auto& ip : batch.deleted) items.push_back({CollectionViewUpdateItem::Action::Delete, ip, std::nullopt});
    for (auto& ip : batch.inserted) items.push_back({CollectionViewUpdateItem::Action::Insert, std::nullopt, ip});
    for (auto& ip : batch.reloaded) items.push_back({CollectionViewUpdateItem::Action::Reload, ip, ip});
    for (auto& [from, to] : batch.moved) items.push_back({CollectionViewUpdateItem::Action::Move, from, to});

    // The old cells are set aside under their old paths, because the same path can mean another
    // item in the new model.
    auto oldCells = std::move(cells_);
    cells_.clear();
    readCounts();
    if (selected_) selected_.reset();
    layoutValid_ = false;
    invalidEverything_ = true;
    prefetched_.clear();
    // Prepared right here instead of on the next pass, since the target frames are needed below.
    prepareLayoutIfNeeded();
    if (layout_) layout_->prepareForCollectionViewUpdates(items);

    std::vector<std::shared_ptr<CollectionReusableView>> animatedIn;
    std::vector<std::pair<std::shared_ptr<CollectionViewCell>, LayoutAttributesPtr>> moves, leaving;
    for (long s = 0; s < long(model.size()); ++s)
        for (long i = 0; i < long(model[size_t(s)].size()); ++i) {
            IndexPath now{s, i};
            auto& origin = model[size_t(s)][size_t(i)];
            auto target = layoutAttributesForItemAtIndexPath(now);
            // A surviving item keeps its cell under its new path. If it had none, it was off
            // screen, and tile() makes one if it is visible now.
            if (origin) {
                auto old = oldCells.find(*origin);
                if (old == oldCells.end()) continue;
                cells_[now] = old->second;
                oldCells.erase(old);
                if (target) moves.emplace_back(cells_[now], target);
            } else if (target && target->frame.intersects(bounds()) && cellProvider) {
                auto cell = cellProvider(*this, now);
                if (!cell) continue;
                auto start = layout_ ? layout_->initialLayoutAttributesForAppearingItemAtIndexPath(now) : nullptr;
                // The starting look is applied without animation, so that the block below animates
                // from there to the target. Without special attributes from the layout the cell
                // starts at its target.
                ViewAnimation::performWithoutAnimation([&] { cell->applyLayoutAttributes(start ? *start : *target); });
                addSubview(cell);
                cells_[now] = cell;
                moves.emplace_back(cell, target);
            }
        }
    // Cells not claimed above belong to deleted or reloaded items. They are in neither cells_ nor
    // the pool, so tile() does not remove them and a dequeue cannot hand them out while they fade.
    for (auto& [ip, cell] : oldCells) {
        auto end = layout_ ? layout_->finalLayoutAttributesForDisappearingItemAtIndexPath(ip) : nullptr;
        leaving.emplace_back(cell, end);
    }
    // Held by the completion block, so the view exists when the leaving cells are put away.
    auto keep = std::static_pointer_cast<CollectionView>(shared_from_this());
    View::animate(
        updateAnimationDuration,
        [&] {
            for (auto& [cell, a] : moves) cell->applyLayoutAttributes(*a);
            for (auto& [cell, a] : leaving)
                if (a) cell->applyLayoutAttributes(*a);
                else cell->setAlpha(0);
        },
        [keep, leaving, completion = std::move(completion)](bool finished) {
            for (auto& [cell, a] : leaving) {
                // Undoes the fade before the cell goes to the pool.
                cell->setAlpha(1);
                keep->enqueue(cell);
            }
            if (keep->layout_) {
                keep->layout_->finalizeCollectionViewUpdates();
                keep->layout_->previous_.clear();
            }
            keep->setNeedsLayout();
            if (completion) completion(finished);
        });
    // Makes cells for items that came into view without one, and updates the supplementary views,
    // which the steps above do not touch.
    tile();
}

}  // namespace lumigra::platform
