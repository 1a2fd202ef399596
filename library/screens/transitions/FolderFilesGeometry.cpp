/*
 * Computes the end positions and in-between frames of a folder opening, as pure arithmetic on the
 * rectangles given at construction. Nothing is changed after that, so the methods can be called in
 * any order. The in-between methods blend the same ends that the animation uses, and closing needs
 * no formulas of its own.
 */
#include "library/screens/transitions/FolderFilesGeometry.h"

#include "library/screens/transitions/LibraryTransitions.h"

#include <algorithm>

namespace lumigra::library {

using platform::Rect;

namespace {

Rect centredAt(platform::Point centre, platform::Size size) {
    return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

}  // namespace

FolderFilesGeometry::FolderFilesGeometry(const Rect& container, const Rect& cover, const Rect& header, bool vertical)
    : container_(container), cover_(cover), header_(header), vertical_(vertical) {}

platform::Size FolderFilesGeometry::limits() const {
    // A cover of 200 by 300 limits a gathered drawing to 120 by 180 on a display that is not
    // vertical, and to the full 200 by 300 on a vertical one.
    const double share = vertical_ ? 1.0 : 0.6;
    return {cover_.width() * share, cover_.height() * share};
}

Rect FolderFilesGeometry::gathered(const Rect& tile) const {
    const auto size = fitSnapshotSize(tile.size, limits().width, limits().height);
    return centredAt({vertical_ ? tile.midX() : container_.midX(), container_.midY()}, size);
}

Rect FolderFilesGeometry::appearingStart(const Rect& tile) const {
    const auto size = fitSnapshotSize(tile.size, limits().width, limits().height);
    // On a vertical display the start lies a whole container height below the tile. Otherwise the
    // centre stays put and only the size changes.
    return centredAt({tile.midX(), tile.midY() + (vertical_ ? container_.height() : 0)}, size);
}

Rect FolderFilesGeometry::away(const Rect& otherCover) const {
    return offScreenFrame(otherCover, container_, vertical_);
}

platform::AffineTransform FolderFilesGeometry::coverOnHeader() const { return coverTransform(cover_, header_); }

Rect FolderFilesGeometry::tileAt(const Rect& tile, double t) const { return interpolate(gathered(tile), tile, t); }

Rect FolderFilesGeometry::otherCoverAt(const Rect& otherCover, double t) const {
    return interpolate(otherCover, away(otherCover), t);
}

platform::AffineTransform FolderFilesGeometry::coverAt(double t) const {
    const auto end = coverOnHeader();
    platform::AffineTransform at;
    // Scale blends from 1 and translation from 0, so t = 0 leaves the cover untouched. With an end
    // scale of 1.5 and an end shift of 40, t = 0.5 gives 1.25 and 20.
    at.a = 1 + (end.a - 1) * t;
    at.d = 1 + (end.d - 1) * t;
    at.tx = end.tx * t;
    at.ty = end.ty * t;
    return at;
}

Rect FolderFilesGeometry::appearingAt(const Rect& tile, double t, double delay) const {
    // Progress before the delay counts as 0 and the rest is stretched to fill 0 to 1: with a delay
    // of 0.5, t = 0.75 gives 0.5. A delay of 1 or more would divide by zero or less, so the
    // drawing then jumps into place at t = 1.
    const double rise = delay < 1 ? std::clamp((t - delay) / (1 - delay), 0.0, 1.0) : (t >= 1 ? 1.0 : 0.0);
    return interpolate(appearingStart(tile), tile, rise);
}

// Progress is not clamped here, so a t outside 0 to 1 carries the rectangle past its ends.
Rect FolderFilesGeometry::interpolate(const Rect& from, const Rect& to, double t) {
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {mix(from.origin.x, to.origin.x), mix(from.origin.y, to.origin.y), mix(from.size.width, to.size.width),
            mix(from.size.height, to.size.height)};
}

}  // namespace lumigra::library
