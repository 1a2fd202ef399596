/*
 * Works out which features a folder offers as bit sets: first by the folder's kind, then narrowed
 * for browsing and for dragging.
 */
#include "library/screens/files/FilesOptions.h"

#include "library/disk/LibraryLayout.h"

namespace lumigra::library {

// The trash is tested first, so it wins if both flags are set.
FilesOptions baseOptions(bool trash, bool activities, bool otherFoldersExist) {
    if (trash) return FilesOptionDeletePermanently | FilesOptionMove;
    if (activities) return FilesOptionOpen | FilesOptionShare | FilesOptionActivities;
    FilesOptions options = FilesOptionNewDrawing | FilesOptionDeleteToTrash | FilesOptionOpen | FilesOptionRotate |
                           FilesOptionShare | FilesOptionImport | FilesOptionHelp;
    if (otherFoldersExist) options |= FilesOptionMove;
    return options;
}

FilesOptions baseOptionsForFolder(const Path& folder) {
    return baseOptions(isTrashFolder(folder), isActivitiesFolder(folder),
                       !LibraryLayout::userFoldersExcluding(folder).empty());
}

FilesOptionSet optionSet(FilesOptions base, bool compact) {
    const FilesOptions withoutImportAndHelp = base & ~FilesOptions(FilesOptionImport | FilesOptionHelp);
    // 927 is 1023 without 32 (move) and 64 (share). A compact activities folder goes from 584 to
    // 520 for browsing, while its dragging set keeps 584.
    return {compact ? (base & 927) : base, withoutImportAndHelp};
}

}  // namespace lumigra::library
