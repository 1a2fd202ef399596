/*
 * Keeps an ordered list of sections and items, compares two such lists, and drives a collection
 * view from the result. A caller edits a copy of the current snapshot and applies it; the
 * difference is computed against the stored one, which is then replaced before the view is told.
 * The view's providers read the stored snapshot, so counts and cells match the new state while the
 * update runs. Outline sections take the same path: their visible items are written into a
 * snapshot, and the outline itself is kept for later expanding and collapsing.
 */
#pragma once

// Snapshots of sections and items by identity, and a data source that turns the
// difference between two snapshots into one batch update of a collection view
// (deletions, insertions, and moves for items whose order or section changed).
// Identifiers must be unique: adding one twice throws std::invalid_argument, and so
// does naming a section or item the snapshot does not hold.

#include "platform/view/collection/CollectionView.h"
#include "platform/view/collection/SectionSnapshot.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace lumigra::platform {

// Identifiers are compared with == in the lists and ordered with < in std::set, so both must agree
// on what is equal. Lookups scan linearly. The editing methods throw through the private helpers
// when an identifier is repeated or unknown.
template <class SectionId, class ItemId>
class DiffableDataSourceSnapshot {
public:
    long numberOfSections() const { return long(sections_.size()); }
    long numberOfItems() const {
        long n = 0;
        for (auto& s : sections_) n += long(s.items.size());
        return n;
    }
    long numberOfItemsInSection(const SectionId& section) const { return long(find(section).items.size()); }
    std::vector<SectionId> sectionIdentifiers() const {
        std::vector<SectionId> out;
        for (auto& s : sections_) out.push_back(s.id);
        return out;
    }
    std::vector<ItemId> itemIdentifiers() const {
        std::vector<ItemId> out;
        for (auto& s : sections_) out.insert(out.end(), s.items.begin(), s.items.end());
        return out;
    }
    std::vector<ItemId> itemIdentifiersInSection(const SectionId& section) const { return find(section).items; }
    std::optional<SectionId> sectionIdentifierForSectionContainingItem(const ItemId& item) const {
        for (auto& s : sections_)
            if (std::find(s.items.begin(), s.items.end(), item) != s.items.end()) return s.id;
        return std::nullopt;
    }
    // Counts across all sections. With sections [A, B] and [C], C has index 2 here but index path
    // [1;0].
    std::optional<long> indexOfItem(const ItemId& item) const {
        long n = 0;
        for (auto& s : sections_) {
            auto it = std::find(s.items.begin(), s.items.end(), item);
            if (it != s.items.end()) return n + long(it - s.items.begin());
            n += long(s.items.size());
        }
        return std::nullopt;
    }
    std::optional<IndexPath> indexPathOfItem(const ItemId& item) const {
        for (size_t s = 0; s < sections_.size(); ++s) {
            auto& items = sections_[s].items;
            auto it = std::find(items.begin(), items.end(), item);
            if (it != items.end()) return IndexPath{long(s), long(it - items.begin())};
        }
        return std::nullopt;
    }
    // Out of range, negative included, gives nullopt instead of throwing, so a stale index path
    // can be asked about.
    std::optional<ItemId> itemAtIndexPath(IndexPath ip) const {
        if (ip.section < 0 || ip.section >= long(sections_.size())) return std::nullopt;
        auto& items = sections_[size_t(ip.section)].items;
        if (ip.item < 0 || ip.item >= long(items.size())) return std::nullopt;
        return items[size_t(ip.item)];
    }

