/*
 * Turns the menu table into a row of buttons and makes sure the bar is dismissed before a chosen
 * command runs. The factory filters the items, loadView builds the buttons from them and works out
 * the preferred width, and taps come back through perform or through the wrapped submenu handlers.
 * Buttons and menus hold the bar weakly, since the bar owns them and a strong reference would keep
 * it alive for good.
 */
#include "canvas/menubar/MenuBarViewController.h"

#include "canvas/menubar/MenuBarPresenter.h"
#include "canvas/screen/CanvasViewController.h"
#include "platform/view/controls/SystemSymbols.h"
#include "platform/view/layout/StackView.h"
#include "ui/views/CanvasEdgeBar.h"
#include "ui/foundation/Localization.h"

#include <algorithm>
#include <cmath>

namespace lumigra {

using namespace platform;

namespace {

// The submenu with every action closing the bar before it runs, as the bar's own buttons do.
std::shared_ptr<Menu> closingBar(const std::shared_ptr<Menu>& menu, const std::weak_ptr<MenuBarViewController>& bar) {
    // Works on a copy, since the menu passed in belongs to the item and would otherwise gain
    // another wrapper each time a bar is built from it.
    auto copy = std::make_shared<Menu>(*menu);
    for (auto& row : copy->children) {
        // Comes before the handler test, so a row that only opens a submenu still has its nested
        // actions wrapped.
        if (row.submenu) row.submenu = closingBar(row.submenu, bar);
        if (!row.handler) continue;
        row.handler = [bar, handler = row.handler] {
            // If the bar is already gone there is nothing to dismiss, and the action still runs.
            if (auto shown = bar.lock()) shown->dismiss();
            handler();
        };
    }
    return copy;
}

}  // namespace

std::shared_ptr<MenuBarViewController> MenuBarViewController::menuBarViewController(std::vector<CanvasMenuItem> items) {
    auto bar = ViewController::make<MenuBarViewController>();
    // Filtered before loadView runs, because the button actions keep indices into the stored list;
    // items_ must not change after that.
    std::erase_if(items, [](const CanvasMenuItem& item) { return !item.inMenuBar; });
    bar->items_ = std::move(items);
    bar->preferredContentSize = {0, height};  // the width once its buttons are made
    return bar;
}

void MenuBarViewController::loadView() {
    auto root = makeCanvasBarBackground(CanvasBarEdge::top);

    std::weak_ptr<MenuBarViewController> weak = self<MenuBarViewController>();
    buttons_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = makeCanvasBarButton(localizedValue(items_[i].title));
        if (items_[i].submenu) {
            button->menu = closingBar(items_[i].submenu, weak);
            button->showsMenuAsPrimaryAction = true;
        } else {
            button->addAction(
                [weak, i](Control&) {
                    // The locked pointer keeps the bar, and so the item passed by reference, alive
                    // until perform returns, even if dismissing releases the bar elsewhere.
                    if (auto bar = weak.lock()) bar->perform(bar->items_[i]);
                },
                ControlEventTouchUpInside);
        }
        buttons_.push_back(button);
    }
    auto close = makeCanvasBarButton("");
    close->setImage(systemSymbolImage("xmark", 15, ViewColor::white()), ControlStateNormal);
    close->addAction(
        [weak](Control&) {
            if (auto bar = weak.lock()) bar->dismiss();
        },
        ControlEventTouchUpInside);
    buttons_.push_back(close);

    auto row = StackView::create(LayoutAxis::Horizontal);
    row->setDistribution(StackDistribution::EqualSpacing);
    row->setAlignment(StackAlignment::Center);
    row->setSpacing(4);
    // As wide as its titles need, so none is cut short.
    double width = 16 + 4 * double(buttons_.size() - 1);
    // Each button counts for at least 44, on top of 16 and 4 per gap. Three buttons of 60.5, 30
    // and 20 give 16 + 8 + 60.5 + 44 + 44 = 172.5, rounded up to 173.
    for (const auto& button : buttons_) width += std::max(44.0, button->intrinsicContentSize().width);
    preferredContentSize.width = std::ceil(width);
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (const auto& button : buttons_) row->addArrangedSubview(button);
    pinCanvasBarRow(*root, row);
    setView(root);
}

// Takes the title as the item table has it and compares it localized, as loadView set it. The
// first match wins; none gives null.
std::shared_ptr<Button> MenuBarViewController::buttonWithTitle(const std::string& title) const {
    for (const auto& button : buttons_)
        if (button->currentTitle() == localizedValue(title)) return button;
    return nullptr;
}

void MenuBarViewController::perform(const CanvasMenuItem& item) {
    // The bar goes first, so what the action presents is not covered by it.
    auto screen = canvasViewController();
    // The screen is looked up before this, since a dismissed bar may no longer have a parent to
    // find it through.
    dismiss();
    if (screen && item.perform) item.perform(*screen);
}

void MenuBarViewController::dismiss() {
    if (auto screen = canvasViewController()) MenuBarPresenter::dismissMenuBar(*screen, true);
}

}  // namespace lumigra
