#pragma once

// The keys of the files screen, as a desktop user expects them: arrows move the focus
// between tiles and Return opens the focused drawing; Delete (or Backspace) puts the
// selection, or the focused drawing, in the trash after asking; Ctrl+A selects every
// drawing, Ctrl+D duplicates, F2 renames; Ctrl+N makes a new drawing and Ctrl+comma
// asks for its paper first; Escape leaves the selection, or else (like Ctrl+W) goes back
// to the folders; Page Up and Page Down scroll the grid by a screenful, Home and End to
// its ends.

#include "platform/view/input/KeyInput.h"

#include <cstddef>
#include <optional>

namespace lumigra::library {

enum class FilesKey { None, Left, Right, Up, Down, Open, Delete, SelectAll, Duplicate, Rename, Escape, Close, Toggle,
                      PageUp, PageDown, Home, End, NewFile, CustomizePaper };

FilesKey filesKeyForPress(const platform::KeyPress& press);

// The tile the focus moves to in a grid of `count` tiles with `columns` a row; nullopt
// when there are none. A move from no focus lands on the first tile.
std::optional<std::size_t> movedFocus(std::optional<std::size_t> focus, FilesKey key, std::size_t count,
                                      std::size_t columns);

}  // namespace lumigra::library