    void appendSections(const std::vector<SectionId>& ids) {
        for (auto& id : ids) {
            // Tested just before each one is added, so a repeat within the given list is caught as
            // well.
            if (hasSection(id)) throw std::invalid_argument("section identifiers must be unique");
            sections_.push_back({id, {}});
        }
    }
    void insertSectionsBeforeSection(const std::vector<SectionId>& ids, const SectionId& before) {
        for (auto& id : ids)
            if (hasSection(id)) throw std::invalid_argument("section identifiers must be unique");
        auto at = sectionIt(before);
        // Inserting may reallocate, so the iterator is renewed from the result. The + 1 leads back
        // to the anchor section and keeps the given order: X and Y before C give X, Y, C.
        for (auto& id : ids) at = sections_.insert(at, Section{id, {}}) + 1;
    }
    void deleteSections(const std::vector<SectionId>& ids) {
        for (auto& id : ids) sections_.erase(sectionIt(id));
    }
    // To the last section when `section` is not given.
    void appendItems(const std::vector<ItemId>& items, std::optional<SectionId> section = std::nullopt) {
        if (sections_.empty()) throw std::invalid_argument("there is no section to append items to");
        // Checked before anything is added, so a repeated item leaves the snapshot as it was.
        checkNew(items);
        auto& target = section ? *sectionIt(*section) : sections_.back();
        target.items.insert(target.items.end(), items.begin(), items.end());
    }
    void insertItemsBeforeItem(const std::vector<ItemId>& items, const ItemId& before) { insertNear(items, before, 0); }
    void insertItemsAfterItem(const std::vector<ItemId>& items, const ItemId& after) { insertNear(items, after, 1); }
    void deleteItems(const std::vector<ItemId>& items) {
        for (auto& item : items) {
            // Looked up afresh for each item, since erasing invalidates iterators into that
            // section.
            auto [s, it] = itemIt(item);
            s->items.erase(it);
        }
    }
    void deleteAllItems() { sections_.clear(); reloaded_.clear(); }
    void moveItemBeforeItem(const ItemId& item, const ItemId& before) { moveNear(item, before, 0); }
    void moveItemAfterItem(const ItemId& item, const ItemId& after) { moveNear(item, after, 1); }
    // Items whose cells are made again on the next apply.
    void reloadItems(const std::vector<ItemId>& items) {
        for (auto& item : items) {
            // Called only for its exception when the item is not in the snapshot.
            itemIt(item);
            reloaded_.insert(item);
        }
    }
    const std::set<ItemId>& reloadedItemIdentifiers() const { return reloaded_; }
    void clearReloads() { reloaded_.clear(); }

private:
    struct Section {
        SectionId id;
        std::vector<ItemId> items;
    };
    bool hasSection(const SectionId& id) const {
        return std::any_of(sections_.begin(), sections_.end(), [&](auto& s) { return s.id == id; });
    }
    const Section& find(const SectionId& id) const {
        for (auto& s : sections_)
            if (s.id == id) return s;
        throw std::invalid_argument("the snapshot has no such section");
    }
    typename std::vector<Section>::iterator sectionIt(const SectionId& id) {
        auto it = std::find_if(sections_.begin(), sections_.end(), [&](auto& s) { return s.id == id; });
        if (it == sections_.end()) throw std::invalid_argument("the snapshot has no such section");
        return it;
    }
    // The pointer and iterator hold only until the sections or that section's items change.
    std::pair<Section*, typename std::vector<ItemId>::iterator> itemIt(const ItemId& item) {
        for (auto& s : sections_) {
            auto it = std::find(s.items.begin(), s.items.end(), item);
            if (it != s.items.end()) return {&s, it};
        }
        throw std::invalid_argument("the snapshot has no such item");
    }
    // The set catches repeats within the list, and indexOfItem catches items already in the
    // snapshot.
    void checkNew(const std::vector<ItemId>& items) const {
        std::set<ItemId> seen;
        for (auto& item : items)
            if (!seen.insert(item).second || indexOfItem(item)) throw std::invalid_argument("item identifiers must be unique");
    }
    void insertNear(const std::vector<ItemId>& items, const ItemId& anchor, long offset) {
        checkNew(items);
        auto [s, it] = itemIt(anchor);
        // Offset 0 inserts before the anchor and 1 after it. After the last item this is the end
        // iterator, which insert accepts.
        s->items.insert(it + offset, items.begin(), items.end());
    }
    void moveNear(const ItemId& item, const ItemId& anchor, long offset) {
        // Moving an item next to itself changes nothing. Without this return the anchor would be
        // gone after the erase and its lookup would throw.
        if (item == anchor) return;
        itemIt(anchor);  // check first so nothing changes on a bad anchor
        auto [s, it] = itemIt(item);
        s->items.erase(it);
        // Searched again because the erase may have shifted it. Moving A after C in [A, B, C]
        // leaves [B, C], finds C at 1 and inserts at 2, giving [B, C, A].
        auto [t, at] = itemIt(anchor);
        t->items.insert(at + offset, item);
    }
    std::vector<Section> sections_;
    // Marks for the next apply only; the data source clears them before storing the snapshot.
    std::set<ItemId> reloaded_;
};

