#pragma once

// The keys of the folder carousels, as key commands the window looks up on each press
// (so what they offer follows the centred cover, and the titled ones show in the
// shortcut overview). Every carousel pages with Left and Right (Up and Down when it
// runs vertically), untitled. The folders screen adds Return "Open folder" and, Ctrl
// standing for the tablet's Command key, Ctrl+N "New folder", Ctrl+R "Rename folder"
// and Ctrl+comma "Edit folder" (offered only while the centred cover can be edited) and
// Ctrl+Backspace "Delete folder" (only while it can be deleted, or emptied: the trash).

#include "platform/view/input/KeyInput.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace lumigra::library {

using KeyCommands = std::vector<std::shared_ptr<platform::KeyCommand>>;

// Previous then next; `page` gets -1 or +1.
KeyCommands carouselArrowKeyCommands(bool vertical, std::function<void(int step)> page);

struct FoldersKeyActions {
    std::function<void(int step)> page;
    std::function<void()> open, newFolder, rename, edit, remove;
};

// The arrows, then the folders screen's own commands for a centred cover with these
// options (FolderItemOptions).
KeyCommands foldersKeyCommands(bool vertical, std::uint64_t centredOptions, const FoldersKeyActions& actions);

}  // namespace lumigra::library
