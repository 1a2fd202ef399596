#pragma once

// What the trash remembers of a drawing: when it was put there and the folder it came
// from. Both travel with the file itself as extended attributes ("user.lumigra.trashed",
// seconds since 1970 in decimal; "user.lumigra.origin", the folder's path), so a
// drawing moved by rename keeps them and no separate record can disagree with the disk.
// On a file system without extended attributes the trash time is the time the file was
// last renamed (its status change time), which the move into the trash sets; never its
// access or modification time, which opening and saving change.

#include "library/disk/LibraryURL.h"

#include <optional>

namespace lumigra::library {

class TrashRecord {
public:
    // Written on the drawing just before it moves into the trash. False when the file
    // system keeps no attributes (the fallback above then applies).
    static bool record(const Path& drawing, FileTime trashed, const Path& origin);
    static void clear(const Path& drawing);

    static std::optional<FileTime> trashedDate(const Path& drawing);
    static std::optional<Path> origin(const Path& drawing);
};

}  // namespace lumigra::library
