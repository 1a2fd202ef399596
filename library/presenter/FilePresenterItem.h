#pragma once

// One row of a library screen that stands for a file or folder: its path and the values
// read for it (name, thumbnail, thumbnail size), read lazily when the row is shown. An
// item answers sort keys by name, so one list of sort descriptors orders directory
// listings and items alike:
//   "lastPathComponent"  the name (numbers by value, placeholders as their file)
//   "NSFileCreationDate", "NSFileModificationDate"  the file's dates
//   "normalizedKey"      the folder's ordering key
//   "ownership"          "0" for this machine's folders, "1" for the others'
//
// Two kinds stand for entries that are not on disk yet: a copy being written answers
// what it cannot read from its own file with the values of the drawing it duplicates;
// a new item answers its own creation time for both dates, so it sorts as brand new.

#include "documents/codec/RasterImage.h"
#include "library/disk/LibraryURL.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace lumigra::library {

enum ResourceKey : unsigned {
    kResourceName = 1,
    kResourceThumbnail = 2,
    kResourceThumbnailSize = 4,
};

struct ResourceValues {
    std::optional<std::string> name;
    std::shared_ptr<const RasterImage> thumbnail;
    std::optional<platform::Size> thumbnailSize;
    // Which keys were read (a thumbnail that could not be found is read all the same).
    unsigned present = 0;
    bool operator==(const ResourceValues&) const = default;
};

// A value to sort by: nothing (missing), a text, a time.
using SortValue = std::variant<std::monostate, std::string, FileTime>;

struct SortDescriptor {
    std::string key;
    bool ascending = true;
};

class FilePresenterItem {
public:
    enum class Kind { Plain, Copied, New };

    explicit FilePresenterItem(Path url, Kind kind = Kind::Plain);
    virtual ~FilePresenterItem() = default;
    static std::shared_ptr<FilePresenterItem> itemWithURL(const Path& url);
    // A duplicate being written at `url` of the drawing of `original`.
    static std::shared_ptr<FilePresenterItem> copiedItem(const Path& url, std::shared_ptr<FilePresenterItem> original);
    // A file or folder being made: created now, named by its last component.
    static std::shared_ptr<FilePresenterItem> newItem(const Path& url);

    Kind kind() const { return kind_; }
    Path url() const;
    void setURL(const Path& url);
    ResourceValues resourceValues() const;
    void setResourceValues(ResourceValues values);
    const std::shared_ptr<FilePresenterItem>& originalItem() const { return original_; }

    // The value for a sort key (remembered until the URL changes).
    SortValue valueForKey(const std::string& key) const;

    // Same kind and the same entry, a placeholder and its downloaded file counting as one.
    bool isEqual(const FilePresenterItem& other) const;

private:
    SortValue readValue(const std::string& key) const;

    Kind kind_;
    mutable std::mutex mutex_;
    Path url_;
    ResourceValues values_;
    std::shared_ptr<FilePresenterItem> original_;
    FileTime creationDate_{};
    mutable std::map<std::string, SortValue> cache_;
};

// -1, 0, 1 for two values of one key ("same" when both are missing).
int compareSortValues(const std::string& key, const SortValue& a, const SortValue& b);
// The value a directory entry gives for a key, as an item for it would.
SortValue sortValueOfURL(const Path& url, const std::string& key);

}  // namespace lumigra::library
