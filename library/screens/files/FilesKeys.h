#pragma once

// The keys of the files screen, as a desktop user expects them: arrows move the focus
// between tiles and Return opens the focused drawing; Delete (or Backspace) puts the
// selection, or the focused drawing, in the trash after asking; Ctrl+A selects every
// drawing, Ctrl+D duplicates, F2 renames; Ctrl+N makes a new drawing and Ctrl+comma
// asks for its paper first; Escape leaves the selection, or else (like Ctrl+W) goes back
// to the folders; Page Up and Page Down scroll the grid by a screenful, Home and End to
// its ends.

#include "platform/graphics/Geometry.h"
#include "platform/view/input/KeyInput.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace lumigra::library {

enum class FilesKey { None, Left, Right, Up, Down, Open, Delete, SelectAll, Duplicate, Rename, Escape, Close, Toggle,
                      PageUp, PageDown, Home, End, NewFile, CustomizePaper };

FilesKey filesKeyForPress(const platform::KeyPress& press);

// The tile the focus moves to in a grid of `count` tiles with `columns` a row; nullopt
// when there are none. A move from no focus lands on the first tile.
std::optional<std::size_t> movedFocus(std::optional<std::size_t> focus, FilesKey key, std::size_t count,
                                      std::size_t columns);

// The tile an arrow moves the focus to from tile `from`, by where the tiles lie: Left and
// Right to the nearest tile of the same row, Up and Down to the nearest tile of the row
// above or below. nullopt when there is none that way (tiles of no size are skipped).
std::optional<std::size_t> neighbourTile(const std::vector<platform::Rect>& frames, std::size_t from, FilesKey key);

// The grid's offset that brings a focused tile into sight with the least scrolling, from
// the part of the content shown now and the offsets the grid allows.
platform::Point offsetShowingTile(const platform::Rect& shown, const platform::Rect& tile, platform::Point lowest,
                                  platform::Point highest);

}  // namespace lumigra::library
