#pragma once

// The library's home screen: the carousel of folder covers (the trash first, the
// highlight when one is available, then the user's folders in their order), the centred
// folder's actions in a tool bar (new folder, rename, cover, share as PDF, delete or
// hide; new folder and empty for the trash; the price or page, the trailer and close
// for the highlight) and a tap on the centred cover to open it (a highlight's page). It follows the documents folder
// while on screen, and the folder notifications of the other library screens.

#include "library/presenter/FolderEntriesWatcher.h"
#include "library/presenter/FolderPresenter.h"
#include "library/screens/folders/FolderCountWatcher.h"
#include "library/screens/folders/FolderCarouselBackground.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FolderItem.h"
#include "library/screens/folders/FolderShortcutBar.h"
#include "library/screens/folders/FoldersKeys.h"
#include "library/screens/common/SidebarOpenButton.h"
#include "library/screens/sidebar/SidebarDropHandler.h"
#include "library/screens/folders/FolderOperations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controllers/ViewController.h"
#include "ui/screens/transitions/TransitionRequest.h"
#include "platform/view/input/GestureRecognizer.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra::platform {
class Button;
class Label;
class NavigationController;
}  // namespace lumigra::platform

namespace lumigra::library {

class LibraryDropInteraction;

class FoldersViewController : public platform::ViewController, public TransitionRequest {
public:
    static std::shared_ptr<FoldersViewController> create(std::optional<Path> focusedURL = std::nullopt);
    std::string className() const override { return "FoldersViewController"; }
    ~FoldersViewController() override;

    // What choosing a folder, its cover settings or the community cover does (the
    // root split view sets them).
    std::function<void(const Path& folder)> openFolder;
    std::function<void(const Path& folder)> openSettings;

