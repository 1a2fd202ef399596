#pragma once

// Drops on the files screen. A drawing dragged from a library screen of this app (its
// drag item carries the drawing's path) is moved into the screen's folder; a drag that
// carries a drawing of this folder is refused by the grid as a whole. Files from another application (the file
// manager) are imported when they are pictures, PSDs or drawings: the originals are only
// read. Anything else is refused.

#include "library/drop/LibraryDropInteraction.h"
#include "library/disk/LibraryURL.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra::library {

class FilesDropHandler : public ExtendedDropDelegate {
public:
    // The folder drops go to, and what to do with what came.
    std::function<Path()> destination;
    std::function<void(const std::vector<Path>& drawings, const Path& folder)> moveDrawings;
    std::function<void(const std::vector<Path>& files)> importFiles;

    // The drawing a drag item of this app carries, if any.
    static std::optional<Path> localDrawing(const platform::DragItem& item);
    // Whether the item is a drawing of this app or a file the library can import.
    static bool isAcceptable(const platform::DragItem& item);

    bool canHandleSession(platform::DropInteraction&, platform::DropSession& session, platform::View&) override;
    platform::DropProposal sessionDidUpdate(platform::DropInteraction&, platform::DropSession& session,
                                            platform::View&) override;
    void performDrop(platform::DropInteraction&, platform::DropSession& session, platform::View&) override;
};

}  // namespace lumigra::library
