#pragma once

// The keys of the folders screen: Left and Right (Up and Down when the carousel runs
// vertically) page the carousel a cover at a time, Return opens the centred folder; Ctrl+N makes a new folder, Ctrl+R renames the
// centred one, Ctrl+comma opens its settings and Ctrl+Backspace deletes it (or empties
// the trash when the trash is centred). Ctrl stands for the tablet's Command key.

#include "platform/view/input/KeyInput.h"

namespace lumigra::library {

enum class FoldersKey { None, Previous, Next, Open, NewFolder, Rename, Edit, Delete };

FoldersKey foldersKeyForPress(const platform::KeyPress& press, bool vertical);

}  // namespace lumigra::library
