/*
 * Lists the info rows as cells in a scroll view and carries out a tapped row's action. Rows and
 * cells share one index, which a cell's tap handler passes to didSelectRowAtIndex. Links and
 * actions are handled there, while subpanels go on to pushSubPanelAtIndex, which picks the panel
 * stack, a navigation stack or a separate presentation by where this screen sits. A subpanel asked
 * for at creation waits in subpanelIdentifier until didMoveToTop opens it through the same path.
 */
#include "app/info/InfoViewController.h"

#include "app/coredata/CoreDataManager.h"
#include "app/info/ExternalLinks.h"
#include "app/info/InfoCellView.h"
#include "app/info/InfoPanelStack.h"
#include "app/info/PanelCloseButton.h"
#include "app/info/InfoStylusViewController.h"
#include "app/info/InfoTeamViewController.h"
#include "app/preferences/screens/ContainerPresentation.h"
#include "app/preferences/screens/InfoPreferencesViewController.h"
#include "app/preferences/screens/SettingsStack.h"
#include "app/review/StoreKitManager.h"
#include "app/services/ServiceBridge.h"
#include "platform/view/controls/ScrollView.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/stack/StackViewController.h"

namespace lumigra {

using platform::ViewColor;

namespace {
constexpr double kDefaultRowHeight = 54, kGap = 8;
}

std::shared_ptr<InfoViewController> InfoViewController::infoViewController() {
    return infoViewControllerWithSubpanelIdentifier(std::nullopt);
}

std::shared_ptr<InfoViewController> InfoViewController::infoViewControllerWithSubpanelIdentifier(
    std::optional<std::string> subpanel) {
    auto screen = ViewController::make<InfoViewController>();
    screen->title = "Settings";
    screen->subpanelIdentifier = std::move(subpanel);
    return screen;
}

const std::vector<std::string>& InfoViewController::infoViewControllerClasses() {
    static const std::vector<std::string> classes{"InfoViewController", "PreferencesViewController",
                                                  "InfoStylusViewController", "InfoTeamViewController"};
    return classes;
}

// Answers null for an identifier it does not know; callers test the result before using it.
std::shared_ptr<platform::ViewController> InfoViewController::subpanelViewControllerWithIdentifier(const std::string& identifier) {
    if (identifier == "preferences") return InfoPreferencesViewController::preferencesViewController();
    if (identifier == "stylus") return InfoStylusViewController::stylusViewController();
    return nullptr;
}

// Built on first use and kept, so indexes stay valid for the cells and their handlers. The filter
// runs only then: a review page configured later does not bring the row back.
const std::vector<std::shared_ptr<Info>>& InfoViewController::info() {
    if (!info_) {
        info_ = Info::allInfo();
        // The rating row opens the review page; with none configured there is nothing to
        // rate, and a row that does nothing when clicked is not offered.
        if (!StoreKitManager::appStorePageURL())
            std::erase_if(*info_, [](const std::shared_ptr<Info>& row) {
                auto action = std::dynamic_pointer_cast<ActionInfo>(row);
                return action && action->action == "rate";
            });
    }
    return *info_;
}

void InfoViewController::loadView() {
    auto root = platform::View::make<platform::View>();
    root->setBackgroundColor(ViewColor::rgb(242, 242, 247));
    scroll_ = platform::View::make<platform::ScrollView>();
    root->addSubview(scroll_);
    setView(root);
}

void InfoViewController::viewDidLoad() {
    std::weak_ptr<InfoViewController> weak = self<InfoViewController>();
    close_ = PanelCloseButton::make([weak] {
        // Dismisses the stack itself, so an open subpanel goes with the list. Outside a stack it
        // does nothing.
        if (auto s = weak.lock(); s && stackViewController(*s)) ViewControllerUtils::dismiss(*stackViewController(*s));
    });
    view()->addSubview(close_);
    // Adds one cell for each row in order, so `i`, copied into the tap handler, names both.
    for (std::size_t i = 0; i < info().size(); ++i) {
        auto cell = InfoCellView::cellWithInfo(info()[i]);
        cell->layer()->setCornerRadius(10);
        cell->setClipsToBounds(true);
        cell->tapped = [weak, i] { if (auto s = weak.lock()) s->didSelectRowAtIndex(i); };
        if (info()[i]->type == "switch") {
            // The cell stores this handler, so a strong pointer to the cell inside it would make
            // the cell own itself.
            std::weak_ptr<InfoCellView> weakCell = cell;
            // The cloud settings make the change (or not); the switch keeps the stored value.
            cell->valueChangeHandler = [weak, weakCell](Preference&) {
                if (auto s = weak.lock()) ViewControllerUtils::presentCloudSettingsWithSourceView(*s, weakCell.lock());
                return false;
            };
        }
        scroll_->addSubview(cell);
        cells_.push_back(cell);
    }
}

void InfoViewController::viewDidLayoutSubviews() {
    const auto size = view()->bounds().size;
    // At least 20 stays free on both sides: a panel 380 wide gives rows of 340 at x 20, and a view
    // 800 wide stops at 560 with x 120.
    const double width = std::min(560.0, size.width - 40), x = (size.width - width) / 2;
    const double bar = PanelCloseButton::layout(*close_, *this);
    scroll_->setFrame({0, bar, size.width, size.height - bar});
    double y = bar ? 8 : 20;
    for (const auto& cell : cells_) {
        // A row without a height of its own gets 54. Two such rows without a Close bar sit at 20
        // and 20 + 54 + 8 = 82.
        const double h = cell->info()->height > 0 ? cell->info()->height : kDefaultRowHeight;
        cell->setFrame({x, y, width, h});
        y += h + kGap;
    }
    // `y` already includes the gap after the last row, so 12 more leaves 20 below it.
    scroll_->setContentSize({size.width, y + 12});
}

// With a null `except` no cell is spared and all marks are cleared.
void InfoViewController::deselectAll(const std::shared_ptr<InfoCellView>& except) {
    for (const auto& cell : cells_)
        if (cell != except) cell->setSelected(false);
}

// Only a subpanel row can stay marked, which is why that branch returns early; links and actions
// fall through to the end, where the mark is taken off again. An index past the rows is ignored,
// before the event is sent.
void InfoViewController::didSelectRowAtIndex(std::size_t index) {
    if (index >= info().size()) return;
    const auto& row = info()[index];
    ServiceBridge::sendEventWithName("ce_sidebar_option_tapped",
                                     platform::Dictionary{{"cp_name", platform::Value(row->title.value_or("Unknown title"))}});
    auto cell = index < cells_.size() ? cells_[index] : nullptr;
    if (row->type == "subpanel") {
        pushSubPanelAtIndex(index);
        // The row marks the subpanel shown beside this screen; in a navigation stack the
        // subpanel covers it, and no row stays marked.
        const bool stacked = !stackViewController(*this) && SettingsStack::enclosingNavigation(*this);
        if (cell) cell->setSelected(!stacked);
        return;
    }
    if (auto link = std::dynamic_pointer_cast<LinkInfo>(row)) {
        ExternalLinks::open(link->URL());
    } else if (auto action = std::dynamic_pointer_cast<ActionInfo>(row)) {
        if (action->action == "team") {
            auto team = InfoTeamViewController::teamViewController();
            ViewControllerUtils::useDefaultPresentation(*team);
            presentOverContainer(*this, team);
        } else if (action->action == "rate") {
            StoreKitManager::shared().requestReview();
        } else if (action->action == "debug-reset-help") {
            CoreDataManager::sharedManager().resetDisplayInfo();
        }
    }
    if (cell) cell->setSelected(false);
}

// Opens a subpanel in the first place that fits: beside this screen in a panel stack, on top in a
// navigation stack, else presented by itself. The order matters, since a panel stack wins even if
// a navigation stack encloses it. An index out of range or a row of another kind does nothing.
void InfoViewController::pushSubPanelAtIndex(std::size_t index) {
    auto row = index < info().size() ? std::dynamic_pointer_cast<SubpanelInfo>(info()[index]) : nullptr;
    if (!row) return;
    // One subpanel row is selected at a time.
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (i != index && cells_[i]->info()->type == "subpanel") cells_[i]->setSelected(false);
    // In a panel stack the subpanel slides out beside this screen, once: a second click
    // on the row shown leaves it as it is.
    if (auto stack = stackViewController(*this)) {
        auto top = stack->topViewController();
        // Judged by the type of the top screen. With only the list open, neither cast succeeds and
        // the subpanel is pushed; with the stylus page on top, a click on its row stops here. An
        // identifier other than these two counts as shown, so nothing is pushed for it.
        const bool shown = row->subpanel == "preferences" ? std::dynamic_pointer_cast<PreferencesViewController>(top) != nullptr
                         : row->subpanel == "stylus"      ? std::dynamic_pointer_cast<InfoStylusViewController>(top) != nullptr
                                                          : true;
        if (shown) return;
        if (auto screen = subpanelViewControllerWithIdentifier(row->subpanel)) {
            screen->preferredContentSize = {InfoPanelStack::kSubpanelWidth, 0};
            stack->pushViewController(screen, self<platform::ViewController>(), true);
        }
        return;
    }
    // In a navigation stack (a vertical display): the subpanel goes on top, and no row
    // stays marked.
    if (auto navigation = SettingsStack::enclosingNavigation(*this)) {
        navigation->pushViewController(SettingsStack::screenForSubpanel(row->subpanel), true);
        return;
    }
    if (auto screen = subpanelViewControllerWithIdentifier(row->subpanel)) {
        // Presented alone it needs a height too, unlike in the panel stack, where only the width
        // is given and the height is left at 0.
        screen->preferredContentSize = {560, 600};
        ViewControllerUtils::useDefaultPresentation(*screen);
        presentOverContainer(*this, screen);
    }
}

// Once the list is on top again no subpanel lies beside it, so no row may stay marked.
void InfoViewController::willMoveToTop() { deselectAll(); }

void InfoViewController::didMoveToTop() {
    if (!subpanelIdentifier) return;
    const auto wanted = *subpanelIdentifier;
    // Cleared before opening, so the request is used once; otherwise closing the subpanel and
    // coming back to the list would open it again. The name is copied first because reset destroys
    // the stored string.
    subpanelIdentifier.reset();
    openSubpanel(wanted);
}

// Used both for a waiting request and for a stack already on screen. The row is marked here
// because pushSubPanelAtIndex only unmarks the other subpanel rows. True means that a row with
// this name exists, also when its subpanel was already showing; false means there is none.
bool InfoViewController::openSubpanel(const std::string& subpanel) {
    for (std::size_t i = 0; i < info().size(); ++i)
        if (auto row = std::dynamic_pointer_cast<SubpanelInfo>(info()[i]); row && row->subpanel == subpanel) {
            if (i < cells_.size()) cells_[i]->setSelected(true);
            pushSubPanelAtIndex(i);
            return true;
        }
    return false;
}

std::vector<std::shared_ptr<platform::KeyCommand>> InfoViewController::keyCommands() const {
    // The commands are made for the stack, not for this screen, so they act on all its panels
    // together. Outside a stack this screen adds no keys.
    auto stack = stackViewController(*this);
    return stack ? ViewControllerUtils::closeKeyCommands(*stack) : std::vector<std::shared_ptr<platform::KeyCommand>>{};
}

}  // namespace lumigra
