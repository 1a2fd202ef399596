#pragma once

// The menu bar that slides in from the top of the drawing screen: one button per item of
// the canvas's menu table (CanvasMenuItems.h), then one that closes the bar. A button with a
// submenu opens it below itself; an action closes the bar first and then runs on the
// canvas screen, as the same row of the pull-down menu does.

#include "canvas/presenters/CanvasChildViewController.h"
#include "canvas/screen/CanvasMenuItems.h"
#include "platform/view/controls/Button.h"

#include <memory>
#include <vector>

namespace lumigra {

class MenuBarViewController : public CanvasChildViewController {
public:
    static std::shared_ptr<MenuBarViewController> menuBarViewController(std::vector<CanvasMenuItem> items);
    std::string className() const override { return "MenuBarViewController"; }

    void loadView() override;

    // The buttons, in order (the last closes the bar), and the one with a title.
    const std::vector<std::shared_ptr<platform::Button>>& buttons() const { return buttons_; }
    std::shared_ptr<platform::Button> buttonWithTitle(const std::string& title) const;

    // What a tap on the item's button does (a submenu opens its menu instead).
    void perform(const CanvasMenuItem& item);
    void dismiss();

    static constexpr double height = 48;

private:
    MenuBarViewController() = default;
    friend class platform::ViewController;
    std::vector<CanvasMenuItem> items_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
};

}  // namespace lumigra
