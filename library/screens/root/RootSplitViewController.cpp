#include "library/screens/root/RootSplitViewController.h"

#include "app/config/Config.h"
#include "app/preferences/screens/SettingsStack.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/common/LibraryStyle.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/root/FolderStandInViewController.h"
#include "library/screens/root/SidebarNotifications.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "library/screens/sidebar/SidebarViewController.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/view/controls/Button.h"
#include "platform/view/core/View.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/navigation/NavigationController.h"

namespace lumigra::library {

using Screens = std::vector<std::shared_ptr<platform::ViewController>>;

namespace {
RootSplitViewController::FolderScreenFactory& factory() {
    static RootSplitViewController::FolderScreenFactory made;
    return made;
}
// The folder a screen of the stack stands for: a folder's drawings or its settings.
std::optional<Path> folderShownBy(const platform::ViewController& screen) {
    if (auto files = dynamic_cast<const FilesViewController*>(&screen)) return files->folderURL();
    if (auto standIn = dynamic_cast<const FolderStandInViewController*>(&screen)) return standIn->folderURL();
    if (auto settings = dynamic_cast<const FolderSettingsViewController*>(&screen)) return settings->folderURL();
    return std::nullopt;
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
    // The library opens with its sidebar beside the screens; a drawing puts it away.
    root->preferredDisplayMode = platform::SplitViewDisplayMode::OneBesideSecondary;
    root->preferredPrimaryColumnWidth = 300;
    root->willChangeToDisplayMode = [](platform::SplitViewController& split, platform::SplitViewDisplayMode mode) {
        static_cast<RootSplitViewController&>(split).willChangeDisplayMode(mode);
    };
    // The canvas takes the library's place in the window, so the root listens for it
    // from the start rather than only while it is on screen.
    root->observeNotifications();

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

std::shared_ptr<RootSplitViewController> RootSplitViewController::containing(const platform::ViewController& screen) {
    for (auto parent = screen.parentViewController(); parent; parent = parent->parentViewController())
        if (auto root = std::dynamic_pointer_cast<RootSplitViewController>(parent)) return root;
    return nullptr;
}

void RootSplitViewController::viewDidLoad() {
    SplitViewController::viewDidLoad();
    setShowSidebarWithGesture(true);
    sidebarWillOpen_ = false;
    canOpenSidebar_ = true;
}

void RootSplitViewController::viewDidLayoutSubviews() {
    SplitViewController::viewDidLayoutSubviews();
    // The split view has just decided whether the window is narrow.
    prepareForSidebarMode();
}

void RootSplitViewController::observeNotifications() {
    std::weak_ptr<RootSplitViewController> weak = self<RootSplitViewController>();
    auto& centre = platform::NotificationCenter::defaultCenter();
    auto on = [weak](void (RootSplitViewController::*handler)()) {
        return [weak, handler](const platform::Notification&) {
            if (auto self = weak.lock()) ((*self).*handler)();
        };
    };
    observers_[0] = centre.addObserver(kSidebarShouldOpenNotification, nullptr, on(&RootSplitViewController::openSidebar));
    observers_[1] = centre.addObserver(kSidebarShouldCloseNotification, nullptr, on(&RootSplitViewController::closeSidebar));
    observers_[2] = centre.addObserver(kCanvasWillOpenNotification, nullptr, on(&RootSplitViewController::canvasWillOpen));
    observers_[3] = centre.addObserver(kCanvasWillCloseNotification, nullptr, on(&RootSplitViewController::canvasWillClose));
}

void RootSplitViewController::openSidebar() {
    if (!canOpenSidebar_) return;
    // On a narrow window the sidebar is the bottom of the one stack.
    if (isCollapsed()) compactNavigation_->popToRootViewControllerAnimated(true);
    else showColumn(platform::SplitViewColumn::Primary, Config::defaultAnimationDuration());
}

void RootSplitViewController::closeSidebar() {
    if (!isCollapsed()) hideColumn(platform::SplitViewColumn::Primary, Config::defaultAnimationDuration());
}

void RootSplitViewController::canvasWillOpen() {
    setShowSidebarWithGesture(false);
    canOpenSidebar_ = false;
    setPreferredDisplayMode(platform::SplitViewDisplayMode::SecondaryOnly, Config::defaultAnimationDuration());
}

void RootSplitViewController::canvasWillClose() {
    setShowSidebarWithGesture(true);
    canOpenSidebar_ = true;
}

void RootSplitViewController::setShowSidebarWithGesture(bool enabled) {
    if (enabled == showSidebarWithGesture_ && edgePan_) return;
    showSidebarWithGesture_ = enabled;
    if (!edgePan_) {
        std::weak_ptr<RootSplitViewController> weak = self<RootSplitViewController>();
        edgePan_ = platform::ScreenEdgePanGestureRecognizer::create(platform::RectEdgeLeft, [weak](platform::GestureRecognizer&) {
            if (auto self = weak.lock()) self->showSidebarWithGesture();
        });
        // The screens' own drags go on as usual beside it.
        edgePan_->shouldRecognizeSimultaneously = [](platform::GestureRecognizer&, platform::GestureRecognizer&) { return true; };
        view()->addGestureRecognizer(edgePan_);
    }
    edgePan_->setEnabled(enabled);
}

void RootSplitViewController::showSidebarWithGesture() {
    if (!edgePan_ || edgePan_->state() != platform::GestureState::Ended) return;
    if (isCollapsed() || displayMode() != platform::SplitViewDisplayMode::SecondaryOnly) return;
    // Quicker than the other ways in: the finger has already drawn it out.
    setPreferredDisplayMode(platform::SplitViewDisplayMode::OneOverSecondary, 0.15);
}

bool RootSplitViewController::isSidebarOpen() const {
    if (isCollapsed()) return false;
    return sidebarWillOpen_ || displayMode() == platform::SplitViewDisplayMode::OneBesideSecondary;
}

void RootSplitViewController::willChangeDisplayMode(platform::SplitViewDisplayMode mode) {
    updateSidebarButton(mode);
    sidebarWillOpen_ = false;
    if (!isCollapsed()) {
        auto& centre = platform::NotificationCenter::defaultCenter();
        if (mode == platform::SplitViewDisplayMode::SecondaryOnly) {
            centre.post(kSidebarWillHideNotification, this);
        } else if (mode == platform::SplitViewDisplayMode::OneOverSecondary) {
            centre.post(kSidebarWillShowNotification, nullptr);
        } else if (mode == platform::SplitViewDisplayMode::OneBesideSecondary) {
            sidebarWillOpen_ = true;
            centre.post(kSidebarWillShowNotification, this);
        }
    }
    // Whatever the sidebar presented (a folder's menu) goes with it.
    if (!sidebarWillOpen_ && sidebar_->presentedViewController()) sidebar_->dismissViewControllerAnimated(false);
}

void RootSplitViewController::updateSidebarButton(platform::SplitViewDisplayMode mode) {
    if (!sidebarButton_) {
        // "«": puts the sidebar away, leaving the screens the whole width.
        sidebarButton_ = style::toolButton("\u00AB", [] {
            platform::NotificationCenter::defaultCenter().post(kSidebarShouldCloseNotification);
        }, style::selection());
    }
    const bool beside = mode == platform::SplitViewDisplayMode::OneBesideSecondary && !isCollapsed();
    sidebar_->setCloseButton(beside ? sidebarButton_ : nullptr);
}

std::shared_ptr<platform::NavigationController> RootSplitViewController::activeNavigation() const {
    return isCollapsed() ? compactNavigation_ : navigation_;
}

std::shared_ptr<platform::NavigationController> RootSplitViewController::rootNavigationController() const {
    switch (sidebarMode_) {
    case SidebarMode::regular: return navigation_;
    case SidebarMode::compact: return compactNavigation_;
    default: return nullptr;
    }
}

Screens RootSplitViewController::checkViewControllers(Screens screens) const {
    return normalised(std::move(screens), isCollapsed());
}

Screens RootSplitViewController::normalised(Screens screens, bool narrow) const {
    if (narrow) {
        if (!screens.empty() && std::dynamic_pointer_cast<FoldersViewController>(screens.front()))
            screens.erase(screens.begin());
        return screens;
    }
    // The carousel keeps the cover it has centred when nothing else is asked of it.
    if (screens.empty()) return {folders_};
    if (screens.front() == folders_) return screens;
    if (auto folder = folderShownBy(*screens.front())) {
        folders_->setFocusedURL(*folder);
        screens.insert(screens.begin(), folders_);
    }
    return screens;
}

void RootSplitViewController::presentViewControllers(Screens screens, bool animated) {
    auto stack = rootNavigationController();
    if (!stack) {
        // Before the first layout the stack goes where a wide window shows it; the
        // layout moves it when the window is narrow.
        navigation_->setViewControllers(normalised(std::move(screens), false), false);
        return;
    }
    screens = checkViewControllers(std::move(screens));
    if (stack == compactNavigation_) screens.insert(screens.begin(), compactSidebar_);
    stack->setViewControllers(screens, animated);
}

void RootSplitViewController::pushViewControllerOnto(const std::shared_ptr<platform::ViewController>& screen, bool animated) {
    if (auto stack = rootNavigationController()) stack->pushViewController(screen, animated);
}

void RootSplitViewController::prepareForSidebarMode() {
    if (isCollapsed() && sidebarMode_ != SidebarMode::compact) {
        prepareForCompactMode();
        sidebarMode_ = SidebarMode::compact;
        leaveGuidePageForNarrowWindow();
    } else if (!isCollapsed() && sidebarMode_ != SidebarMode::regular) {
        prepareForRegularMode();
        sidebarMode_ = SidebarMode::regular;
        updateSidebarButton(displayMode());
    }
}

void RootSplitViewController::prepareForCompactMode() {
    // The wide stack's screens (not the carousel, which the sidebar stands in for) go
    // on over the narrow window's sidebar, without animation.
    Screens moved = normalised(navigation_->viewControllers(), true);
    navigation_->setViewControllers({folders_}, false);
    if (moved.empty()) return;
    moved.insert(moved.begin(), compactSidebar_);
    compactNavigation_->setViewControllers(moved, false);
}

void RootSplitViewController::leaveGuidePageForNarrowWindow() {
    // A narrow sidebar has no Learn or Tools rows, so the guide page chosen from one goes
    // and the window shows the sidebar it was chosen from.
    if (!sidebar_ || !sidebar_->showsPageOfSelectedRow()) return;
    sidebar_->dismissViewControllerAnimated(false);
    sidebar_->clearSelection();
    platform::NotificationCenter::defaultCenter().post(kSidebarShouldOpenNotification, this);
}

void RootSplitViewController::prepareForRegularMode() {
    Screens moved = compactNavigation_->viewControllers();
    if (!moved.empty() && moved.front() == compactSidebar_) moved.erase(moved.begin());
    if (moved.empty()) return;
    compactNavigation_->setViewControllers({compactSidebar_}, false);
    navigation_->setViewControllers(normalised(std::move(moved), false), false);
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
    // The settings pop themselves when they close.
    navigation_->pushViewController(FolderSettingsViewController::create(folder), true);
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
