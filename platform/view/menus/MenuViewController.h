#pragma once

// A menu shown as a list beside a source rectangle: rows with an optional image, a
// check mark for actions that are on, destructive rows in red, disabled rows greyed.
// Inline submenus show their rows in place between separators; other submenus open in
// place with a row that leads back. Choosing an action closes the menu and then runs
// its handler; a tap outside closes it without a choice.

#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"

#include <QFont>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

class MenuViewController : public ViewController {
public:
    // `source`: the rectangle (window coordinates) the menu points at.
    static std::shared_ptr<MenuViewController> create(std::shared_ptr<Menu> menu, Rect source);
    std::string className() const override { return "MenuViewController"; }

    // Presents a menu from the screen that holds `anchor`, pointing at it.
    static std::shared_ptr<MenuViewController> presentFromView(const std::shared_ptr<Menu>& menu,
                                                               const std::shared_ptr<View>& anchor, Rect sourceInAnchor,
                                                               std::function<void()> onClose = {});

    struct Row {
        enum class Kind { Action, Submenu, Back, Separator } kind = Kind::Action;
        const MenuAction* action = nullptr;
        std::string title;
    };
    const std::vector<Row>& rows() const { return rows_; }
    const std::shared_ptr<Menu>& shownMenu() const { return path_.back(); }
    Rect sourceRect() const { return source_; }

    // Chooses the row with that title, as a tap on it would. Returns false when there
    // is none or it is disabled.
    bool chooseRowWithTitle(const std::string& title);
    void chooseRow(size_t index);
    // Runs once the menu has gone, whether or not something was chosen.
    std::function<void()> onClose;

    static constexpr double rowHeight = 44;
    static constexpr double separatorHeight = 8;
    static constexpr double menuWidth = 250;
    // Where a row's title starts, its font, and the room kept after it for an image or
    // a chevron.
    static constexpr double titleLeading = 36;
    static QFont rowFont();
    static double trailingWidth(const MenuAction& action, bool submenu);
    // The width that shows every row's title whole (at least menuWidth).
    double fittingWidth() const;

    void loadView() override;
    void viewDidDisappear(bool animated) override;
    std::vector<std::shared_ptr<KeyCommand>> keyCommands() const override;

protected:
    MenuViewController();
    friend class ViewController;

private:
    void rebuildRows();
    double rowTop(size_t index) const;
    std::vector<std::shared_ptr<Menu>> path_;
    std::vector<Row> rows_;
    Rect source_;
    bool chosen_ = false;
    friend class MenuListView;
};

}  // namespace lumigra::platform