// The difference between two snapshots as collection view updates.
template <class SectionId, class ItemId>
struct SnapshotDifference {
    // Deletions, reloads and the first half of a move are numbered in the old snapshot. Insertions
    // and the second half of a move are numbered in the new one.
    std::vector<long> deletedSections, insertedSections;
    std::vector<IndexPath> deletedItems, insertedItems, reloadedItems;
    std::vector<std::pair<IndexPath, IndexPath>> movedItems;

    static SnapshotDifference between(const DiffableDataSourceSnapshot<SectionId, ItemId>& from,
                                      const DiffableDataSourceSnapshot<SectionId, ItemId>& to) {
        // Sections are compared by presence alone, then items are sorted into deleted, moved,
        // reloaded and inserted. Items that are none of these produce no update.
        SnapshotDifference d;
        auto oldSections = from.sectionIdentifiers(), newSections = to.sectionIdentifiers();
        std::set<SectionId> oldSet(oldSections.begin(), oldSections.end()), newSet(newSections.begin(), newSections.end());
        for (long s = 0; s < long(oldSections.size()); ++s)
            if (!newSet.count(oldSections[size_t(s)])) d.deletedSections.push_back(s);
        for (long s = 0; s < long(newSections.size()); ++s)
            if (!oldSet.count(newSections[size_t(s)])) d.insertedSections.push_back(s);

        // Items of surviving sections keep their place when they stay in their section
        // and in the longest run of survivors whose relative order is unchanged.
        std::vector<ItemId> survivors;  // in new order
        for (auto& item : to.itemIdentifiers())
            if (from.indexPathOfItem(item)) survivors.push_back(item);
        std::vector<long> oldOrder;
        // Old positions listed in new order; an increasing run of them is a group that kept its
        // relative order. From A, B, C to C, A, B the list is 2, 0, 1, whose longest run is 0, 1,
        // so A and B stay and only C moves.
        for (auto& item : survivors) oldOrder.push_back(*from.indexOfItem(item));
        std::set<ItemId> stable;
        // Taking the longest run leaves the fewest survivors to be moved for their order.
        for (long i : longestIncreasingRun(oldOrder)) stable.insert(survivors[size_t(i)]);

        for (auto& section : oldSections) {
            if (!newSet.count(section)) continue;  // its items go with it
            for (auto& item : from.itemIdentifiersInSection(section)) {
                // The item was read from the old snapshot, so this lookup always finds it.
                auto before = *from.indexPathOfItem(item);
                auto after = to.indexPathOfItem(item);
                if (!after) {
                    d.deletedItems.push_back(before);
                } else if (!stable.count(item) || to.sectionIdentifierForSectionContainingItem(item) != section) {
                    // Either out of order or in another section. An item can be in the stable run
                    // and still need this, because flat positions ignore section borders.
                    d.movedItems.emplace_back(before, *after);
                } else if (to.reloadedItemIdentifiers().count(item)) {
                    d.reloadedItems.push_back(before);
                }
            }
        }
        // An item that survives from a deleted section counts as inserted: its old cell goes with
        // that section, which leaves no source for a move.
        for (auto& section : newSections) {
            if (!oldSet.count(section)) continue;  // a new section brings its items
            for (auto& item : to.itemIdentifiersInSection(section))
                if (!from.indexPathOfItem(item)) d.insertedItems.push_back(*to.indexPathOfItem(item));
                else if (!oldSet.count(*from.sectionIdentifierForSectionContainingItem(item)))
                    d.insertedItems.push_back(*to.indexPathOfItem(item));  // from a deleted section
        }
        return d;
    }

