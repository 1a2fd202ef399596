#pragma once

// The navigation stack the library's screens live in: files screen, canvas on top. A
// push from a files screen to a canvas, or a pop back, runs the files-to-canvas or
// canvas-to-files transition.

#include "library/screens/files/FilesTransitions.h"
#include "platform/view/navigation/NavigationController.h"

#include <optional>

namespace lumigra::library {

class FilesNavigationController : public platform::NavigationController {
public:
    static std::shared_ptr<FilesNavigationController> create(const std::shared_ptr<platform::ViewController>& root = nullptr);
    std::string className() const override { return "FilesNavigationController"; }

    void loadView() override;

    // The paper as the canvas showed it before its drawing closed: the next pop from the
    // canvas starts the drawing there (and uses it up).
    std::optional<CanvasPaper> leavingPaper;

protected:
    FilesNavigationController() = default;
    friend class platform::ViewController;

private:
    std::shared_ptr<platform::NavigationControllerDelegate> transitions_;
};

}  // namespace lumigra::library
