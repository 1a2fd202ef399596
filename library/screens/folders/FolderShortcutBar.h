#pragma once

// The shortcut tab bar over a wide carousel: one tab per kind of cover ("Folders",
// "Learn", the highlight's own), in the order the kinds first appear in the list. The
// tab of the centred cover is selected (none for the trash, which has no tab); choosing
// another tab pages the carousel to that tab's cover nearest the centred one.

#include "library/screens/folders/FolderItem.h"
#include "ui/controls/TabControl.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumigra::library {

class FolderShortcutBar {
public:
    // The tabs of a list: the items' shortcuts in list order, without gaps or repeats.
    static std::vector<std::string> tabsOf(const std::vector<FolderItem>& items);
    // The item a tab leads to: of those with that shortcut, the one whose row is nearest
    // the centred row (the first of two as near).
    static std::optional<std::size_t> nearestIndex(const std::vector<FolderItem>& items, const std::string& tab,
                                                   std::size_t centred);

    // `scrollTo` pages the carousel (animated) to an index.
    explicit FolderShortcutBar(std::function<void(std::size_t index)> scrollTo);
    FolderShortcutBar(const FolderShortcutBar&) = delete;
    FolderShortcutBar& operator=(const FolderShortcutBar&) = delete;

    const std::shared_ptr<TabControl>& control() const { return control_; }
    // The list changed: new tabs, and the selection follows the centred item afresh.
    void reload(const std::vector<FolderItem>& items, std::optional<std::size_t> centred);
    // After every move of the carousel: the centred item's tab, when it changed.
    void update(std::optional<std::size_t> centred);
    const std::optional<std::string>& currentShortcut() const { return current_; }
    // A tab was chosen (the control calls it; so may tests and keys).
    void choose(const std::string& tab);

private:
    std::shared_ptr<TabControl> control_;
    std::function<void(std::size_t)> scrollTo_;
    std::vector<FolderItem> items_;
    std::optional<std::size_t> centred_;
    std::optional<std::string> current_;
    std::shared_ptr<FolderShortcutBar*> alive_ = std::make_shared<FolderShortcutBar*>(this);
};

}  // namespace lumigra::library
