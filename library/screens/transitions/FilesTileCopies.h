#pragma once

// Stand-ins for the files screen's tiles in sight while the screen slides to or from the
// change-folder screen: a picture of each tile, framed where the tile is, in the
// coordinates of the view that will hold them. The tiles of the drawings being moved
// are kept apart, in grid order, since they fly to or from the heap.

#include "library/disk/LibraryURL.h"
#include "platform/view/core/View.h"

#include <memory>
#include <vector>

namespace lumigra::library {

class FilesViewController;

struct FilesTileCopies {
    std::vector<std::shared_ptr<platform::View>> others;
    std::vector<std::shared_ptr<platform::View>> moving;
    // Each copy's grid frame, in `holder`'s coordinates, by the order above.
    std::vector<platform::Rect> otherFrames, movingFrames;

    static FilesTileCopies make(const FilesViewController& files, const std::vector<Path>& moving,
                                const platform::View& holder);
    // Adds the copies to `holder`: the others, then the moving ones last first, so the
    // first drawing moved lies on top.
    void addTo(platform::View& holder) const;
    void removeAll() const;
};

}  // namespace lumigra::library
