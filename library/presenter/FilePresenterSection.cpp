/*
 * Keeps the rows of one folder in sort order and turns differences on disk into row changes. A
 * full reload lists, filters and sorts the folder; later changes place single items by binary
 * search, which works only while the held items are sorted by the current descriptors. The items
 * sit behind a recursive lock, so public methods call one another while holding it. Inside,
 * positions count from the first item, and the header count is added where a row is reported.
 */
#include "library/presenter/FilePresenterSection.h"

#include "documents/formats/UnopenedDocument.h"
#include "library/records/FolderInfo.h"
#include "platform/files/FileCoordinator.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace lumigra::library {

namespace fs = std::filesystem;

namespace {

// A function's static is built on first use, so the reader can be set during start-up whatever the
// order of initialisation. One reader serves all sections.
std::mutex& readerMutex() {
    static std::mutex m;
    return m;
}
FilePresenterSection::ThumbnailReader& thumbnailReader() {
    static FilePresenterSection::ThumbnailReader reader;
    return reader;
}

// The reader is copied under the lock and called outside it, so a slow read blocks nobody and the
// reader may itself replace the reader. The stored thumbnail is read when no reader is set; a null
// from a set reader is final.
std::shared_ptr<const RasterImage> readThumbnail(const Path& url) {
    FilePresenterSection::ThumbnailReader reader;
    {
        std::lock_guard lock(readerMutex());
        reader = thumbnailReader();
    }
    if (reader) return reader(url);
    if (auto image = thumbnailImageForDocumentAtURL(url)) return std::make_shared<const RasterImage>(std::move(*image));
    return nullptr;
}

// The entry a path stands for, whichever of its two forms it is in.
std::string entryKey(const Path& url) { return standardizedPath(syncURL(url)); }

}  // namespace

FilePresenterSection::FilePresenterSection(Configuration configuration)
    : predicate_(std::move(configuration.predicate)),
      sortDescriptors_(std::move(configuration.sortDescriptors)),
      resourceKeys_(configuration.resourceKeys),
      headers_(std::move(configuration.headerItems)),
      footers_(std::move(configuration.footerItems)),
      options_(configuration.options),
      itemFactory_(std::move(configuration.itemFactory)) {}

// An empty function brings back reading the stored thumbnail.
void FilePresenterSection::setThumbnailReader(ThumbnailReader reader) {
    std::lock_guard lock(readerMutex());
    thumbnailReader() = std::move(reader);
}

void FilePresenterSection::setDirectory(std::function<Path()> directory) {
    std::lock_guard lock(mutex_);
    directory_ = std::move(directory);
}

Path FilePresenterSection::directory() const {
    std::lock_guard lock(mutex_);
    // The function runs under the section's lock, so it must not wait for another thread that
    // needs this section.
    return directory_ ? directory_() : Path();
}

void FilePresenterSection::setCoordination(std::weak_ptr<PresenterCoordination> coordination) {
    std::lock_guard lock(mutex_);
    coordination_ = std::move(coordination);
}

std::shared_ptr<PresenterCoordination> FilePresenterSection::coordination() const {
    std::lock_guard lock(mutex_);
    // With no presenter set, or one already gone, each call makes a new coordination tied to no
    // presenter.
    if (auto shared = coordination_.lock()) return shared;
    return std::make_shared<PresenterCoordination>(std::weak_ptr<platform::FilePresenter>());
}

// The lock is recursive, so the block may call the section's methods on this same thread. Other
// threads wait until it returns.
void FilePresenterSection::withItemsLocked(const std::function<void()>& block) const {
    std::lock_guard lock(mutex_);
    block();
}

// No resource values are read here; the item starts without them and loadItemAtRow fills them in
// when the row is asked for.
FilePresenterSection::Item FilePresenterSection::bareItem(const Path& url) const {
    return itemFactory_ ? itemFactory_(url) : FilePresenterItem::itemWithURL(url);
}

// --- rows ---

std::size_t FilePresenterSection::itemCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

std::size_t FilePresenterSection::allDataCount() const { return headers_.size() + itemCount() + footers_.size(); }

// The three ranges do not overlap, so the order of the tests does not matter. With one header,
// three items and one footer, row 0 is the header, rows 1 to 3 the items, row 4 the footer, and
// row 5 gives null.
FilePresenterSection::Item FilePresenterSection::dataAtRow(std::size_t row) const {
    if (auto header = headerItemAtRow(row)) return header;
    if (auto item = itemAtRow(row)) return item;
    return footerItemAtRow(row);
}