    // Indexes (into `values`) of one longest strictly increasing subsequence.
    static std::vector<long> longestIncreasingRun(const std::vector<long>& values) {
        // tails[k] is the smallest value that ends a run of length k + 1 found so far, and
        // tailIndex[k] is its position. The tails stay sorted, so each value is placed by binary
        // search, for n log n steps in all.
        std::vector<long> tails, tailIndex, previous(values.size(), -1);
        for (long i = 0; i < long(values.size()); ++i) {
            // Finds the first tail not less than the value. An equal value replaces its tail
            // instead of extending the run, which keeps runs strict.
            auto pos = long(std::lower_bound(tails.begin(), tails.end(), values[size_t(i)]) - tails.begin());
            if (pos == long(tails.size())) {
                tails.push_back(values[size_t(i)]);
                tailIndex.push_back(i);
            } else {
                tails[size_t(pos)] = values[size_t(i)];
                tailIndex[size_t(pos)] = i;
            }
            // Remembers the element before this one in its run, as tails may be overwritten later.
            // For 2, 0, 1 the 0 replaces the 2, then 1 extends the run and points back to index 1.
            previous[size_t(i)] = pos > 0 ? tailIndex[size_t(pos - 1)] : -1;
        }
        std::vector<long> run;
        // Walks back from the end of the longest run and yields it reversed. Empty input starts at
        // -1 and gives an empty run.
        for (long i = tailIndex.empty() ? -1 : tailIndex.back(); i >= 0; i = previous[size_t(i)]) run.push_back(i);
        std::reverse(run.begin(), run.end());
        return run;
    }
};

// The caller must keep the shared pointer returned by create. The view's providers hold the source
// weakly, and the source holds the view weakly, so neither keeps the other alive.
template <class SectionId, class ItemId>
class CollectionViewDiffableDataSource {
public:
    using Snapshot = DiffableDataSourceSnapshot<SectionId, ItemId>;
    using CellProvider = std::function<std::shared_ptr<CollectionViewCell>(CollectionView&, IndexPath, const ItemId&)>;
    using SupplementaryProvider =
        std::function<std::shared_ptr<CollectionReusableView>(CollectionView&, const std::string&, IndexPath)>;

    // Becomes the collection view's data source; the collection view does not keep it.
    static std::shared_ptr<CollectionViewDiffableDataSource> create(const std::shared_ptr<CollectionView>& view,
                                                                    CellProvider provider) {
        auto source = std::shared_ptr<CollectionViewDiffableDataSource>(new CollectionViewDiffableDataSource());
        source->view_ = view;
        source->cellProvider_ = std::move(provider);
        std::weak_ptr<CollectionViewDiffableDataSource> weak = source;
        view->numberOfSectionsProvider = [weak](CollectionView&) {
            auto s = weak.lock();
            // Once the source is gone the view is told it has no sections.
            return s ? s->current_.numberOfSections() : 0L;
        };
        view->numberOfItemsProvider = [weak](CollectionView&, long section) {
            auto s = weak.lock();
            // A section past the end has no items; this test also guards the indexing below.
            if (!s || section >= s->current_.numberOfSections()) return 0L;
            return s->current_.numberOfItemsInSection(s->current_.sectionIdentifiers()[size_t(section)]);
        };
        view->cellProvider = [weak](CollectionView& cv, IndexPath ip) -> std::shared_ptr<CollectionViewCell> {
            auto s = weak.lock();
            auto item = s ? s->current_.itemAtIndexPath(ip) : std::nullopt;
            // A null cell is returned when the source is gone, the index path is out of range or
            // no provider was given.
            return item && s->cellProvider_ ? s->cellProvider_(cv, ip, *item) : nullptr;
        };
        view->supplementaryViewProvider = [weak](CollectionView& cv, const std::string& kind, IndexPath ip)
            -> std::shared_ptr<CollectionReusableView> {
            auto s = weak.lock();
            return s && s->supplementaryViewProvider ? s->supplementaryViewProvider(cv, kind, ip) : nullptr;
        };
        return source;
    }

    SupplementaryProvider supplementaryViewProvider;
    // Returns a copy, so edits to it have no effect until it is applied.
    Snapshot snapshot() const { return current_; }

