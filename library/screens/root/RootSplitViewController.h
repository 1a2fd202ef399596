#pragma once

// The library's root: the sidebar beside a navigation stack that starts at the folders
// carousel and goes on to the screen of one folder (and from there to the canvas). On
// a narrow window the split view collapses to one stack that starts at the sidebar
// and skips the carousel. The screen of a folder comes from a factory the program sets
// at launch (the files screen); until then a plain stand-in shows the folder. Escape
// takes settings pushed onto the narrow window's stack back off, one screen at a time,
// as their Back button does.

#include "library/disk/LibraryURL.h"
#include "platform/view/navigation/SplitViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra::platform {
class NavigationController;
}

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
    std::string className() const override { return "RootSplitViewController"; }

    const std::shared_ptr<SidebarViewController>& sidebar() const { return sidebar_; }
    const std::shared_ptr<platform::NavigationController>& navigation() const { return navigation_; }
    const std::shared_ptr<FoldersViewController>& folders() const { return folders_; }
    // The stack that is on screen now (the compact one while collapsed).
    std::shared_ptr<platform::NavigationController> activeNavigation() const;

    // Shows a folder's screen: on a wide window over the carousel centred on it.
    void showFolder(const Path& folder, bool animated = true);
    // The folder's cover settings pushed over the carousel.
    void showFolderSettings(const Path& folder);
    // Back to the carousel (or the sidebar when collapsed).
    void showFolders(bool animated = true);

    void viewDidLoad() override;
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;

protected:
    RootSplitViewController() = default;
    friend class platform::ViewController;

private:
    std::shared_ptr<SidebarViewController> sidebar_, compactSidebar_;
    std::shared_ptr<platform::NavigationController> navigation_, compactNavigation_;
    std::shared_ptr<FoldersViewController> folders_;
};

}  // namespace lumigra::library
