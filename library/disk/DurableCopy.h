#pragma once

// Copies that are on disk when they return: every file flushed before the copy counts
// as made. Used where a copy stands in for a rename (moves across file systems,
// downloads from the sync source).

#include "platform/foundation/Error.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace lumigra::library {

// Copies a file or a whole folder to `to` (which must not exist); `advanced` hears the
// bytes copied so far, chunk by chunk. nullptr on success.
platform::ErrorPtr copyItemDurably(const std::filesystem::path& from, const std::filesystem::path& to,
                                   const std::function<void(std::size_t)>& advanced = {});
// The bytes of a file, or of every file in a folder.
std::uintmax_t itemSize(const std::filesystem::path& item);
// Flushes a folder's entries (a rename or removal in it) to disk.
void syncFolder(const std::filesystem::path& folder);

}  // namespace lumigra::library
