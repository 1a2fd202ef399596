#pragma once

// One section of a library screen: the entries of the presented folder that pass its
// predicate, in the order of its sort descriptors, framed by fixed header and footer
// rows. Rows count the headers first, then the items, then the footers; every row a
// section hands out or takes counts that way.
//
// The section follows the disk by comparing: told that an entry appeared, changed or
// went (reloadItems), it lists the folder again, compares the listing with the items it
// holds (a placeholder and its downloaded file count as one entry) and reports the rows
// deleted, inserted, reloaded or moved, so a screen animates exactly those. Listing
// reads names only; values (name, thumbnail) are read per row when it is shown.
//
// Thread-safe: one recursive lock guards the items. Diffs run on the caller's thread
// (the presenter's worker queue); reports are handed to the caller.

#include "library/presenter/FilePresenterItem.h"
#include "library/presenter/PresenterCoordination.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lumigra::library {

struct SectionChange {
    std::vector<std::size_t> deleted, inserted;  // rows, ascending
    std::optional<std::size_t> reload;
    std::optional<std::size_t> from, to;  // a move, when both are set
    bool isEmpty() const { return deleted.empty() && inserted.empty() && !reload && !(from && to); }
};

class FilePresenterSection {
public:
    using Item = std::shared_ptr<FilePresenterItem>;
    using Predicate = std::function<bool(const Path&)>;
    using ItemFactory = std::function<Item(const Path&)>;
    // Option bit 0: leave out folders the user hid on this machine.
    static constexpr std::uint64_t kExcludeHiddenFolders = 1;

    struct Configuration {
        Predicate predicate;  // empty: every entry
        std::vector<SortDescriptor> sortDescriptors;
        unsigned resourceKeys = 0;
        std::vector<Item> headerItems, footerItems;
        std::uint64_t options = 0;
        ItemFactory itemFactory;  // empty: plain items
    };
    explicit FilePresenterSection(Configuration configuration);

    // The folder presented (set by the presenter that owns the section).
    void setDirectory(std::function<Path()> directory);
    Path directory() const;
    // The presenter's coordination, through which rows read their values (a section on
    // its own reads through a coordination of its own).
    void setCoordination(std::weak_ptr<PresenterCoordination> coordination);
    // Runs the block holding the section's lock: a prefetch batch holds it from its first
    // row to its last, so no comparison changes the rows under it.
    void withItemsLocked(const std::function<void()>& block) const;

    // Rows.
    std::size_t headerCount() const { return headers_.size(); }
    std::size_t footerCount() const { return footers_.size(); }
    std::size_t itemCount() const;
    std::size_t allDataCount() const;
    Item dataAtRow(std::size_t row) const;
    Item headerItemAtRow(std::size_t row) const;
    Item itemAtRow(std::size_t row) const;
    Item footerItemAtRow(std::size_t row) const;
    std::vector<Item> allItems() const;
    std::vector<Path> itemsURLs() const;
    std::optional<std::size_t> indexOfItemWithURL(const Path& url) const;
    std::optional<std::size_t> rowForItemWithURL(const Path& url) const;
    std::optional<std::size_t> rowForItem(const FilePresenterItem& item) const;
    Item itemWithURL(const Path& url) const;

    // The listing: the folder's entries (hidden ones too) that pass, sorted.
    bool evaluatePredicate(const Path& url) const;
    std::vector<Path> presentedURLs() const;

    // Values.
    ResourceValues resourceValuesAtURL(const Path& url, unsigned keys, const ResourceValues& defaults = {}) const;
    Item makeItem(const Path& url, unsigned keys, const std::optional<ResourceValues>& defaults = std::nullopt,
                  bool coordinated = false) const;
    // The item at an item row with values for the keys (the row's item is replaced by a
    // fresh one when some are missing; callers hold the returned item).
    Item loadItemAtRow(std::size_t row, std::optional<unsigned> keys = std::nullopt);

    // Changes.
    void reloadData();
    std::optional<std::size_t> insertionIndexOfItem(const FilePresenterItem& item) const;
    struct InsertReport {
        std::optional<std::size_t> inserted, from, to;
        bool changed = false;
    };
    // An item whose entry is already held updates that one instead (a reload or a move).
    std::optional<InsertReport> insertItem(const Item& item);
    std::optional<std::size_t> deleteItem(const FilePresenterItem& item);
    struct UpdateReport {
        std::size_t from = 0, to = 0;
        bool changed = false;
    };
    std::optional<UpdateReport> updateItem(const Item& item, const Path& url, const std::optional<ResourceValues>& values);
    std::optional<SectionChange> reloadItems(const std::optional<Path>& inserting, const std::optional<Path>& deleting,
                                             const std::optional<ResourceValues>& values = std::nullopt);
    // After new sort descriptors: the items sorted again; (old row, new row) of each item that moved.
    std::vector<std::pair<std::size_t, std::size_t>> reorderData();
    void updateSortDescriptors(std::vector<SortDescriptor> descriptors, bool reload);
    const std::vector<SortDescriptor>& sortDescriptors() const { return sortDescriptors_; }
    unsigned resourceKeys() const { return resourceKeys_; }
    // The folder moved: every item keeps its name under the new folder.
    void parentDidMoveToURL(const Path& directory);

    // How a drawing's thumbnail is read (the open document's, else the file's stored one).
    using ThumbnailReader = std::function<std::shared_ptr<const RasterImage>(const Path&)>;
    static void setThumbnailReader(ThumbnailReader reader);

private:
    int compareItems(const FilePresenterItem& a, const FilePresenterItem& b) const;
    void sortURLs(std::vector<Path>& urls) const;
    // The entries that pass, unsorted.
    std::vector<Path> listedURLs() const;
    Item bareItem(const Path& url) const;
    std::shared_ptr<PresenterCoordination> coordination() const;

    Predicate predicate_;
    std::vector<SortDescriptor> sortDescriptors_;
    unsigned resourceKeys_;
    std::vector<Item> headers_, footers_;
    std::uint64_t options_;
    ItemFactory itemFactory_;
    std::function<Path()> directory_;
    std::weak_ptr<PresenterCoordination> coordination_;

    mutable std::recursive_mutex mutex_;
    std::vector<Item> items_;
};

}  // namespace lumigra::library
