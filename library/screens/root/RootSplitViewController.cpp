#include "library/screens/root/RootSplitViewController.h"

#include "app/preferences/screens/SettingsStack.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/FolderStandInViewController.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "library/screens/sidebar/SidebarViewController.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/navigation/NavigationController.h"

namespace lumigra::library {

namespace {
RootSplitViewController::FolderScreenFactory& factory() {
    static RootSplitViewController::FolderScreenFactory made;
    return made;
}
}  // namespace

void RootSplitViewController::setFolderScreenFactory(FolderScreenFactory made) { factory() = std::move(made); }

std::shared_ptr<platform::ViewController> RootSplitViewController::makeFolderScreen(const Path& folder) {
    if (factory())
        if (auto screen = factory()(folder)) return screen;
    return FolderStandInViewController::create(folder);
}

std::shared_ptr<RootSplitViewController> RootSplitViewController::create(std::optional<Path> openFolder) {
    auto root = ViewController::make<RootSplitViewController>();
    root->folders_ = FoldersViewController::create(openFolder);
    root->navigation_ = platform::NavigationController::create(root->folders_);
    // The library's screens have titles of their own.
    root->navigation_->loadViewIfNeeded();
    root->navigation_->setNavigationBarHidden(true);
    root->navigation_->delegate = LibraryTransitions::shared();
    root->sidebar_ = SidebarViewController::create();
    root->compactSidebar_ = SidebarViewController::create();
    root->compactNavigation_ = platform::NavigationController::create(root->compactSidebar_);
    // The files screen brings its own way back: the narrow stack's bar, with a second
    // Back above it, shows only over the sidebar and the settings pushed on it.
    root->compactNavigation_->delegate = LibraryTransitions::shared();
    root->setViewController(root->sidebar_, platform::SplitViewColumn::Primary);
    root->setViewController(root->navigation_, platform::SplitViewColumn::Secondary);
    root->setViewController(root->compactNavigation_, platform::SplitViewColumn::Compact);
    root->preferredDisplayMode = platform::SplitViewDisplayMode::OneBesideSecondary;
    root->preferredPrimaryColumnWidth = 300;

    std::weak_ptr<RootSplitViewController> weak = root;
    auto open = [weak](const Path& folder) {
        if (auto self = weak.lock()) self->showFolder(folder);
    };
    root->sidebar_->openFolder = open;
    root->compactSidebar_->openFolder = open;
    root->folders_->openFolder = open;
    root->folders_->openSettings = [weak](const Path& folder) {
        if (auto self = weak.lock()) self->showFolderSettings(folder);
    };
    if (openFolder) root->navigation_->pushViewController(makeFolderScreen(*openFolder), false);
    return root;
}

void RootSplitViewController::viewDidLoad() { SplitViewController::viewDidLoad(); }

std::shared_ptr<platform::NavigationController> RootSplitViewController::activeNavigation() const {
    return isCollapsed() ? compactNavigation_ : navigation_;
}

void RootSplitViewController::showFolder(const Path& folder, bool animated) {
    auto screen = makeFolderScreen(folder);
    if (isCollapsed()) {
        compactNavigation_->setViewControllers({compactSidebar_, screen}, animated);
        return;
    }
    if (navigation_->isTransitioning()) return;
    folders_->setFocusedURL(folder);
    if (navigation_->viewControllers().size() == 1) navigation_->pushViewController(screen, animated);
    else navigation_->setViewControllers({folders_, screen}, false);
}

void RootSplitViewController::showFolderSettings(const Path& folder) {
    auto settings = FolderSettingsViewController::create(folder);
    std::weak_ptr<RootSplitViewController> weak = self<RootSplitViewController>();
    settings->done = [weak] {
        if (auto self = weak.lock()) self->showFolders(true);
    };
    navigation_->pushViewController(settings, true);
}

void RootSplitViewController::showFolders(bool animated) {
    if (isCollapsed()) compactNavigation_->popToRootViewControllerAnimated(animated);
    else navigation_->popToRootViewControllerAnimated(animated);
}

std::vector<std::shared_ptr<platform::KeyCommand>> RootSplitViewController::keyCommands() const {
    std::vector<std::shared_ptr<platform::KeyCommand>> commands;
    // Settings pushed here have a Back button but no way to close of their own: their
    // Escape would ask for a dismissal that nothing presented can give.
    auto stack = activeNavigation();
    auto top = stack ? stack->topViewController() : nullptr;
    if (top && !stack->isTransitioning() && stack->viewControllers().size() > 1 && !top->presentedViewController() &&
        SettingsStack::isInfoScreen(*top)) {
        std::weak_ptr<platform::NavigationController> weak = stack;
        commands.push_back(platform::KeyCommand::create(platform::KeyInputEscape, 0, [weak](platform::KeyCommand&) {
            if (auto shown = weak.lock()) shown->popViewControllerAnimated(true);
        }));
    }
    for (auto& command : SplitViewController::keyCommands()) commands.push_back(command);
    return commands;
}

}  // namespace lumigra::library
