#pragma once

// The library's root: the sidebar beside a navigation stack that starts at the folders
// carousel and goes on to the screen of one folder (and from there to the canvas). On
// a narrow window the split view collapses to one stack that starts at the sidebar
// and skips the carousel. The screen of a folder comes from a factory the program sets
// at launch (the files screen); until then a plain stand-in shows the folder. Escape
// takes settings pushed onto the narrow window's stack back off, one screen at a time,
// as their Back button does.
//
// The sidebar opens and closes: its close button, a drag from the window's left edge
// (which brings it over the screens), and the "should open/close" notifications. It
// stays shut while a drawing is open. When the window crosses the narrow/wide boundary
// the screens move between the two stacks, so the folder (or settings) on screen stays.

#include "library/disk/LibraryURL.h"
#include "platform/view/navigation/SplitViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra::platform {
class Button;
class NavigationController;
class ScreenEdgePanGestureRecognizer;
}  // namespace lumigra::platform

namespace lumigra::library {

class FoldersViewController;
class SidebarViewController;

class RootSplitViewController : public platform::SplitViewController {
public:
    using FolderScreenFactory = std::function<std::shared_ptr<platform::ViewController>(const Path& folder)>;
    // Installed once at launch; an empty factory brings back the stand-in.
    static void setFolderScreenFactory(FolderScreenFactory factory);
    static std::shared_ptr<platform::ViewController> makeFolderScreen(const Path& folder);

    // With a folder: the stack folders → that folder's screen.
    static std::shared_ptr<RootSplitViewController> create(std::optional<Path> openFolder = std::nullopt);
    // The root a screen sits in (through its stack), or none: the files under an open
    // drawing are the window's own, with no sidebar beside them.
    static std::shared_ptr<RootSplitViewController> containing(const platform::ViewController& screen);
    std::string className() const override { return "RootSplitViewController"; }

    const std::shared_ptr<SidebarViewController>& sidebar() const { return sidebar_; }
    const std::shared_ptr<platform::NavigationController>& navigation() const { return navigation_; }
    const std::shared_ptr<FoldersViewController>& folders() const { return folders_; }
    // The stack that is on screen now (the compact one while collapsed).
    std::shared_ptr<platform::NavigationController> activeNavigation() const;

    // How the screens are arranged: none before the first layout, the sidebar in its
    // column beside the stack that starts at the carousel (regular), or the sidebar
    // first in the one stack of a narrow window (compact).
    enum class SidebarMode : unsigned { none = 0, regular = 1, compact = 2 };
    SidebarMode currentSidebarMode() const { return sidebarMode_; }
    // The stack screens are pushed on in the current arrangement (none before it).
    std::shared_ptr<platform::NavigationController> rootNavigationController() const;
    // Replaces the whole stack, normalised for the current arrangement.
    void presentViewControllers(std::vector<std::shared_ptr<platform::ViewController>> screens, bool animated);
    void pushViewControllerOnto(const std::shared_ptr<platform::ViewController>& screen, bool animated);
    // A wide stack starts at the carousel (put in front of a folder's screen or its
    // settings, centred on that folder); a narrow one never holds it.
    std::vector<std::shared_ptr<platform::ViewController>> checkViewControllers(
        std::vector<std::shared_ptr<platform::ViewController>> screens) const;

    bool isSidebarOpen() const;
    // No while a drawing is open: "should open" is then ignored.
    bool canOpenSidebar() const { return canOpenSidebar_; }
    void setCanOpenSidebar(bool can) { canOpenSidebar_ = can; }
    bool canShowSidebarWithGesture() const { return showSidebarWithGesture_; }
    void setShowSidebarWithGesture(bool enabled);
    const std::shared_ptr<platform::ScreenEdgePanGestureRecognizer>& sidebarPanGestureRecognizer() const { return edgePan_; }
    // The sidebar's own close button (shown while it sits beside the screens).
    const std::shared_ptr<platform::Button>& sidebarButton() const { return sidebarButton_; }
    // What the edge drag does once it ends.
    void showSidebarWithGesture();

    // Shows a folder's screen: on a wide window over the carousel centred on it.
    void showFolder(const Path& folder, bool animated = true);
    // The folder's cover settings pushed over the carousel.
    void showFolderSettings(const Path& folder);
    // Back to the carousel (or the sidebar when collapsed).
    void showFolders(bool animated = true);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

protected:
    RootSplitViewController() = default;
    friend class platform::ViewController;

private:
    std::shared_ptr<SidebarViewController> sidebar_, compactSidebar_;
    std::shared_ptr<platform::NavigationController> navigation_, compactNavigation_;
    std::shared_ptr<FoldersViewController> folders_;

    void observeNotifications();
    void openSidebar();
    void closeSidebar();
    std::vector<std::shared_ptr<platform::ViewController>> normalised(
        std::vector<std::shared_ptr<platform::ViewController>> screens, bool narrow) const;
    void prepareForSidebarMode();
    void prepareForCompactMode();
    void leaveGuidePageForNarrowWindow();
    void prepareForRegularMode();
    void willChangeDisplayMode(platform::SplitViewDisplayMode mode);
    void updateSidebarButton(platform::SplitViewDisplayMode mode);
    void canvasWillOpen();
    void canvasWillClose();

    SidebarMode sidebarMode_ = SidebarMode::none;
    bool canOpenSidebar_ = true;
    bool showSidebarWithGesture_ = false;
    bool sidebarWillOpen_ = false;
    std::shared_ptr<platform::ScreenEdgePanGestureRecognizer> edgePan_;
    std::shared_ptr<platform::Button> sidebarButton_;
    std::array<platform::NotificationObserver, 4> observers_;
};

}  // namespace lumigra::library
