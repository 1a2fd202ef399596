#pragma once

// Pictures and drawings brought into a folder from outside the library (dropped from the
// file manager, picked in the import dialog). The user's file is only read: it is copied
// into the folder under a free name and the copy is opened and saved as a drawing, which
// takes the copy's name with the drawing extension; the copy then goes. A name that
// comes from outside is cleaned first, and neither the copy's name nor the drawing's may
// land on a file that is already there.

#include "library/disk/LibraryURL.h"
#include "platform/foundation/Error.h"

#include <functional>
#include <string>
#include <vector>

namespace lumigra::library {

class FilesImport {
public:
    // A single file name safe to use in a library folder: no path parts, no leading dots
    // (hidden files, ".folder" covers, placeholders), no placeholder extension, no control
    // characters; "Lumigra" with the original extension when nothing is left.
    static std::string cleanedName(const std::string& name);
    // A name in `folder` free for the copy whose drawing twin ("<stem>.lmz") is free too.
    static std::string freeImportName(const std::string& cleaned, const Path& folder);
    // Whether the file is something the library can import (a picture or a PSD) or one of
    // our own drawings.
    static bool canImport(const Path& file);
    static bool isDrawing(const Path& file);

    // Brings the file into the folder; `completion` (main queue) gets the drawing's path,
    // or an error that says why. Our own drawings are copied as they are.
    using Completion = std::function<void(const Path& drawing, platform::ErrorPtr error)>;
    static void importFile(const Path& file, const Path& folder, Completion completion);
};

}  // namespace lumigra::library
