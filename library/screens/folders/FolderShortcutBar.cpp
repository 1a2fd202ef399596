/*
 * Keeps a row of tabs in step with a carousel of folders. The carousel reports its centred item
 * through update, which selects that item's shortcut; a tab picked by the user goes through
 * choose, which asks the carousel to scroll. reload has to come first, since both look items up in
 * the copy it stores.
 */
#include "library/screens/folders/FolderShortcutBar.h"

#include <algorithm>

namespace lumigra::library {

// Tabs follow the first appearance of each shortcut: A, B, A gives A, B. Items without a shortcut
// add none.
std::vector<std::string> FolderShortcutBar::tabsOf(const std::vector<FolderItem>& items) {
    std::vector<std::string> tabs;
    for (const auto& item : items)
        if (auto shortcut = item.shortcut(); shortcut && std::find(tabs.begin(), tabs.end(), *shortcut) == tabs.end())
            tabs.push_back(*shortcut);
    return tabs;
}

std::optional<std::size_t> FolderShortcutBar::nearestIndex(const std::vector<FolderItem>& items, const std::string& tab,
                                                           std::size_t centred) {
    std::optional<std::size_t> best;
    // The indexes are unsigned, so the smaller is always subtracted from the larger to avoid
    // wrapping round.
    auto distance = [centred](std::size_t index) { return index > centred ? index - centred : centred - index; };
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].shortcut() == tab && (!best || distance(i) < distance(*best))) best = i;
    return best;
}

FolderShortcutBar::FolderShortcutBar(std::function<void(std::size_t)> scrollTo)
    : control_(TabControl::create()), scrollTo_(std::move(scrollTo)) {
    // Light tabs on the carousel's dark ground.
    control_->tabColor = platform::ViewColor::white().withAlpha(0.55);
    control_->selectedTabColor = platform::ViewColor::white();
    control_->awakeFromNib();
    // The control may outlive the bar in a view still shown: it reaches the bar only
    // while the bar exists.
    std::weak_ptr<FolderShortcutBar*> weak = alive_;
    control_->addAction(
        [weak](platform::Control&) {
            auto bar = weak.lock();
            if (!bar) return;
            if (auto tab = (*bar)->control_->selectedTab()) (*bar)->choose(*tab);
        },
        platform::ControlEventValueChanged);
}

void FolderShortcutBar::reload(const std::vector<FolderItem>& items, std::optional<std::size_t> centred) {
    items_ = items;
    const auto tabs = tabsOf(items_);
    if (tabs != control_->tabs()) control_->setTabs(tabs);
    // Forgetting the old selection makes update judge the new items afresh, even when the centred
    // shortcut has the same name as before.
    current_.reset();
    centred_.reset();
    control_->setSelectedTab(std::nullopt);
    update(centred);
}

void FolderShortcutBar::update(std::optional<std::size_t> centred) {
    centred_ = centred;
    const std::optional<std::string> shortcut =
        centred && *centred < items_.size() ? items_[*centred].shortcut() : std::nullopt;
    // Both are compared because choose moves the selection without touching current_. With A
    // current and B chosen, arriving at a B item makes current_ B as well.
    if (shortcut == current_ && control_->selectedTab() == shortcut) return;
    current_ = shortcut;
    control_->setSelectedTab(shortcut);
}

void FolderShortcutBar::choose(const std::string& tab) {
    // Picking the tab of the centred item does not scroll. With no item centred, distances count
    // from index 0, so the first match is taken.
    if (current_ == tab) return;
    const auto index = nearestIndex(items_, tab, centred_.value_or(0));
    if (!index) return;
    // The tab stays chosen while the carousel pages; arriving confirms it.
    control_->setSelectedTab(tab);
    scrollTo_(*index);
}

}  // namespace lumigra::library
