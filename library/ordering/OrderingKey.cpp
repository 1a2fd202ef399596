/*
 * Builds, takes apart and compares the text keys that order folders, and keeps them in two places.
 * Keys of items on disk go through FolderInfo's records; keys of items that are not there yet wait
 * in a process-wide map guarded by a mutex. key() answers the stored key or has unmodifiedKey()
 * make one, which falls back to the map when it finds no item or no creation date. insertAfter()
 * makes room in a group by raising the stored orders above the given key.
 */
#include "library/ordering/OrderingKey.h"

#include "library/disk/LibraryNames.h"
#include "library/records/FolderInfo.h"
#include "platform/foundation/Log.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

namespace lumigra::library {

namespace {

// Empty parts are kept, so "1::" gives three parts and an empty key gives one. Callers test for
// exactly three to tell a well-formed key.
std::vector<std::string> parts(const std::string& key) {
    std::vector<std::string> out;
    for (std::size_t start = 0;;) {
        const auto at = key.find(OrderingKey::kSeparator, start);
        out.push_back(key.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

void logInvalid(const std::string& key) {
#ifndef NDEBUG
    platform::logInfo("🔨 [" + key + "] is not a valid normalized key");
#else
    (void)key;
#endif
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Five digits is a minimum width: 42 becomes "00042", while 123456 is written whole.
std::string writeOrder(std::uint64_t order) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%05" PRIu64, order);
    return buffer;
}

// Orders by value, whatever their width: "10000" above "09999".
int compareOrders(const std::string& a, const std::string& b) {
    // An order that is empty or not all digits has no value to compare, so both fall back to plain
    // text order.
    if (!allDigits(a) || !allDigits(b)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    // Leading zeros are skipped, then the longer remainder is the larger number: "10000" keeps
    // five digits and "09999" four. All zeros leave a length of 0, the smallest value. No
    // conversion takes place, so no length can overflow.
    const auto sa = std::min(a.find_first_not_of('0'), a.size());
    const auto sb = std::min(b.find_first_not_of('0'), b.size());
    const auto la = a.size() - sa, lb = b.size() - sb;
    if (la != lb) return la < lb ? -1 : 1;
    const int c = a.compare(sa, la, b, sb, lb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

struct TemporaryKeys {
    std::mutex mutex;
    std::map<std::string, std::string> keys;  // by standardized path
};
TemporaryKeys& temporaryKeys() {
    static TemporaryKeys keys;
    return keys;
}

}  // namespace

bool OrderingKey::isTemporary(const std::string& key) {
    const auto p = parts(key);
    return p.size() == 3 && p[0].starts_with(kTemporaryHeader);
}

std::string OrderingKey::radix(const std::string& key) {
    const auto p = parts(key);
    if (p.size() != 3) {
        logInvalid(key);
        return "";
    }
    return p[0] + kSeparator + p[1];
}

std::uint64_t OrderingKey::order(const std::string& key) {
    const auto p = parts(key);
    if (p.size() != 3 || !allDigits(p[2])) {
        logInvalid(key);
        return 0;
    }
    std::uint64_t value = 0;
    for (char c : p[2]) {
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Checked before multiplying, so an order too large for 64 bits stops at the maximum
        // instead of wrapping round to a small one.
        if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
        value = value * 10 + digit;
    }
    return value;
}

std::string OrderingKey::incremented(const std::string& key, std::int64_t n) {
    const auto p = parts(key);
    if (p.size() != 3) {
        logInvalid(key);
        return "";
    }
    const std::uint64_t current = order(key);
    std::uint64_t moved = current;
    // Negating n + 1 rather than n keeps the smallest int64 from overflowing. With current 5 and n
    // = -3 the term is 2, giving 5 - 2 - 1 = 2; with current 3 or less the result is 0.
    if (n < 0) moved = current > static_cast<std::uint64_t>(-(n + 1)) ? current - static_cast<std::uint64_t>(-(n + 1)) - 1 : 0;
    else moved = current > UINT64_MAX - static_cast<std::uint64_t>(n) ? UINT64_MAX : current + static_cast<std::uint64_t>(n);
    return p[0] + kSeparator + p[1] + kSeparator + writeOrder(moved);
}

std::optional<std::string> OrderingKey::insertAfter(const std::string& key) {
    const auto r = radix(key);
    if (r.empty()) return std::nullopt;
    if (auto group = FolderInfo::folderInfoWithRadix(r); group && !group->empty()) {
        const auto o = order(key);
        for (auto& record : *group) {
            const auto stored = record->normalizedKey();
            const auto storedOrder = order(stored);
            // Strictly above, so the folder with the given key keeps its order. After 09999, a
            // stored 10000 becomes 10001 and the caller receives 10000. Zero is skipped because
            // order() also answers it for malformed keys.
            if (storedOrder != 0 && storedOrder > o) record->setNormalizedKey(incremented(stored, 1));
        }
    }
    return incremented(key, 1);
}

int OrderingKey::compare(const std::string& a, const std::string& b) {
    const auto pa = parts(a), pb = parts(b);
    if (pa.size() != 3 || pb.size() != 3) {
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    for (int i = 0; i < 2; ++i)
        if (const int c = pa[i].compare(pb[i]); c != 0) return c < 0 ? -1 : 1;
    return compareOrders(pa[2], pb[2]);
}

std::string OrderingKey::stampDate(FileTime time) { return utcText(time, "%Y%m%d%H%M%S"); }

std::int64_t OrderingKey::pathHash(const Path& item) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : standardizedPath(item)) {
        // Through unsigned char, since the sign of char varies between platforms and would change
        // the hash of non-ASCII paths.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // The result can be negative, so a stamp may contain a minus sign after its date.
    return static_cast<std::int64_t>(hash);
}

std::string OrderingKey::unmodifiedKey(const Path& item, std::uint64_t order) {
    if (item.empty()) return "";
    const std::string ownership = isFileOwned(item.filename().string()) ? "1" : "0";
    const std::string hash = std::to_string(pathHash(item));
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(item, error))) {
        if (const auto created = fileDate(item, kFileCreationDate)) {
            // Must run before the lock below is taken: removeTemporaryKey() locks the same mutex,
            // which is not recursive.
            removeTemporaryKey(item);
            return ownership + kSeparator + stampDate(*created) + hash + kSeparator + writeOrder(order);
        }
    }
    auto& temporary = temporaryKeys();
    std::lock_guard lock(temporary.mutex);
    auto& remembered = temporary.keys[standardizedPath(item)];
    // Only the first call makes the key. Later calls return it unchanged, whatever order they
    // pass, so the current time in its stamp does not shift the item between calls.
    if (remembered.empty())
        remembered = std::string(kTemporaryHeader) + ownership + kSeparator +
                     stampDate(std::chrono::system_clock::now()) + hash + kSeparator + writeOrder(order);
    return remembered;
}

std::optional<std::string> OrderingKey::key(const Path& folder) {
    auto stored = FolderInfo::normalizedKeyForFolderURL(folder);
    if (!stored) return std::nullopt;
    // An empty stored key means none was set yet, unlike nullopt, which is passed on without
    // writing anything.
    if (!stored->empty()) return stored;
    auto fresh = unmodifiedKey(folder, kNewOrder);
    if (!fresh.empty() && !isTemporary(fresh)) FolderInfo::setNormalizedKey(fresh, folder);
    return fresh;
}

void OrderingKey::setKey(const Path& folder, const std::string& key) {
    if (key.empty() || isTemporary(key)) return;
    FolderInfo::setNormalizedKey(key, folder);
}

std::optional<std::string> OrderingKey::temporaryKey(const Path& item) {
    auto& temporary = temporaryKeys();
    std::lock_guard lock(temporary.mutex);
    const auto found = temporary.keys.find(standardizedPath(item));
    if (found == temporary.keys.end()) return std::nullopt;
    return found->second;
}

// Replaces a remembered key. An empty one counts as absent for unmodifiedKey(), which then makes a
// new one.
void OrderingKey::setTemporaryKey(const std::string& key, const Path& item) {
    if (item.empty()) return;
    auto& temporary = temporaryKeys();
    std::lock_guard lock(temporary.mutex);
    temporary.keys[standardizedPath(item)] = key;
}

void OrderingKey::removeTemporaryKey(const Path& item) {
    auto& temporary = temporaryKeys();
    std::lock_guard lock(temporary.mutex);
    temporary.keys.erase(standardizedPath(item));
}

}  // namespace lumigra::library
