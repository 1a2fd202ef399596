#pragma once

// Where the pieces of a folder opening onto its files screen stand, and of the same
// folder closing back into the carousel. Opening, the drawings spread out of the middle
// of the screen (gathered there at most the cover's size on a vertical display, 0.6 of
// it otherwise, each keeping its proportions) into their tiles, the other covers fly off
// the nearer edge and the centred cover grows onto the files screen's header cover;
// newly added drawings rise into place during the second half (from one screen lower
// on a vertical display, from their own place only smaller otherwise). Closing is the
// opening played backwards.
//
// All rectangles are in the transition's container. The ends are what the transition
// animates between; the frames at a progress t (0…1, without the timing curve) say
// where a piece stands on the way.

#include "platform/graphics/Geometry.h"

namespace lumigra::library {

class FolderFilesGeometry {
public:
    // `cover`: the carousel's centred cover; `header`: the files screen's cover.
    FolderFilesGeometry(const platform::Rect& container, const platform::Rect& cover, const platform::Rect& header,
                        bool vertical);

    // The largest a drawing gets while gathered in the folder.
    platform::Size limits() const;
    // A drawing's tile gathered in the folder: fitted within the limits, centred on the
    // container's middle (its own column on a vertical display).
    platform::Rect gathered(const platform::Rect& tile) const;
    // Where a newly added drawing starts rising from.
    platform::Rect appearingStart(const platform::Rect& tile) const;
    // Where another cover flies off to.
    platform::Rect away(const platform::Rect& otherCover) const;
    // The centred cover laid onto the header: centre on centre, width to width.
    platform::AffineTransform coverOnHeader() const;

    // Opening at progress t (closing at 1 − t).
    platform::Rect tileAt(const platform::Rect& tile, double t) const;
    platform::Rect otherCoverAt(const platform::Rect& otherCover, double t) const;
    platform::AffineTransform coverAt(double t) const;
    // A newly added drawing when its rise starts at `delay` (0…1) of the opening.
    platform::Rect appearingAt(const platform::Rect& tile, double t, double delay) const;

    static platform::Rect interpolate(const platform::Rect& from, const platform::Rect& to, double t);

private:
    platform::Rect container_, cover_, header_;
    bool vertical_;
};

}  // namespace lumigra::library
