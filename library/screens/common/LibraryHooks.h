#pragma once

// Where the library reaches screens other modules own. The program installs them at
// launch (main/ wires the community gallery of cloud/ and the settings and help
// screens); until then each one says in an alert that the screen is not available.

#include "platform/foundation/Hook.h"
#include "platform/view/controllers/ViewController.h"

#include <filesystem>

namespace lumigra::library {

struct LibraryHooks {
    // The sidebar's "Community" row, shown from the library's root screen.
    static platform::Hook<void(platform::ViewController& from)>& openCommunity();
    // The sidebar's "Settings" row.
    static platform::Hook<void(platform::ViewController& from)>& openSettings();
    // The sidebar's "Online Help" row.
    static platform::Hook<void(platform::ViewController& from)>& openHelp();
    // A drawing chosen in a folder's screen: the program opens it on the canvas.
    static platform::Hook<void(const std::filesystem::path& drawing)>& openDrawing();
};

}  // namespace lumigra::library
