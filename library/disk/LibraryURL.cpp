/*
 * Treats library paths mostly as text: it normalizes them, switches between a file and its
 * placeholder, and derives relative paths, owners and titles from them. Comparisons, relative
 * paths and cache keys all rest on the same standardized form, so a change there reaches all
 * three. The name rules come from the name functions, applied to the last component only. A
 * smaller part asks the disk for dates and kinds of entries, and a locked map keeps thumbnail
 * sizes until the process ends.
 */
#include "library/disk/LibraryURL.h"

#include <ctime>

#include "documents/DocumentTypes.h"
#include "library/disk/LibraryNames.h"
#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace lumigra::library {

namespace {

struct ValueCache {
    std::mutex mutex;
    std::map<std::string, platform::Size> thumbnailSizes;
};
ValueCache& valueCache() {
    static ValueCache cache;
    return cache;
}

// The downloaded form is taken before standardizing, so a size stored under a placeholder is found
// again once the file itself has arrived.
std::string cacheKey(const Path& path) { return standardizedPath(syncURL(path)); }

FileTime fromTimespec(std::int64_t seconds, std::uint32_t nanoseconds) {
    return FileTime(std::chrono::duration_cast<FileTime::duration>(std::chrono::seconds(seconds) +
                                                                   std::chrono::nanoseconds(nanoseconds)));
}

}  // namespace

std::string standardizedPath(const Path& path) {
    std::string p = path.string();
    // Eight characters are "/private" without the slash after it, so "/private/var/x" becomes
    // "/var/x".
    if (p == "/private" || p.rfind("/private/", 0) == 0) p.erase(0, 8);
    // The position stays put after a replacement, so longer runs shrink fully: "///" becomes "//",
    // then "/". Links and ".." are not resolved, here or below.
    for (std::size_t at = 0; (at = p.find("//", at)) != std::string::npos;) p.replace(at, 2, "/");
    for (std::size_t at = 0; (at = p.find("/./", at)) != std::string::npos;) p.replace(at, 3, "/");
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.size() > 2 && p.ends_with("/.")) p.erase(p.size() - 2);
    return p;
}

bool isEqualToURL(const Path& a, const Path& b) { return standardizedPath(a) == standardizedPath(b); }

bool isEqualToUbiquitousURL(const Path& path, const Path& other) {
    return isEqualToURL(path, isUbiquitous(path) ? ubiquitousURL(other) : syncURL(other));
}

bool isUbiquitous(const Path& path) { return isFileUbiquitous(path.filename().string()); }
bool isHiddenName(const Path& path) { return path.filename().string().starts_with("."); }
Path ubiquitousURL(const Path& path) { return path.parent_path() / ubiquitousFile(path.filename().string()); }
Path syncURL(const Path& path) {
    if (!isUbiquitous(path)) return path;
    return path.parent_path() / syncFile(path.filename().string());
}
std::string syncPathExtension(const Path& path) {
    const auto extension = syncURL(path).extension().string();
    return extension.empty() ? extension : extension.substr(1);
}
bool isTrashFolder(const Path& path) { return isFolderTrash(path.filename().string()); }
bool isActivitiesFolder(const Path& path) { return isFolderActivities(path.filename().string()); }
std::string folderOwner(const Path& path) { return splitFolderName(path.filename().string()).owner; }
std::string folderTitle(const Path& path) { return splitFolderName(path.filename().string()).title; }

std::string relativePathToURL(const Path& path, const Path& base) {
    const Path p(standardizedPath(path));
    Path b(standardizedPath(base));
    std::string up;
    // Tells whether the outer path's components all begin the target path, in order; a path also
    // holds itself.
    const auto holds = [&](const Path& outer) {
        auto o = outer.begin();
        auto i = p.begin();
        for (; o != outer.end(); ++o, ++i)
            if (i == p.end() || *i != *o) return false;
        return true;
    };
    // Each step up from the base adds one "../". For "/A/C/f" against "/A/B", the base climbs once
    // to "/A" and the result is "../C/f".
    while (!b.empty() && !holds(b)) {
        up += "../";
        // The parent of "/" is "/" again, so the root is swapped for an empty path; otherwise a
        // relative path against an absolute base would loop forever.
        b = b.has_relative_path() ? b.parent_path() : Path();
    }
    std::string rest = b.empty() ? p.string() : p.lexically_relative(b).string();
    // A path equal to its base gives ".", which is answered as an empty string.
    if (rest == ".") rest.clear();
    std::string result = up + rest;
    if (result.starts_with("/")) result.erase(0, 1);
    return result;
}

Path urlByIncrementingVersion(const Path& path) {
    return path.parent_path() / fileNameByIncrementingVersion(path.filename().string(), path.parent_path());
}

std::optional<FileTime> fileDate(const Path& path, const std::string& attribute) {
    struct statx info {};
    // The entry itself is asked, so a link answers with its own dates, not those of its target.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) != 0) {
        platform::logWarning("Error getting '" + attribute + "' of URL " + path.string());
        return std::nullopt;
    }
    if (attribute == kFileModificationDate) return fromTimespec(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    if (attribute == kFileCreationDate) {
        // File systems without a birth time answer the modification time.
        if (info.stx_mask & STATX_BTIME) return fromTimespec(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
        return fromTimespec(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    }
    return std::nullopt;
}

bool itemExists(const Path& path) {
    std::error_code error;
    // The link is not followed, so one whose target is gone still occupies its name. isDirectory
    // does follow links.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool isDirectory(const Path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool isPackage(const Path& path) { return isDirectory(path) && filePredicate(path); }

platform::Size thumbnailSize(const Path& path) {
    auto& cache = valueCache();
    std::lock_guard lock(cache.mutex);
    // A lookup with find leaves the map unchanged on a miss, where operator[] would store a zero
    // size.
    const auto found = cache.thumbnailSizes.find(cacheKey(path));
    return found == cache.thumbnailSizes.end() ? platform::Size{} : found->second;
}

void setThumbnailSize(const Path& path, platform::Size size) {
    auto& cache = valueCache();
    std::lock_guard lock(cache.mutex);
    cache.thumbnailSizes[cacheKey(path)] = size;
}

std::string utcText(FileTime time, const char* pattern) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[64];
    // strftime answers 0 when the text and its terminator do not fit in 64 bytes, and the result
    // is then empty.
    const std::size_t length = std::strftime(text, sizeof text, pattern, &utc);
    return std::string(text, length);
}

}  // namespace lumigra::library
