#pragma once

// The navigation stack the library's screens live in: files screen, canvas on top. A
// push from a files screen to a canvas, or a pop back, runs the files-to-canvas or
// canvas-to-files transition.

#include "platform/view/navigation/NavigationController.h"

namespace lumigra::library {

class FilesNavigationController : public platform::NavigationController {
public:
    static std::shared_ptr<FilesNavigationController> create(const std::shared_ptr<platform::ViewController>& root = nullptr);
    std::string className() const override { return "FilesNavigationController"; }

    void loadView() override;

protected:
    FilesNavigationController() = default;
    friend class platform::ViewController;

private:
    std::shared_ptr<platform::NavigationControllerDelegate> transitions_;
};

}  // namespace lumigra::library
