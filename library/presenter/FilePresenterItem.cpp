/*
 * Works out what a row sorts by and how two such values compare. valueForKey answers from the
 * item's cache and otherwise goes through readValue to sortValueOfURL, which reads the path
 * itself; an item for a copy falls back on its original when that yields nothing. The path,
 * resource values and cache share one mutex, which is not held while the disk is read.
 */
#include "library/presenter/FilePresenterItem.h"

#include "library/disk/LibraryNames.h"
#include "library/ordering/OrderingKey.h"

namespace lumigra::library {

SortValue sortValueOfURL(const Path& url, const std::string& key) {
    if (key == "lastPathComponent") return url.filename().string();
    // This machine's folders before the others': "0" before "1".
    if (key == "ownership") return std::string(isFileOwned(url.filename().string()) ? "0" : "1");
    if (key == "normalizedKey") {
        if (auto k = OrderingKey::key(url)) return *k;
        return {};
    }
    if (auto date = fileDate(url, key)) return *date;
    return {};
}

int compareSortValues(const std::string& key, const SortValue& a, const SortValue& b) {
    // The variant's order ranks nothing below text and text below a time. A descending sort flips
    // the result, so missing values then come last.
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;  // missing values first
    if (const auto* ta = std::get_if<std::string>(&a)) {
        const auto& tb = std::get<std::string>(b);
        if (key == "normalizedKey") return OrderingKey::compare(*ta, tb);
        return compareFileNames(*ta, tb);
    }
    if (const auto* da = std::get_if<FileTime>(&a)) {
        const auto& db = std::get<FileTime>(b);
        return *da < db ? -1 : (db < *da ? 1 : 0);
    }
    return 0;
}

FilePresenterItem::FilePresenterItem(Path url, Kind kind) : kind_(kind), url_(std::move(url)) {}

std::shared_ptr<FilePresenterItem> FilePresenterItem::itemWithURL(const Path& url) {
    return std::make_shared<FilePresenterItem>(url);
}

std::shared_ptr<FilePresenterItem> FilePresenterItem::copiedItem(const Path& url, std::shared_ptr<FilePresenterItem> original) {
    auto item = std::make_shared<FilePresenterItem>(url, Kind::Copied);
    item->original_ = std::move(original);
    return item;
}

std::shared_ptr<FilePresenterItem> FilePresenterItem::newItem(const Path& url) {
    auto item = std::make_shared<FilePresenterItem>(url, Kind::New);
    item->creationDate_ = std::chrono::system_clock::now();
    item->values_.name = url.filename().string();
    // Just the name is marked as read, so a later load still looks for the thumbnail.
    item->values_.present = kResourceName;
    return item;
}

Path FilePresenterItem::url() const {
    std::lock_guard lock(mutex_);
    return url_;
}

void FilePresenterItem::setURL(const Path& url) {
    std::lock_guard lock(mutex_);
    url_ = url;
    // The remembered sort values were read at the old path.
    cache_.clear();
}

ResourceValues FilePresenterItem::resourceValues() const {
    std::lock_guard lock(mutex_);
    return values_;
}

void FilePresenterItem::setResourceValues(ResourceValues values) {
    std::lock_guard lock(mutex_);
    values_ = std::move(values);
}

SortValue FilePresenterItem::valueForKey(const std::string& key) const {
    {
        // The lock ends before readValue, which takes it again through url(); this mutex is not
        // recursive, so holding it would deadlock.
        std::lock_guard lock(mutex_);
        if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    }
    auto value = readValue(key);
    // A copy not written yet has no dates of its own: ask again once it may exist.
    if (!(kind_ == Kind::Copied && std::holds_alternative<std::monostate>(sortValueOfURL(url(), key)))) {
        std::lock_guard lock(mutex_);
        cache_[key] = value;
    }
    return value;
}

SortValue FilePresenterItem::readValue(const std::string& key) const {
    const Path path = url();
    // Tested before the disk is asked, so the dates stay the same once the file exists.
    if (kind_ == Kind::New && (key == kFileCreationDate || key == kFileModificationDate)) return creationDate_;
    auto value = sortValueOfURL(path, key);
    if (kind_ == Kind::Copied && std::holds_alternative<std::monostate>(value) && original_)
        return original_->valueForKey(key);
    return value;
}

bool FilePresenterItem::isEqual(const FilePresenterItem& other) const {
    // The kind counts too: a copy and a plain item at one path are not equal.
    return kind_ == other.kind_ && isEqualToUbiquitousURL(url(), other.url());
}

}  // namespace lumigra::library
