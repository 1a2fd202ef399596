#pragma once

// A folder shared as one PDF: one page per drawing, in file-name order with numbers by
// value ("Drawing 2" before "Drawing 10"), each page the size of the drawing's stored
// preview (one point per pixel) and showing it. Placeholders of drawings not downloaded
// yet, and drawings without a usable preview (none stored, or of zero size), get no
// page. A folder with no page to show gives no PDF at all: empty data, no file.

#include "library/disk/LibraryURL.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

class FolderPDF {
public:
    struct Result {
        std::vector<std::uint8_t> data;  // empty when no page was made
        int pages = 0;
        std::vector<Path> skipped;  // drawings that got no page
    };
    static Result render(const Path& folder);
    // Writes "<folder title>.pdf" into `directory`; nullopt (and no file) for a folder
    // without pages or a failed write.
    static std::optional<Path> write(const Path& folder, const Path& directory);
};

}  // namespace lumigra::library
