#pragma once

// What the folders ↔ files transitions take from the files screen: copies of the tiles in
// sight, framed in the transition's container (the drawings just added kept apart), and
// where the screen's header cover stands, and pictures of the grid's headers and links. While the copies move, the screen's grid hides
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
    // Pictures of the grid's section headers and link views in sight: they go with the
    // grid while it hides, and fade in or out with the screen in its place.
    std::vector<std::shared_ptr<platform::View>> supplementary;

    // From the screen as it is laid out now.
    static FilesScreenStandIns take(const FilesViewController& files, const std::vector<Path>& appearing,
                                    platform::View& container);
    // Puts the pictures of the headers and link views in the container, above all that is
    // there, showing as much as `alpha`.
    void addSupplementary(platform::View& container, double alpha) const;
    void removeSupplementary() const;
    static void hideScreen(FilesViewController& files);
    static void showScreen(FilesViewController& files);
};

}  // namespace lumigra::library
