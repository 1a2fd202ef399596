#pragma once

// The geometry of the folders carousel: one line of covers, one centred at a time,
// sideways on a wide screen (neighbours shrink to 0.9 away from the centre) and one
// below the other on a narrow one. All lengths scale with the carousel's width; the
// offsets are those of a scroll view whose insets let the first and last cover reach
// the centre. Plain arithmetic, so paging and drawing share one answer.

#include "platform/graphics/Geometry.h"

#include <cstddef>
#include <optional>
#include <utility>

namespace lumigra::library {

class FoldersLayout {
public:
    FoldersLayout(platform::Size viewSize, bool vertical);

    bool isVertical() const { return vertical_; }
    double ratio() const { return ratio_; }
    platform::Size itemSize() const { return item_; }
    double lineSpacing() const { return spacing_; }
    // Distance between the starts of two neighbouring covers along the scroll axis.
    double pitch() const;
    // The insets that centre the first and last cover (top/left and bottom/right).
    platform::EdgeInsets contentInset() const;
    platform::Size contentSize(std::size_t count) const;

    // The cover's frame in content coordinates.
    platform::Rect frameForIndex(std::size_t index) const;
    // The title's frame under a cover.
    platform::Rect titleFrameForIndex(std::size_t index) const;
    // The offset (along the scroll axis, as a point) that centres the cover.
    platform::Point offsetForIndex(std::size_t index) const;
    // The cover whose frame holds the middle of the visible area, or the one nearest it.
    std::size_t centredIndex(platform::Point offset, std::size_t count) const;
    // Where a released drag comes to rest: the cover at the proposed offset, or its
    // neighbour when that is the centred one and the flick was faster than 0.5.
    std::size_t restingIndex(platform::Point proposed, std::size_t current, double velocity, std::size_t count) const;
    // The covers (first, one past the last) that touch the visible area.
    std::pair<std::size_t, std::size_t> visibleRange(platform::Point offset, std::size_t count) const;
    // The scale of a cover by its distance from the centre, in cover widths.
    double scaleForIndex(std::size_t index, platform::Point offset) const;
    // The neighbour the carousel is moving towards (none when a cover rests centred),
    // and how far it has come from the centred cover towards it: 0 at rest, 0.5 half
    // way, where the centred cover changes.
    std::optional<std::size_t> nextIndex(platform::Point offset, std::size_t count) const;
    double progress(platform::Point offset, std::size_t count) const;

    // A cover's transform: its scale (times `appearing` while a new cover grows in),
    // the press offset (5 points down however small the cover is drawn) and the push
    // of a cover sliding away to be deleted.
    static platform::AffineTransform coverTransform(double scale, bool pressed, platform::Point push = {},
                                                   double appearing = 1);
    // Where a cover slides to be deleted: down by half the carousel's height when the
    // covers run sideways, left by half the window's width when they run downwards.
    platform::Point deletePush(platform::Size windowSize) const;

private:
    double axis(platform::Point p) const { return vertical_ ? p.y : p.x; }
    platform::Size view_;
    bool vertical_;
    double ratio_;
    platform::Size item_;
    double spacing_;
};

}  // namespace lumigra::library