FilePresenterSection::Item FilePresenterSection::headerItemAtRow(std::size_t row) const {
    return row < headers_.size() ? headers_[row] : nullptr;
}

FilePresenterSection::Item FilePresenterSection::itemAtRow(std::size_t row) const {
    std::lock_guard lock(mutex_);
    // The first test guards the subtraction, which would wrap round to a huge number for a header
    // row.
    if (row < headers_.size() || row - headers_.size() >= items_.size()) return nullptr;
    return items_[row - headers_.size()];
}

FilePresenterSection::Item FilePresenterSection::footerItemAtRow(std::size_t row) const {
    std::lock_guard lock(mutex_);
    const auto first = headers_.size() + items_.size();
    if (row < first || row - first >= footers_.size()) return nullptr;
    return footers_[row - first];
}

std::vector<FilePresenterSection::Item> FilePresenterSection::allItems() const {
    std::lock_guard lock(mutex_);
    return items_;
}

std::vector<Path> FilePresenterSection::itemsURLs() const {
    std::lock_guard lock(mutex_);
    std::vector<Path> urls;
    urls.reserve(items_.size());
    for (const auto& item : items_) urls.push_back(item->url());
    return urls;
}

std::optional<std::size_t> FilePresenterSection::indexOfItemWithURL(const Path& url) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (isEqualToUbiquitousURL(items_[i]->url(), url)) return i;
    return std::nullopt;
}

std::optional<std::size_t> FilePresenterSection::rowForItemWithURL(const Path& url) const {
    if (auto index = indexOfItemWithURL(url)) return *index + headers_.size();
    return std::nullopt;
}

// Looks by path alone, so an item of another kind at the same entry is found; deleteItem compares
// the kind as well.
std::optional<std::size_t> FilePresenterSection::rowForItem(const FilePresenterItem& item) const {
    return rowForItemWithURL(item.url());
}

FilePresenterSection::Item FilePresenterSection::itemWithURL(const Path& url) const {
    std::lock_guard lock(mutex_);
    // The outer lock keeps the index valid between finding it and using it.
    if (auto index = indexOfItemWithURL(url)) return items_[*index];
    return nullptr;
}

// --- listing ---

bool FilePresenterSection::evaluatePredicate(const Path& url) const {
    if (predicate_ && !predicate_(url)) return false;
    if ((options_ & kExcludeHiddenFolders) && isDirectory(url) && FolderInfo::isFolderURLHidden(url)) return false;
    return true;
}

void FilePresenterSection::sortURLs(std::vector<Path>& urls) const {
    // Without descriptors the entries stay in the order the file system gave them, which is
    // unspecified.
    if (sortDescriptors_.empty()) return;
    // Each entry's values are read once, then sorted by them.
    std::vector<std::vector<SortValue>> values(urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
        for (const auto& descriptor : sortDescriptors_) values[i].push_back(sortValueOfURL(urls[i], descriptor.key));
    // Positions are sorted instead of paths, so the values read above stay matched to their
    // entries. The stable sort leaves ties in listing order.
    std::vector<std::size_t> order(urls.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t d = 0; d < sortDescriptors_.size(); ++d) {
            const int c = compareSortValues(sortDescriptors_[d].key, values[a][d], values[b][d]);
            // The first descriptor that tells the two apart decides; later ones only break ties.
            if (c != 0) return sortDescriptors_[d].ascending ? c < 0 : c > 0;
        }
        return false;
    });
    std::vector<Path> sorted;
    sorted.reserve(urls.size());
    for (auto i : order) sorted.push_back(std::move(urls[i]));
    urls = std::move(sorted);
}

std::vector<Path> FilePresenterSection::presentedURLs() const {
    auto urls = listedURLs();
    sortURLs(urls);
    return urls;
}

std::vector<Path> FilePresenterSection::listedURLs() const {
    const Path folder = directory();
    std::vector<Path> urls;
    std::error_code error;
    // The error-code forms are used so that a folder that is missing or vanishes midway ends the
    // loop instead of throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (evaluatePredicate(it->path())) urls.push_back(it->path());
    if (error) {
        platform::logWarning("Error while reading " + folder.string() + ":\n" + error.message());
        // A listing that broke off is dropped whole, not returned in part. To reloadItems this
        // looks like an empty folder, and it reports the held rows as deleted.
        return {};
    }
    return urls;
}

// --- values ---

