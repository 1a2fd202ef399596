#pragma once

// "Open Last Drawing" (and `--last`) reopen the drawing remembered as opened last. When
// the app itself renames or moves that drawing, or the folder holding it, the memory
// follows it to its new place, so the drawing is found again rather than replaced by a
// new empty one.

#include "library/disk/LibraryURL.h"

namespace lumigra::library::LastDrawing {

// `from` (a drawing, or a folder of drawings) is now at `to`.
void didMove(const Path& from, const Path& to);

}  // namespace lumigra::library::LastDrawing
