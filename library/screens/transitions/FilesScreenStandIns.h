#pragma once

// What the folders ↔ files transitions take from the files screen: copies of the tiles in
// sight, framed in the transition's container (the drawings just added kept apart), and
// where the screen's header cover stands. While the copies move, the screen's grid hides
// and its header cover turns transparent (the screen's layout would show a hidden
// cover again), and both come back however the transition ended.

#include "library/disk/LibraryURL.h"
#include "library/screens/transitions/FilesTileCopies.h"

#include <vector>

namespace lumigra::library {

class FilesViewController;

struct FilesScreenStandIns {
    FilesTileCopies tiles;   // `moving` holds the drawings just added
    platform::Rect header;   // empty when the screen shows no cover (a narrow window)

    // From the screen as it is laid out now.
    static FilesScreenStandIns take(const FilesViewController& files, const std::vector<Path>& appearing,
                                    const platform::View& container);
    static void hideScreen(FilesViewController& files);
    static void showScreen(FilesViewController& files);
};

}  // namespace lumigra::library
