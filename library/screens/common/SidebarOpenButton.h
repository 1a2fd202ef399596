#pragma once

// The "»" a library screen beside the sidebar shows while the sidebar is away: a tap asks
// the root to bring the sidebar back ("should open"). It fades out as the sidebar is
// about to show and back in as it is about to hide, inside the sidebar's own slide, and
// reads the root afresh whenever its screen appears or lays out (the window may have
// crossed the narrow/wide boundary meanwhile). A screen that is not in the library's
// root (the files under an open drawing) never shows it: there is no sidebar to open.
//
// The screen owns one, puts `button()` where it likes and leaves room for it while
// `isShown()`; `changed` asks the screen to lay out again.

#include "platform/foundation/NotificationCenter.h"
#include "platform/view/core/ViewColor.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::platform {
class Button;
class ViewController;
}  // namespace lumigra::platform

namespace lumigra::library {

class SidebarOpenButton {
public:
    // `screen` is the screen the button sits on, held weakly; `tint` suits its ground.
    SidebarOpenButton(const std::shared_ptr<platform::ViewController>& screen, platform::ViewColor tint, std::function<void()> changed);
    ~SidebarOpenButton();
    SidebarOpenButton(const SidebarOpenButton&) = delete;
    SidebarOpenButton& operator=(const SidebarOpenButton&) = delete;

    const std::shared_ptr<platform::Button>& button() const { return button_; }
    bool isShown() const { return shown_; }

    // Follows the sidebar's will-show/will-hide while the screen is on screen.
    void start();
    void stop();
    // Reads whether the screen's root has its sidebar open now.
    void update();

private:
    void setShown(bool shown);
    // The sidebar is about to move: the button and the title beside it go along.
    void followSidebar(bool shown);

    std::weak_ptr<platform::ViewController> screen_;
    std::function<void()> changed_;
    std::shared_ptr<platform::Button> button_;
    bool shown_ = false;
    bool following_ = false;
    std::vector<platform::NotificationObserver> observers_;
};

}  // namespace lumigra::library
