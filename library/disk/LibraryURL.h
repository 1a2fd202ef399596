#pragma once

// One vocabulary for the library's paths: the canonical form used to compare them, the
// two forms of a synced file (the file itself and its not-yet-downloaded placeholder),
// relative paths, the owner and title of a folder, a folder entry's file dates, and a
// small process-wide cache of per-file values (the thumbnail size) shared by a file and
// its placeholder.

#include "platform/graphics/Geometry.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace lumigra::library {

using Path = std::filesystem::path;
using FileTime = std::chrono::system_clock::time_point;

// The path without a leading "/private" component, without "//" and "/./", and without
// a trailing "/". Prefixes are compared component by component: "/privateer/x" stays.
std::string standardizedPath(const Path& path);
bool isEqualToURL(const Path& a, const Path& b);
// Equal as the same file in either form: `other` is brought to this one's form first.
bool isEqualToUbiquitousURL(const Path& path, const Path& other);

bool isUbiquitous(const Path& path);
bool isHiddenName(const Path& path);  // the last component begins with "."
Path ubiquitousURL(const Path& path);  // the placeholder form
Path syncURL(const Path& path);        // the downloaded form
// For a placeholder, the extension of the name it stands for; else the extension (no dot).
std::string syncPathExtension(const Path& path);
bool isTrashFolder(const Path& path);
bool isActivitiesFolder(const Path& path);
std::string folderOwner(const Path& path);
std::string folderTitle(const Path& path);

// The path relative to `base`, walking up with "../" until `base` holds it; components
// are compared whole ("/A/B" does not hold "/A/BC/f").
std::string relativePathToURL(const Path& path, const Path& base);

// The next free numbered name beside the file (URLByIncrementingVersion).
Path urlByIncrementingVersion(const Path& path);

// The time in UTC, written with a strftime pattern ("%Y-%m-%dT%H:%M:%SZ"): dates stored in
// records and keys never depend on the machine's zone or locale.
std::string utcText(FileTime time, const char* pattern);

// File dates by the attribute names sort keys use; nullopt when they cannot be read.
inline constexpr const char* kFileCreationDate = "NSFileCreationDate";
inline constexpr const char* kFileModificationDate = "NSFileModificationDate";
std::optional<FileTime> fileDate(const Path& path, const std::string& attribute);
// Something (a file, folder or link) is at the path.
bool itemExists(const Path& path);
bool isDirectory(const Path& path);
// A native drawing is a folder package (its extension is a document type's).
bool isPackage(const Path& path);

// The thumbnail size remembered for the file (either form); zero when none.
platform::Size thumbnailSize(const Path& path);
void setThumbnailSize(const Path& path, platform::Size size);

}  // namespace lumigra::library
