#pragma once

// The order of the library's folders, which the user can change. Each folder carries a
// key of three parts joined by ":": ownership ("1" this machine's, "0" another's; "9" in
// front for a temporary key of an item not on disk yet), a stamp (its creation time as
// "yyyyMMddHHmmss" in UTC, then a hash of its path) and an order (at least five digits,
// 09999 for a new key). Screens sort keys in descending order with compare(), so
// temporary keys come first, then this machine's folders, newest first, and within one
// group (one radix: ownership and stamp) the higher orders first. A folder placed above
// another takes that one's order + 1 and the keys above it move up by one.
//
// Keys are the same whatever the locale, calendar or time zone; orders grow past five
// digits and compare by value (10000 above 09999).

#include "library/disk/LibraryURL.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumigra::library {

class OrderingKey {
public:
    static constexpr const char* kSeparator = ":";
    static constexpr const char* kTemporaryHeader = "9";
    static constexpr std::uint64_t kNewOrder = 9999;

    static bool isTemporary(const std::string& key);
    // The first two parts with their separator; "" for a key without three parts.
    static std::string radix(const std::string& key);
    // 0 for a key without three parts.
    static std::uint64_t order(const std::string& key);
    // The order moved by n (never below 0); "" for a key without three parts.
    static std::string incremented(const std::string& key, std::int64_t n);
    // The key for an item placed directly above this one; the stored keys of its group
    // above it move up by one (in the main context: the caller saves). nullopt for a
    // key without a radix.
    static std::optional<std::string> insertAfter(const std::string& key);
    // Part by part: ownership and stamp as text, the order by value. -1, 0 or 1.
    static int compare(const std::string& a, const std::string& b);

    // A fresh key for the item (from its creation date), or its temporary key while it
    // is not on disk; "" for an empty path.
    static std::string unmodifiedKey(const Path& item, std::uint64_t order);
    // The stored key, or a fresh one (order 9999), stored unless temporary. nullopt when
    // the records cannot be read.
    static std::optional<std::string> key(const Path& folder);
    // Stores the key unless it is empty or temporary.
    static void setKey(const Path& folder, const std::string& key);

    // Temporary keys, kept in memory until the item exists.
    static std::optional<std::string> temporaryKey(const Path& item);
    static void setTemporaryKey(const std::string& key, const Path& item);
    static void removeTemporaryKey(const Path& item);

    // The stamp's date part for a time: "yyyyMMddHHmmss" in UTC, Gregorian.
    static std::string stampDate(FileTime time);
    // The stamp's hash part: the same for the same path, in any run.
    static std::int64_t pathHash(const Path& item);
};

}  // namespace lumigra::library
