#pragma once

// The one table of the drawing screen's menu commands. The pull-down menu on the menu
// button (CanvasMenus) and the menu bar that slides in from the top (MenuBarPresenter)
// are both made from it, so a command behaves the same wherever it is chosen.

#include "platform/view/controls/Button.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

class CanvasViewController;

// One command: a submenu, or an action run on the screen.
struct CanvasMenuItem {
    std::string identifier;  // "help", "export", "import", "preferences", "share", "record"
    std::string title;
    std::shared_ptr<platform::Menu> submenu;
    std::function<void(CanvasViewController&)> perform;
    bool inMenu = true;     // a row of the pull-down menu
    bool inMenuBar = true;  // a button of the menu bar
};

// Help, Export, Import, Preferences, Share (the bar's only: the menu offers the same
// files through Export) and Start or Stop recording, following the recorder.
std::vector<CanvasMenuItem> canvasMenuItems(CanvasViewController& screen);

}  // namespace lumigra