    const std::vector<FolderItem>& items() const { return items_; }
    std::shared_ptr<FolderCarouselView> carousel() const { return carousel_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    std::optional<FolderItem> centredItem() const;
    std::uint64_t mainFolderOptions() const;
    // A folder to centre at the next layout.
    void setFocusedURL(std::optional<Path> url);
    FolderOperations& operations() { return *operations_; }
    const std::shared_ptr<FolderPresenter>& presenter() const { return presenter_; }
    // The folders whose covers are in sight, followed for their drawing counts.
    const FolderCountWatcher& coverCounts() const { return *counts_; }
    // The folders whose markers and appearance files are followed: every other
    // machine's folder (listed or kept from this one) and the covers in sight.
    std::vector<Path> followedFolders() const { return entries_->watchedFolders(); }

    // Another machine's folder gained or lost its ".hidden" marker: it leaves or joins
    // the carousel. This machine's folders stay whatever their marker.
    void updateVisibilityOfFolder(const Path& folder);
    // A folder's appearance file was written (here or by another machine): the covers
    // in sight that were built from an older file are rebuilt; the others stay.
    void reloadFolderForSettingsChanges(const Path& folder);

    // The tool bar's actions (on the centred cover).
    void createFolder();
    void renameFolder();
    void deleteFolder();
    void emptyTrash();
    void shareFolder();
    void editFolder();
    // Whether the centred folder is shared with the user's other machines (synced library only).
    void showSharing();
    // The help cards of the folders screen.
    void showHelp();
    // The community cover's help button: what the community is and how to post to it.
    static constexpr const char* kCommunityHelpGroup = "folders.communitypro";
    void showCommunityHelp();
    // Runs `block` when the cover at the index is the centred one; otherwise only brings
    // that cover to the centre (a button on a cover beside the centre picks it first).
    void performBlockForIndex(std::size_t index, const std::function<void()>& block);
    // Drawings dropped on a folder's cover move into it; on the trash's, into the trash.
    const std::shared_ptr<SidebarDropHandler>& dropHandler() const { return dropHandler_; }
    // The fading picture behind the carousel.
    std::shared_ptr<DrawablesBlendingView> backgroundView() const { return background_ ? background_->view() : nullptr; }
    void selectCentred();
    // Pushes the learning page of the info ("tutorials", "adverts", "tools"); any other
    // identifier does nothing.
    void navigateToAuxiliaryFolder(const AuxiliaryInfo& info);
    // Deletes the centred folder, or empties the trash when the trash is centred.
    void trash();
    // Ctrl+N: the next free folder, in no place of its own in the user's order.
    void createNewFolderFromKeyboard();
    // The arrows, Return and the Ctrl keys (FoldersKeys), as the centred cover allows.
    std::vector<std::shared_ptr<platform::KeyCommand>> keyCommands() const override;
    // A pinch on the carousel opens the centred folder as far as the fingers spread;
    // let go early or turned back, it stays closed.
    void pinchFolder(platform::GestureState state, double scale, double velocity);
    // The PDF file the last share wrote (tests and the share sheet read it).
    const std::optional<Path>& lastSharedPDF() const { return lastSharedPDF_; }

    // Buttons, for tests and the window.
    std::shared_ptr<platform::Button> newFolderButton, renameButton, coverButton, shareButton, deleteButton, sharingButton;
    std::shared_ptr<platform::Button> highlightPriceButton, highlightTrailerButton, highlightCloseButton;
    // The tabs over a wide carousel (none on a narrow one).
    FolderShortcutBar* shortcutBar() const { return shortcutBar_.get(); }
    // Before the title while the sidebar is away: brings it back.
    const SidebarOpenButton& sidebarButton() const { return *sidebarButton_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    FoldersViewController() = default;
    friend class platform::ViewController;

private:
    void pageCarousel(int step);
    void createFolderBefore(const std::optional<Path>& before);
    // Lists the covers again; with `keepUnchangedCovers`, the same list keeps the covers
    // whose folders did not change on disk (a new language reads every title again).
    void rebuild(bool keepUnchangedCovers = true);
    void applyOptions();
    void observeNotifications();
    // The fixed texts in the current language (again after it changes).
    void readTexts();
    void watchVisibleCovers();
    void showHighlight(const std::shared_ptr<Highlight>& highlight);
    // The covers in carousel order: the leading special covers, the user's folders, the
    // learning pages.
    std::vector<FolderItem> listedItems(const std::shared_ptr<Highlight>& highlight) const;
    void configureTitleView(CollectionTitlesReusableView& view, std::size_t index);
    // Navigation acts only from the top of the stack (not during a push either).
    bool isTopOfNavigation() const;
    void configureCover(FolderCoverView& cover, std::size_t index);
    void installDropHandler();
    void followFolderEntries(const std::vector<Path>& shownFolders);
    void folderEntriesDidChange(const std::vector<Path>& entries);
    // The carousel came to rest: on the new-folder cover, the bubble about it.
    void carouselDidComeToRest();
    void createFolderFromPlaceholder(const Path& folder);
    std::vector<std::shared_ptr<platform::Button>> toolButtons() const;

    std::shared_ptr<FolderPresenter> presenter_;
    std::unique_ptr<FolderOperations> operations_;
    std::unique_ptr<FolderCountWatcher> counts_;
    std::unique_ptr<FolderEntriesWatcher> entries_;
    std::vector<Path> otherMachinesFolders_;
    // While the list is rebuilt the carousel moves on its own: that is no cover the
    // user chose, so it is not remembered as the last focused one.
    bool rebuilding_ = false;
    std::vector<FolderItem> items_;
    std::shared_ptr<FolderCarouselView> carousel_;
    std::unique_ptr<FolderCarouselBackground> background_;
    std::shared_ptr<platform::View> backgroundShade_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::View> toolBar_;
    std::unique_ptr<SidebarOpenButton> sidebarButton_;
    std::unique_ptr<FolderShortcutBar> shortcutBar_;
    std::optional<Path> focusedURL_;
    std::optional<Path> lastSharedPDF_;
    // A folder made here, whose cover grows in once the list shows it.
    std::optional<Path> appearingFolder_;
    // Until the list first holds a folder, it opens on the first one, not the trash.
    bool startedOnFolder_ = false;
    // The highlight last marked shown (once per listing of a new one).
    std::shared_ptr<Highlight> shownHighlight_;
    std::shared_ptr<platform::GestureRecognizer> pinch_;
    std::shared_ptr<SidebarDropHandler> dropHandler_;
    std::shared_ptr<LibraryDropInteraction> dropInteraction_;
    std::vector<platform::NotificationObserver> observers_;
};

}  // namespace lumigra::library
