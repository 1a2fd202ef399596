#pragma once

// The app icon chooser: the icons of the "Icons" list as square previews in two
// columns, the current one framed. Choosing one asks the desktop side to make it the
// app's icon; the frame follows the current icon whenever it changes (a refused change
// leaves it where it was). Presented centred, as tall as the screen leaves room for
// whole rows.

#include "app/icons/Icon.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controllers/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumigra {

namespace platform {
class ScrollView;
class Button;
class ImageView;
class Label;
}  // namespace platform

class IconsViewController : public platform::ViewController {
public:
    std::string className() const override { return "IconsViewController"; }
    static std::shared_ptr<IconsViewController> iconsViewController();

    // The grid: two square columns, 20 points between items and around them.
    static constexpr int kLineCount = 2;
    static constexpr double kSpacing = 20, kInset = 20, kSelectedBorderWidth = 5, kWidth = 300, kMargin = 100;
    // The size for a screen of that height with the grid's top `gridTop` points down:
    // 300 wide, as many whole rows as fit between the margins, and no more rows than
    // `itemCount` icons fill.
    static platform::Size preferredSizeForScreenHeight(double screenHeight, double gridTop,
                                                       std::size_t itemCount = SIZE_MAX);

    void selectItemAtIndex(std::size_t index);
    // Index of the framed icon, if any.
    std::optional<std::size_t> selectedIndex() const;
    const std::vector<std::shared_ptr<platform::Button>>& items() const { return items_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

private:
    void updateSelection();
    double gridTop() const;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Button> close_;
    std::shared_ptr<platform::ScrollView> grid_;
    std::vector<std::shared_ptr<platform::Button>> items_;
    std::vector<bool> selected_;
    platform::NotificationObserver didChange_;
};

}  // namespace lumigra
