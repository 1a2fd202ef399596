/*
 * Shows the icon list as a grid of buttons and keeps the current icon's button framed. The factory
 * sizes the screen from the icon count, loadView builds a button per icon in the order of
 * Icon::allIcons(), and layout places them by index. items_, selected_ and the icon list share
 * that index, so a press carries only a position. A press moves the frame and hands the icon to
 * Icon; the did-change notification then makes updateSelection compare with the current icon
 * again.
 */
#include "app/icons/IconsViewController.h"

#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/input/KeyInput.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/SmallExtensions.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace lumigra {

using platform::ViewColor;

namespace {
constexpr double kTitleHeight = 56;
const ViewColor kFrame = ViewColor::rgb(47, 111, 228);

// Width left after the gaps and both insets, shared by the columns and rounded down: (300 - 20 * 1
// - 2 * 20) / 2 = 120 points.
double itemSide() { return std::floor((IconsViewController::kWidth - IconsViewController::kSpacing * (IconsViewController::kLineCount - 1) - 2 * IconsViewController::kInset) / IconsViewController::kLineCount); }

double screenHeight() {
    const auto* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : 768;
}
}  // namespace

std::shared_ptr<IconsViewController> IconsViewController::iconsViewController() {
    auto screen = ViewController::make<IconsViewController>();
    screen->title = "App icon";
    screen->preferredContentSize = preferredSizeForScreenHeight(screenHeight(), kTitleHeight, Icon::allIcons().size());
    return screen;
}

platform::Size IconsViewController::preferredSizeForScreenHeight(double height, double top, std::size_t itemCount) {
    const double side = itemSide();
    const double available = height - 2 * kMargin - top - 2 * kInset;
    // The last row needs no gap below it, so one spacing is added before dividing by item plus
    // gap. A height of 768 with the grid 56 down leaves 472, and (472 + 20) / 140 gives 3 rows; 4
    // icons lower that to 2, for a height of 56 + 40 + 240 + 20 = 356.
    double rows = std::max(1.0, std::floor((available + kSpacing) / (kSpacing + side)));
    // SIZE_MAX means no cap by count. The lower bound of 1 keeps one row's height even for an
    // empty list.
    if (itemCount != SIZE_MAX) rows = std::max(1.0, std::min(rows, std::ceil(double(itemCount) / kLineCount)));
    return {kWidth, top + 2 * kInset + rows * side + (rows - 1) * kSpacing};
}

double IconsViewController::gridTop() const { return kTitleHeight; }

void IconsViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(ViewColor::rgb(242, 242, 247));
    root->layer()->setCornerRadius(14);
    root->setClipsToBounds(true);
    title_ = platform::View::make<platform::Label>();
    title_->setFont(platform::systemFont(18, true));
    title_->textAlignment = platform::TextAlignment::Center;
    title_->setText(localizedValue("App icon"));
    close_ = platform::Button::create();
    close_->setTitle(localizedValue("Done"), platform::ControlStateNormal);
    grid_ = platform::View::make<platform::ScrollView>();
    root->addSubview(title_);
    root->addSubview(close_);
    root->addSubview(grid_);
    // The actions hold the screen weakly: it owns the buttons, so a strong reference in them would
    // keep it alive.
    std::weak_ptr<IconsViewController> weak = self<IconsViewController>();
    close_->addAction([weak](platform::Control&) { if (auto s = weak.lock()) ViewControllerUtils::dismiss(*s); },
                      platform::ControlEventTouchUpInside);
    const auto& icons = Icon::allIcons();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        auto item = platform::Button::create(platform::ButtonType::Custom);
        // The generated 256-pixel picture, shown at the item's side.
        const QImage picture = icons[i]->image(256);
        // The scale is picture pixels per point, 256 / 120 or about 2.13; a null picture gets 1.0
        // rather than a scale of 0.
        item->setImage({picture, picture.isNull() ? 1.0 : picture.width() / itemSide()}, platform::ControlStateNormal);
        item->layer()->setCornerRadius(26);
        item->layer()->setBorderColor(kFrame);
        item->setClipsToBounds(true);
        item->addAction([weak, i](platform::Control&) { if (auto s = weak.lock()) s->selectItemAtIndex(i); },
                        platform::ControlEventTouchUpInside);
        grid_->addSubview(item);
        items_.push_back(item);
    }
    selected_.assign(items_.size(), false);
    setView(root);
}

void IconsViewController::viewDidLoad() {
    std::weak_ptr<IconsViewController> weak = self<IconsViewController>();
    didChange_ = platform::NotificationCenter::defaultCenter().addObserver(
        Icon::kDidChangeNotification, nullptr, [weak](const platform::Notification&) {
            if (auto s = weak.lock()) s->updateSelection();
        });
    // The observer only hears of later changes, so the first frame is set here.
    updateSelection();
}

void IconsViewController::updateSelection() {
    const auto current = Icon::currentIcon();
    const auto& icons = Icon::allIcons();
    for (std::size_t i = 0; i < items_.size() && i < icons.size(); ++i) {
        // Icons are equal when their alternate names are, so the primary matches by having none.
        // With no current icon nothing is framed.
        selected_[i] = current && *icons[i] == *current;
        items_[i]->layer()->setBorderWidth(selected_[i] ? kSelectedBorderWidth : 0);
    }
}

std::optional<std::size_t> IconsViewController::selectedIndex() const {
    for (std::size_t i = 0; i < selected_.size(); ++i)
        if (selected_[i]) return i;
    return std::nullopt;
}

void IconsViewController::selectItemAtIndex(std::size_t index) {
    const auto& icons = Icon::allIcons();
    if (index >= icons.size()) return;
    // The frame moves at once; the desktop side's answer settles where it stays.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        selected_[i] = i == index;
        items_[i]->layer()->setBorderWidth(selected_[i] ? kSelectedBorderWidth : 0);
    }
    Icon::setCurrentIcon(icons[index]);
}

void IconsViewController::viewDidLayoutSubviews() {
    const auto size = view()->bounds().size;
    title_->setFrame({60, 14, size.width - 120, 28});
    close_->setFrame({size.width - 76, 14, 66, 28});
    grid_->setFrame({0, gridTop(), size.width, size.height - gridTop()});
    const double side = itemSide();
    double bottom = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // Items fill row by row: index 3 is row 1, column 1, at x = y = 20 + 1 * 140 = 160.
        const int row = int(i) / kLineCount, column = int(i) % kLineCount;
        const double x = kInset + column * (side + kSpacing), y = kInset + row * (side + kSpacing);
        items_[i]->setFrame({x, y, side, side});
        bottom = y + side;
    }
    // The last item is in the lowest row, so its lower edge ends the grid: 3 items end at 160 +
    // 120 = 280 and the content is 300 high. Without items only the inset remains.
    grid_->setContentSize({size.width, bottom + kInset});
}

std::vector<std::shared_ptr<platform::KeyCommand>> IconsViewController::keyCommands() const {
    return ViewControllerUtils::closeKeyCommands(*this);
}

}  // namespace lumigra