ResourceValues FilePresenterSection::resourceValuesAtURL(const Path& url, unsigned keys, const ResourceValues& defaults) const {
    ResourceValues values = defaults;
    // Keys already present in the defaults are not read again: asked for 7 with 1 present, this
    // leaves 6, the thumbnail and its size.
    const unsigned wanted = keys & ~values.present;
    if (wanted & kResourceName) {
        values.name = syncURL(url).filename().string();
        values.present |= kResourceName;
    }
    if (wanted & kResourceThumbnail) {
        values.thumbnail = readThumbnail(syncURL(url));
        // The size is recorded while the image is at hand, as a request for the size alone does
        // not load the image.
        if (values.thumbnail) setThumbnailSize(url, {double(values.thumbnail->width), double(values.thumbnail->height)});
        // Set even when no image was found, so loadItemAtRow does not try again each time the row
        // is shown.
        values.present |= kResourceThumbnail;
    }
    if (wanted & kResourceThumbnailSize) {
        // Must follow the thumbnail step: an image just read, or given in the defaults, answers
        // the size directly.
        values.thumbnailSize = values.thumbnail ? platform::Size{double(values.thumbnail->width), double(values.thumbnail->height)}
                                                : thumbnailSize(url);
        values.present |= kResourceThumbnailSize;
    }
    return values;
}

FilePresenterSection::Item FilePresenterSection::makeItem(const Path& url, unsigned keys,
                                                          const std::optional<ResourceValues>& defaults,
                                                          bool coordinated) const {
    auto item = bareItem(url);
    // Values come from the path the coordinator grants, while the item keeps the path it was made
    // with.
    const auto read = [&](const Path& granted) {
        item->setResourceValues(resourceValuesAtURL(granted, keys, defaults.value_or(ResourceValues{})));
    };
    if (coordinated) coordination()->coordinateReadingItemAtURL(url, read);
    else read(url);
    return item;
}

// Header and footer rows give null. The lock is held through the read, so the row still belongs to
// this item when the fresh one is stored.
FilePresenterSection::Item FilePresenterSection::loadItemAtRow(std::size_t row, std::optional<unsigned> keys) {
    std::lock_guard lock(mutex_);
    auto item = itemAtRow(row);
    if (!item) return nullptr;
    const unsigned wanted = keys.value_or(resourceKeys_);
    // All the wanted bits must be present. An item holding 1 when 3 is wanted is loaded again.
    if ((item->resourceValues().present & wanted) == wanted) return item;
    // One coordinator for the whole load (a prefetch batch's, when the load is one of its
    // rows), never waiting long for a busy writer: a busy file is read as it is. The
    // fresh item takes every key asked for, not only those missing.
    Item fresh;
    auto coordination = this->coordination();
    coordination->coordinateBlock([&](platform::FileCoordinator&) { fresh = makeItem(item->url(), wanted, std::nullopt, true); });
    items_[row - headers_.size()] = fresh;
    return fresh;
}

// --- changes ---

void FilePresenterSection::reloadData() {
    // Listing, sorting and building happen before the lock is taken, so other threads can use the
    // old rows meanwhile. The new items hold no loaded values, even for entries that were held
    // before.
    auto urls = presentedURLs();
    std::vector<Item> fresh;
    fresh.reserve(urls.size());
    for (const auto& url : urls) fresh.push_back(bareItem(url));
    std::lock_guard lock(mutex_);
    items_ = std::move(fresh);
}

// Must order as sortURLs does, since binary search runs over lists that sortURLs put in order. The
// values come from each item's cache, so repeated comparisons seldom touch the disk.
int FilePresenterSection::compareItems(const FilePresenterItem& a, const FilePresenterItem& b) const {
    for (const auto& descriptor : sortDescriptors_) {
        const int c = compareSortValues(descriptor.key, a.valueForKey(descriptor.key), b.valueForKey(descriptor.key));
        if (c != 0) return descriptor.ascending ? c : -c;
    }
    return 0;
}

// Finds the place after all items that sort equal: for c in a, c, c, e, the middle is 2 (c, so low
// becomes 3), then 3 (e, so high becomes 3), and the result is 3. A result is always set, which is
// why callers use it unchecked. An item being moved must be taken out first, or it is compared
// with itself.
std::optional<std::size_t> FilePresenterSection::insertionIndexOfItem(const FilePresenterItem& item) const {
    std::lock_guard lock(mutex_);
    std::size_t low = 0, high = items_.size();
    while (low < high) {
        const auto middle = (low + high) / 2;
        if (compareItems(*items_[middle], item) <= 0) low = middle + 1;
        else high = middle;
    }
    return low;
}

