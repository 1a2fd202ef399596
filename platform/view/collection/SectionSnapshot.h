#pragma once

// One section's items as an outline: root items with children to any depth, each
// parent expanded or collapsed. The items a collection view shows are the visible
// ones: roots, and children whose every ancestor is expanded, in outline order.
// Identifiers must be unique; naming an item the snapshot does not hold throws
// std::invalid_argument, as the section-level snapshots do.

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace lumigra::platform {

template <class ItemId>
class SectionSnapshot {
public:
    // Appends to the roots, or as the last children of `parent`.
    void appendItems(const std::vector<ItemId>& items, std::optional<ItemId> parent = std::nullopt) {
        checkNew(items);
        if (parent) node(*parent);
        auto& siblings = parent ? children_[*parent] : roots_;
        for (auto& item : items) {
            siblings.push_back(item);
            parent_[item] = parent;
        }
    }
    void insertItemsBeforeItem(const std::vector<ItemId>& items, const ItemId& before) { insertNear(items, before, 0); }
    void insertItemsAfterItem(const std::vector<ItemId>& items, const ItemId& after) { insertNear(items, after, 1); }
    // Deletes the items with everything below them.
    void deleteItems(const std::vector<ItemId>& items) {
        for (auto& item : items) {
            if (!contains(item)) continue;  // already gone with a deleted ancestor
            auto& siblings = siblingsOf(item);
            siblings.erase(std::find(siblings.begin(), siblings.end(), item));
            removeSubtree(item);
        }
    }
    void deleteAll() { *this = SectionSnapshot(); }

    bool contains(const ItemId& item) const { return parent_.count(item) > 0; }
    std::vector<ItemId> rootItems() const { return roots_; }
    std::vector<ItemId> childrenOfParent(const ItemId& parent) const {
        node(parent);
        auto it = children_.find(parent);
        return it == children_.end() ? std::vector<ItemId>{} : it->second;
    }
    std::optional<ItemId> parentOfChildItem(const ItemId& item) const { return node(item); }
    // 0 for roots.
    int levelOfItem(const ItemId& item) const {
        int level = 0;
        for (auto p = node(item); p; p = node(*p)) ++level;
        return level;
    }
    bool hasChildren(const ItemId& item) const { return !childrenOfParent(item).empty(); }

    void expand(const std::vector<ItemId>& items) {
        for (auto& item : items) {
            node(item);
            expanded_.insert(item);
        }
    }
    void collapse(const std::vector<ItemId>& items) {
        for (auto& item : items) {
            node(item);
            expanded_.erase(item);
        }
    }
    bool isExpanded(const ItemId& item) const {
        node(item);
        return expanded_.count(item) > 0;
    }
    // True when every ancestor is expanded.
    bool isVisible(const ItemId& item) const {
        for (auto p = node(item); p; p = node(*p))
            if (!expanded_.count(*p)) return false;
        return true;
    }

    // Every item in outline order, and the shown ones.
    std::vector<ItemId> items() const { return flatten(false); }
    std::vector<ItemId> visibleItems() const { return flatten(true); }

    // The part below `parent` as a snapshot of its own (with `parent` as its one root
    // when asked), keeping expansion.
    SectionSnapshot snapshotOfParentItem(const ItemId& parent, bool includingParent = false) const {
        SectionSnapshot out;
        if (includingParent) out.appendItems({parent});
        copyChildren(out, parent, includingParent ? std::optional<ItemId>(parent) : std::nullopt);
        if (includingParent && expanded_.count(parent)) out.expanded_.insert(parent);
        return out;
    }

private:
    // The parent of a held item; throws for an unknown one.
    std::optional<ItemId> node(const ItemId& item) const {
        auto it = parent_.find(item);
        if (it == parent_.end()) throw std::invalid_argument("the section snapshot has no such item");
        return it->second;
    }
    std::vector<ItemId>& siblingsOf(const ItemId& item) {
        auto p = node(item);
        return p ? children_[*p] : roots_;
    }
    void checkNew(const std::vector<ItemId>& items) const {
        std::set<ItemId> seen;
        for (auto& item : items)
            if (!seen.insert(item).second || contains(item))
                throw std::invalid_argument("item identifiers must be unique");
    }
    void insertNear(const std::vector<ItemId>& items, const ItemId& anchor, long offset) {
        checkNew(items);
        auto p = node(anchor);
        auto& siblings = siblingsOf(anchor);
        auto at = std::find(siblings.begin(), siblings.end(), anchor) + offset;
        siblings.insert(at, items.begin(), items.end());
        for (auto& item : items) parent_[item] = p;
    }
    void removeSubtree(const ItemId& item) {
        auto it = children_.find(item);
        if (it != children_.end()) {
            auto children = std::move(it->second);
            children_.erase(it);
            for (auto& child : children) removeSubtree(child);
        }
        parent_.erase(item);
        expanded_.erase(item);
    }
    void walk(const std::vector<ItemId>& level, bool onlyVisible, std::vector<ItemId>& out) const {
        for (auto& item : level) {
            out.push_back(item);
            auto it = children_.find(item);
            if (it != children_.end() && (!onlyVisible || expanded_.count(item))) walk(it->second, onlyVisible, out);
        }
    }
    std::vector<ItemId> flatten(bool onlyVisible) const {
        std::vector<ItemId> out;
        walk(roots_, onlyVisible, out);
        return out;
    }
    void copyChildren(SectionSnapshot& out, const ItemId& from, std::optional<ItemId> to) const {
        auto it = children_.find(from);
        if (it == children_.end()) return;
        for (auto& child : it->second) {
            out.appendItems({child}, to);
            if (expanded_.count(child)) out.expanded_.insert(child);
            copyChildren(out, child, child);
        }
    }

    std::vector<ItemId> roots_;
    std::map<ItemId, std::vector<ItemId>> children_;
    std::map<ItemId, std::optional<ItemId>> parent_;
    std::set<ItemId> expanded_;
};

}  // namespace lumigra::platform
