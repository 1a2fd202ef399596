#pragma once

// The folder whose drawings were last on screen, kept across launches under the user
// default "last-opened-folder": the files screen records its folder each time it shows
// and forgets it when the user goes back to the folders (and the folders screen, however
// it came into view, forgets it too), so a launch that reopens no drawing can open the
// library on that folder again.

#include "library/disk/LibraryURL.h"

#include <optional>

namespace lumigra::library {

// The recorded folder when it still exists as a folder.
std::optional<Path> lastOpenedFolderURL();
// nullopt removes the record.
void setLastOpenedFolderURL(const std::optional<Path>& folder);

}  // namespace lumigra::library