std::optional<FilePresenterSection::InsertReport> FilePresenterSection::insertItem(const Item& item) {
    std::lock_guard lock(mutex_);
    // The held object stays in the list and takes over the path and values; the one passed in is
    // not stored. Equal from and to mean the row stayed where it was.
    if (auto held = itemWithURL(item->url())) {
        auto values = item->resourceValues();
        auto update = updateItem(held, item->url(), values);
        if (!update) return std::nullopt;
        return InsertReport{std::nullopt, update->from, update->to, update->changed};
    }
    const auto index = *insertionIndexOfItem(*item);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    platform::logInfo("Insert " + std::to_string(index));
    return InsertReport{index + headers_.size(), std::nullopt, std::nullopt, false};
}

// The row returned is the one the item had before it was removed.
std::optional<std::size_t> FilePresenterSection::deleteItem(const FilePresenterItem& item) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->isEqual(item)) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            platform::logInfo("Delete " + std::to_string(i));
            return i + headers_.size();
        }
    return std::nullopt;
}

std::optional<FilePresenterSection::UpdateReport> FilePresenterSection::updateItem(const Item& item, const Path& url,
                                                                                   const std::optional<ResourceValues>& values) {
    std::lock_guard lock(mutex_);
    // Without values the item always counts as changed, even at the same path.
    const bool changed = !(isEqualToURL(url, item->url()) && values && *values == item->resourceValues());
    if (changed) {
        // Called for an unchanged path too: it clears the cached sort values, so a file written
        // again is placed by its new date.
        item->setURL(url);
        if (values) item->setResourceValues(*values);
    }
    std::optional<std::size_t> old;
    // Searched after the path is set, because a held item may be a different object that equals
    // this one only at its new path. When none matches, the item passed in has still been changed.
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->isEqual(*item)) {
            old = i;
            break;
        }
    if (!old) return std::nullopt;
    auto held = items_[*old];
    // Taken out before its place is sought, so the index is its final position. In a, b, c with no
    // headers, renaming a to d leaves b, c, finds 2, and reports a move from 0 to 2.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*old));
    const auto index = *insertionIndexOfItem(*held);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), held);
    return UpdateReport{*old + headers_.size(), index + headers_.size(), changed};
}

