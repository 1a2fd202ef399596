#pragma once

// The drawing screen's pull-down menu on the menu button: help, export, import,
// preferences and screen recording. It is rebuilt whenever the dock is, so its rows
// follow the pasteboard and the recorder.

#include "platform/view/controls/Button.h"

#include <memory>

namespace lumigra {

class CanvasViewController;

class CanvasMenus {
public:
    explicit CanvasMenus(CanvasViewController& screen) : screen_(screen) {}

    // Help, Export, Import, Preferences, and Start or Stop recording.
    std::shared_ptr<platform::Menu> menu();
    std::shared_ptr<platform::Menu> helpMenu();
    std::shared_ptr<platform::Menu> exportMenu();
    // Files, and Paste while the pasteboard holds a picture.
    std::shared_ptr<platform::Menu> importMenu();
    // Puts a fresh menu on the menu button.
    void attachMenu();
    // Opens the picker for an image or PSD file to import.
    void pickImageFromDocuments();

private:
    CanvasViewController& screen_;
};

}  // namespace lumigra
