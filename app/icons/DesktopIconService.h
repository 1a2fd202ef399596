#pragma once

// Alternate app icons on a Linux desktop: the chosen name is kept in the user defaults
// ("alternate-icon"); the window takes the icon at once, its pictures go to the user's
// icon theme folder ($XDG_DATA_HOME/icons/hicolor/<n>x<n>/apps/lumigra-<name>.png), and
// the installed desktop entry is overridden by a copy in the user's applications folder
// whose Icon names it, which menus and docks read. Where no entry is installed only the
// window changes: that is as far as the desktop allows.

#include <filesystem>

namespace lumigra {

struct DesktopIconService {
    // Makes this the desktop side of `Icon` and gives the window the current icon.
    static void install();
    // The user's data folder ($XDG_DATA_HOME, else ~/.local/share).
    static std::filesystem::path userDataDirectory();
};

}  // namespace lumigra
