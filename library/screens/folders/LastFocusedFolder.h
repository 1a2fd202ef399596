#pragma once

// The folder whose cover was last centred in the carousel, kept across launches under
// the user default "last-focused-folder": the folders screen records it each time the
// user brings another cover to the centre, and a new carousel opens on it again.

#include "library/disk/LibraryURL.h"

#include <optional>

namespace lumigra::library {

// The recorded folder (whether it still exists is for the carousel to find out).
std::optional<Path> lastFocusedFolderURL();
// nullopt removes the record.
void setLastFocusedFolderURL(const std::optional<Path>& folder);

}  // namespace lumigra::library
