#pragma once

// The library's sidebar: the highlight, the settings rows, the user's folders between
// "New folder" and "Recycle Bin", the discovery rows and the links to our pages, each
// section folding under its header. Choosing a folder (or the bin) asks the root split
// view to show it, coming in from above or below as the row lies against the one chosen
// before; the action rows run their hooks or open their pages and give the selection
// back to the row chosen before. "Edit" lists the hidden folders too, with a switch
// that hides or shows each and a handle that drags it to another place, and turns a
// tap on a folder into its menu (rename, settings, hide, delete). The selection follows
// the folder the folders screen announces, and clears when the carousel itself comes
// into view.

#include "library/screens/folders/FolderOperations.h"
#include "library/screens/sidebar/SidebarModel.h"
#include "library/screens/sidebar/SidebarTransition.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/ScrollView.h"

#include <functional>
#include <memory>
#include <optional>

namespace lumigra::platform {
class Button;
class Label;
}  // namespace lumigra::platform

namespace lumigra {
class HighlightBannerView;
}

namespace lumigra::library {

class LibraryDropInteraction;
class SidebarDropHandler;
class SidebarRowsView;

class SidebarViewController : public platform::ViewController {
public:
    static std::shared_ptr<SidebarViewController> create();
    std::string className() const override { return "SidebarViewController"; }

    // What choosing a folder row (its path) does; set by the root split view, which
    // reads lastTransition() for the way the folder's screens come in.
    std::function<void(const Path& folder)> openFolder;
    // A page of its own beside the carousel ("Learn Lumigra", "Lumigra Tools"); without
    // it the page covers the window.
    std::function<void(std::shared_ptr<platform::ViewController> page)> showPage;
    // The folder settings screen of a folder's menu, pushed beside the sidebar.
    std::function<void(const Path& folder)> openFolderSettings;
    SidebarTransitionAnimation lastTransition() const { return lastTransition_; }
    // The row that stands for the screens shown now (set by the root; none: no row).
    std::function<std::optional<SidebarRow>()> sidebarItemForCurrentViewControllers;

    const std::shared_ptr<SidebarModel>& model() const { return model_; }
    FolderOperations& operations() { return *operations_; }
    std::optional<SidebarRow> selectedRow() const { return selected_; }
    // Chooses a row as a tap would.
    void chooseRow(const SidebarRow& row);
    void selectFolder(const Path& folder);
    // No row is marked (the carousel shows, which no row stands for).
    void clearSelection();
    // The chosen row is a guide page's and that page is still over the window.
    bool showsPageOfSelectedRow() const;
    void setEditing(bool editing);
    bool isEditing() const { return model_->isEditing(); }
    // Brings the row to the list's vertical centre (as far as the list scrolls).
    void scrollToRow(const SidebarRow& row);
    // Rows and their frames in the sidebar's view (tests tap them).
    std::optional<platform::Rect> frameOfRow(const SidebarRow& row) const;
    std::shared_ptr<platform::Button> editButton() const { return editButton_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<SidebarRowsView>& rowsView() const { return rows_; }
    // A button the root puts before the title (the sidebar's close button), or none.
    void setCloseButton(std::shared_ptr<platform::Button> button);
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    // The highlight's banner (hidden while none is available).
    const std::shared_ptr<HighlightBannerView>& highlightBanner() const { return banner_; }
    // Drops on the folder rows (drawings dragged from a files screen, files from
    // other programs).
    const std::shared_ptr<SidebarDropHandler>& dropHandler() const { return dropHandler_; }
    // The row outlined as where the drag under way would drop (none without one).
    std::optional<SidebarRow> dropTargetRow() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    SidebarViewController() = default;
    friend class platform::ViewController;

private:
    void createFolder();
    void folderMenu(const SidebarRow& row);
    void confirmDelete(const Path& folder);
    bool isCompact() const;
    void updateHighlight();
    // The header's texts in the current language (again after it changes).
    void readTexts();

    std::shared_ptr<SidebarModel> model_;
    std::shared_ptr<platform::Button> closeButton_;
    std::unique_ptr<FolderOperations> operations_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Button> editButton_;
    std::shared_ptr<SidebarRowsView> rows_;
    std::shared_ptr<SidebarDropHandler> dropHandler_;
    std::shared_ptr<LibraryDropInteraction> dropInteraction_;
    std::optional<SidebarRow> selected_, previous_;
    SidebarTransitionAnimation lastTransition_ = SidebarTransitionAnimation::Default;
    std::shared_ptr<platform::ViewController> settingsPanel_;
    platform::NotificationObserver selectedObserver_, highlightsObserver_, languageObserver_;
    std::shared_ptr<HighlightBannerView> banner_;
};

}  // namespace lumigra::library
