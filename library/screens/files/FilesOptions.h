#pragma once

// What the files screen offers in a folder: one bit per feature. The trash lets drawings
// be moved out or deleted for good; the activities folder only opens and shares; any
// other folder offers everything, moving only while another folder exists to move to.

#include "library/disk/LibraryURL.h"

#include <cstdint>

namespace lumigra::library {

using FilesOptions = std::uint64_t;

enum FilesOption : FilesOptions {
    FilesOptionNewDrawing = 1,
    FilesOptionDeletePermanently = 2,
    FilesOptionDeleteToTrash = 4,
    FilesOptionOpen = 8,
    FilesOptionRotate = 16,
    FilesOptionMove = 32,
    FilesOptionShare = 64,
    FilesOptionImport = 128,
    FilesOptionHelp = 256,
    FilesOptionActivities = 512,
};

struct FilesOptionSet {
    FilesOptions defaults = 0;  // while browsing
    FilesOptions dragging = 0;  // while a drawing is being dragged
};

// The folder's own options (by its kind and whether other user folders exist).
FilesOptions baseOptionsForFolder(const Path& folder);
FilesOptions baseOptions(bool trash, bool activities, bool otherFoldersExist);
// Browsing and dragging sets; the compact screen offers share and move only in its
// select mode.
FilesOptionSet optionSet(FilesOptions base, bool compact);

inline bool hasOption(FilesOptions options, FilesOptions option) { return (options & option) != 0; }
inline bool canDelete(FilesOptions options) {
    return hasOption(options, FilesOptionDeletePermanently | FilesOptionDeleteToTrash);
}

}  // namespace lumigra::library