// Two cases follow. If entries came or went, the rows are rebuilt from what is left plus the
// arrivals. If the set of entries is the same and an inserted path is given, that one entry is
// taken as changed in place. The lock is held throughout, so the reported rows fit the list they
// were counted in.
std::optional<SectionChange> FilePresenterSection::reloadItems(const std::optional<Path>& inserting,
                                                               const std::optional<Path>& deleting,
                                                               const std::optional<ResourceValues>& values) {
    // The held items are sorted and keep the values they sort by, so only the entries
    // that came, went or changed are read: a folder of thousands of drawings compares in
    // the time of one listing of names.
    SectionChange change;
    {
        std::lock_guard lock(mutex_);
        const auto H = headers_.size();
        const auto listing = listedURLs();
        // The pointers lead into the listing, which must outlive this map and stay unmodified.
        // When two listed paths share a key, the first is kept.
        std::unordered_map<std::string, const Path*> listed;
        listed.reserve(listing.size());
        for (const auto& url : listing) listed.emplace(entryKey(url), &url);

        // Without given values no keys are read, and the item is left for a later load to fill.
        const auto makeFresh = [&](const Path& url) { return makeItem(url, values ? resourceKeys_ : 0, values); };
        const std::optional<std::string> insertingKey = inserting ? std::optional(entryKey(*inserting)) : std::nullopt;

        // Gone: held entries the folder no longer has (rows as they were).
        std::unordered_set<std::string> held;
        held.reserve(items_.size());
        std::vector<Item> kept;
        kept.reserve(items_.size());
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const auto url = items_[i]->url();
            auto key = entryKey(url);
            if (!listed.count(key)) {
                // Deleted rows count in the list as it was before the change; inserted rows count
                // in the list after it.
                change.deleted.push_back(i + H);
                if (deleting && isEqualToUbiquitousURL(*deleting, url)) change.from = i + H;
            } else {
                // Removing entries does not disturb the order of the rest, so arrivals can be
                // placed by binary search.
                kept.push_back(items_[i]);
                held.insert(std::move(key));
            }
        }
        // Came: entries not held, each placed where its values sort it.
        std::vector<Item> arrived;
        // The entry named as inserting is built from the caller's path and values; other arrivals
        // start bare.
        for (const auto& url : listing)
            if (!held.count(entryKey(url)))
                arrived.push_back(insertingKey && entryKey(url) == *insertingKey ? makeFresh(*inserting) : bareItem(url));

        if (!change.deleted.empty() || !arrived.empty()) {
            items_ = std::move(kept);
            for (const auto& item : arrived) {
                const auto index = *insertionIndexOfItem(*item);
                items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
            }
            // A second pass, because each insertion can shift the rows of those placed before it.
            // Items are found by pointer, so equal names cannot be confused.
            for (const auto& item : arrived) {
                const auto row = static_cast<std::size_t>(std::find(items_.begin(), items_.end(), item) - items_.begin()) + H;
                const bool isInserting = insertingKey && entryKey(item->url()) == *insertingKey;
                // Without a matching deleted entry this does not make a move, and the row is
                // reported as inserted below.
                if (isInserting) change.to = row;
                if (isInserting && change.from) {
                    std::erase(change.deleted, *change.from);  // a rename: one move, not two changes
                    continue;
                }
                change.inserted.push_back(row);
            }
            std::sort(change.inserted.begin(), change.inserted.end());
            // A renamed entry that keeps its row is a reload: with one header, renaming a to b in
            // a, c gives 1 for both. When both are empty they are equal too, and the reload stays
            // empty.
            if (change.from == change.to) {
                change.reload = change.from;
                change.from = change.to = std::nullopt;
            }
        } else if (inserting) {
            // This position counts from the first item, unlike the one in the change, which
            // includes the headers.
            std::optional<std::size_t> from;
            for (std::size_t i = 0; i < items_.size() && !from; ++i)
                if (entryKey(items_[i]->url()) == *insertingKey) from = i;
            const auto found = listed.find(*insertingKey);
            if (!from || found == listed.end()) {
                platform::logWarning("reloadedIndex == NSNotfound for " + inserting->string());
            } else {
                auto held = items_[*from];
                // A new item has no cached sort values, so its place follows from what the disk
                // says now.
                auto fresh = makeFresh(*found->second);
                if (values) {
                    // What was read, with the given values laid over it.
                    auto read = resourceValuesAtURL(*found->second, resourceKeys_);
                    // Given values win and the rest is filled from the disk: with only the name
                    // given (1) and keys 3 read, the thumbnail comes from the file and present
                    // becomes 3.
                    auto given = *values;
                    if (!(given.present & kResourceName)) given.name = read.name;
                    if (!(given.present & kResourceThumbnail)) given.thumbnail = read.thumbnail;
                    if (!(given.present & kResourceThumbnailSize)) given.thumbnailSize = read.thumbnailSize;
                    given.present |= read.present;
                    fresh->setResourceValues(given);
                }
                // The old item leaves first, so an equal index below means that the row has not
                // moved.
                items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*from));
                const auto to = *insertionIndexOfItem(*fresh);
                if (to != *from) {
                    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(to), fresh);
                    change.from = *from + H;
                    change.to = to + H;
                } else if (values || !isEqualToURL(held->url(), fresh->url())) {
                    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(to), fresh);
                    // Same row, but new values or another form of the path, such as a placeholder
                    // that became its file.
                    change.reload = to + H;
                } else {
                    // The held item goes back with the values it had loaded, and the change stays
                    // empty.
                    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(to), held);  // nothing new
                }
            }
        }
    }
    // An empty result tells the caller that there is nothing to animate.
    if (change.isEmpty()) return std::nullopt;
    return change;
}

std::vector<std::pair<std::size_t, std::size_t>> FilePresenterSection::reorderData() {
    std::lock_guard lock(mutex_);
    const auto H = headers_.size();
    // Copies the pointers, not the items, so each one can be found again after the sort.
    const auto before = items_;
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const Item& a, const Item& b) { return compareItems(*a, *b) < 0; });
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    for (std::size_t a = 0; a < before.size(); ++a) {
        // Rows on the left count in the old order, those on the right in the new. With one header,
        // a, b, c becoming c, a, b gives (1, 2), (2, 3) and (3, 1).
        const auto b = static_cast<std::size_t>(std::find(items_.begin(), items_.end(), before[a]) - items_.begin());
        if (a != b) moves.emplace_back(a + H, b + H);
    }
    return moves;
}

void FilePresenterSection::updateSortDescriptors(std::vector<SortDescriptor> descriptors, bool reload) {
    {
        std::lock_guard lock(mutex_);
        // Without a reload the items are still in the old order, so reorderData must run before
        // anything is inserted or updated by binary search.
        sortDescriptors_ = std::move(descriptors);
    }
    if (reload) reloadData();
}

void FilePresenterSection::parentDidMoveToURL(const Path& directory) {
    std::lock_guard lock(mutex_);
    // Setting the path drops the cached sort values but keeps the loaded name and thumbnail. The
    // items are not sorted again here.
    for (auto& item : items_) item->setURL(directory / item->url().filename());
}

}  // namespace lumigra::library