    void applySnapshot(Snapshot snapshot, bool animatingDifferences = true,
                       std::function<void()> completion = {}) {
        auto view = view_.lock();
        // Must come before current_ is replaced, which is the old side of the comparison, and
        // before the reload marks are cleared, which the difference reads.
        auto difference = SnapshotDifference<SectionId, ItemId>::between(current_, snapshot);
        // Otherwise a snapshot later copied from the current one would reload the same items
        // again.
        snapshot.clearReloads();
        // Replaced before the view is touched, because its providers count and fetch from here.
        // With the view gone the snapshot is still stored.
        current_ = std::move(snapshot);
        auto kept = current_.sectionIdentifiers();
        // Outlines of sections that no longer exist are forgotten, so a section added again under
        // the same identifier does not regain its old expansion.
        std::erase_if(outlines_, [&](const auto& entry) {
            return std::find(kept.begin(), kept.end(), entry.first) == kept.end();
        });
        if (!view) return;
        if (!animatingDifferences) {
            view->reloadData();
            // Laid out at once, so completion runs after the reloaded content is in place.
            view->layoutIfNeeded();
            if (completion) completion();
            return;
        }
        // The lists mix old and new numbering as described for the difference, and are passed on
        // without adjustment.
        view->performBatchUpdates(
            [&] {
                view->deleteSections(difference.deletedSections);
                view->insertSections(difference.insertedSections);
                view->deleteItemsAtIndexPaths(difference.deletedItems);
                view->insertItemsAtIndexPaths(difference.insertedItems);
                view->reloadItemsAtIndexPaths(difference.reloadedItems);
                for (auto& [from, to] : difference.movedItems) view->moveItemAtIndexPath(from, to);
            },
            [completion](bool) {
                if (completion) completion();
            });
    }

    // Outline sections: the section shows the visible items of `sectionSnapshot`
    // (added at the end when the section is new); the data source keeps the outline so
    // expanding and collapsing can be applied later.
    using ItemSectionSnapshot = SectionSnapshot<ItemId>;
    void applySectionSnapshot(const ItemSectionSnapshot& sectionSnapshot, const SectionId& section,
                              bool animatingDifferences = true, std::function<void()> completion = {}) {
        outlines_[section] = sectionSnapshot;
        // Works on a copy, since applySnapshot needs current_ unchanged as the old side.
        Snapshot next = current_;
        auto sections = next.sectionIdentifiers();
        if (std::find(sections.begin(), sections.end(), section) == sections.end()) next.appendSections({section});
        else next.deleteItems(next.itemIdentifiersInSection(section));
        next.appendItems(sectionSnapshot.visibleItems(), section);
        applySnapshot(std::move(next), animatingDifferences, std::move(completion));
    }
    // The outline last applied to `section` (expansion included).
    ItemSectionSnapshot snapshotForSection(const SectionId& section) const {
        // A section never given an outline gets a flat one made of its current items. If the
        // snapshot does not hold the section either, the lookup throws.
        auto it = outlines_.find(section);
        if (it != outlines_.end()) return it->second;
        ItemSectionSnapshot flat;
        flat.appendItems(current_.itemIdentifiersInSection(section));
        return flat;
    }
    // Shows or hides an outline item's children, animated; false when the item is not
    // in an outline section or has no children.
    bool setItemExpanded(const ItemId& item, bool expanded) {
        // Searches the visible items only, so a child hidden under a collapsed parent is not found
        // and the answer is false.
        auto section = current_.sectionIdentifierForSectionContainingItem(item);
        if (!section || !outlines_.count(*section)) return false;
        // A copy is changed and then applied, which stores it back in outlines_.
        auto outline = outlines_[*section];
        // Also false when the item is already in the wanted state, so no empty update is run.
        if (!outline.hasChildren(item) || outline.isExpanded(item) == expanded) return false;
        if (expanded) outline.expand({item});
        else outline.collapse({item});
        applySectionSnapshot(outline, *section);
        return true;
    }

    std::optional<ItemId> itemIdentifierForIndexPath(IndexPath ip) const { return current_.itemAtIndexPath(ip); }
    std::optional<IndexPath> indexPathForItemIdentifier(const ItemId& item) const { return current_.indexPathOfItem(item); }

private:
    CollectionViewDiffableDataSource() = default;
    std::weak_ptr<CollectionView> view_;
    CellProvider cellProvider_;
    Snapshot current_;
    // Holds the full outlines with hidden children, while current_ holds only what is visible.
    std::map<SectionId, ItemSectionSnapshot> outlines_;
};

}  // namespace lumigra::platform
