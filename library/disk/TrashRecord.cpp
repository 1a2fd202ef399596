/*
 * Keeps the time of trashing and the folder of origin in two extended attributes on the drawing
 * itself. A record is written before the move and read back later; reading the time falls back to
 * the file's status change time, while an origin that cannot be read is simply absent. All calls
 * work on the entry itself and do not follow links.
 */
#include "library/disk/TrashRecord.h"

#include <cerrno>
#include <charconv>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace lumigra::library {

namespace {

constexpr const char* kTrashedAttribute = "user.lumigra.trashed";
constexpr const char* kOriginAttribute = "user.lumigra.origin";

std::optional<std::string> attribute(const Path& path, const char* name) {
    char buffer[4096];
    // The value carries no terminator, so its length comes from the call. A value longer than the
    // buffer makes the call fail and reads as absent.
    const auto length = ::lgetxattr(path.c_str(), name, buffer, sizeof buffer);
    if (length < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace

bool TrashRecord::record(const Path& drawing, FileTime trashed, const Path& origin) {
    // Fractions of a second are dropped, so the date read back can be slightly earlier than the
    // one given.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(trashed.time_since_epoch()).count();
    const std::string time = std::to_string(seconds);
    const std::string from = origin.string();
    return ::lsetxattr(drawing.c_str(), kTrashedAttribute, time.data(), time.size(), 0) == 0 &&
           ::lsetxattr(drawing.c_str(), kOriginAttribute, from.data(), from.size(), 0) == 0;
}

void TrashRecord::clear(const Path& drawing) {
    ::lremovexattr(drawing.c_str(), kTrashedAttribute);
    ::lremovexattr(drawing.c_str(), kOriginAttribute);
}

std::optional<FileTime> TrashRecord::trashedDate(const Path& drawing) {
    if (const auto text = attribute(drawing, kTrashedAttribute)) {
        long long seconds = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), seconds);
        // The whole text must be one number: "17x" stops at the "x" and falls through to the
        // status change time, as do empty and out-of-range values.
        if (error == std::errc() && end == text->data() + text->size())
            return FileTime(std::chrono::duration_cast<FileTime::duration>(std::chrono::seconds(seconds)));
    }
    struct stat info {};
    if (::lstat(drawing.c_str(), &info) != 0) return std::nullopt;
    return FileTime(std::chrono::duration_cast<FileTime::duration>(std::chrono::seconds(info.st_ctim.tv_sec) +
                                                                   std::chrono::nanoseconds(info.st_ctim.tv_nsec)));
}

std::optional<Path> TrashRecord::origin(const Path& drawing) {
    // An empty origin counts as none; whether the folder still exists is left to the caller.
    if (auto text = attribute(drawing, kOriginAttribute); text && !text->empty()) return Path(*text);
    return std::nullopt;
}

}  // namespace lumigra::library
