#pragma once

// Where the pieces of the files ↔ canvas moves go, as plain numbers so they can be
// checked without a screen: the size the opened tile grows to (turned a quarter when
// the drawing and the screen lie differently), where the folder's header slides while
// the canvas covers it, and where the canvas panels start their slide in from.

#include "platform/graphics/Geometry.h"

namespace lumigra::library {

// The opened tile at the end of its growth: `box` is what it covers on screen, centred
// in the container; `size` is its own (unturned) size, which `rotation` turns onto the
// box. A tile lying across the screen (portrait tile, landscape screen or the other way
// round) turns a quarter so the drawing fills as much of the screen as it can.
struct GrownTile {
    platform::Rect box;
    platform::Size size;
    double rotation = 0;
};
// `tile` is the tile's frame, `aspect` its picture's width ÷ height, `screen` the
// screen's size and `container` the bounds the tile is centred in.
GrownTile grownTile(const platform::Rect& tile, double aspect, platform::Size screen, const platform::Rect& container);

// The folder header stepping aside for the canvas: 60 points up on a vertical display,
// 75 points right on a horizontal one. The way back starts there.
inline constexpr double kFolderSlideUp = 60;
inline constexpr double kFolderSlideRight = 75;
platform::Rect folderHeaderAside(const platform::Rect& frame, bool vertical);

// How far the canvas panels are moved before they slide back into place once the
// canvas is on screen: below the bottom edge of a screen `screenHeight` tall on a
// vertical display, beyond the left edge otherwise. `chooser` is the tool chooser's
// frame; every other panel moves by the same offset.
platform::Point panelSlideOffset(const platform::Rect& chooser, double screenHeight, bool vertical);

}  // namespace lumigra::library
