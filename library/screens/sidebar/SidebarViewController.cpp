#include "library/screens/sidebar/SidebarViewController.h"

#include "library/drop/LibraryDropInteraction.h"
#include "library/screens/files/FilesActions.h"
#include "library/screens/files/FilesImport.h"
#include "library/screens/sidebar/SidebarDropHandler.h"

#include "app/highlights/HighlightActions.h"
#include "app/highlights/HighlightBannerView.h"
#include "app/services/ServiceBridge.h"
#include "library/disk/LibraryError.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/common/LibraryHooks.h"
#include "library/screens/common/LibraryNotifications.h"
#include "library/screens/common/LibraryStyle.h"
#include "library/screens/folders/FolderOperationDialogs.h"
#include "library/screens/sidebar/SidebarRowsView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"

namespace lumigra::library {

std::shared_ptr<SidebarViewController> SidebarViewController::create() {
    auto screen = ViewController::make<SidebarViewController>();
    screen->title = "Library";
    screen->model_ = SidebarModel::make();
    screen->operations_ = std::make_unique<FolderOperations>(platform::DispatchQueue::makeSerial("sidebar.files"),
                                                             screen->model_->sourceIdentifier(), screen->model_->presenter());
    std::weak_ptr<SidebarViewController> weak = screen;
    screen->model_->rowsDidChange = [weak] {
        auto self = weak.lock();
        if (self && self->rows_) self->rows_->setSections(self->model_->sections());
    };
    // The folders screen says which folder it centres or opens.
    screen->selectedObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kFolderDidSelectedNotification, nullptr, [weak](const platform::Notification& n) {
            auto self = weak.lock();
            const auto notice = FolderNotice::from(n);
            if (!self) return;
            if (notice.folder) self->selectFolder(*notice.folder);
            else self->clearSelection();
        });
    screen->highlightsObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kHighlightsDidChangeNotification, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->updateHighlight();
        });
    return screen;
}

void SidebarViewController::loadView() {
    auto root = platform::View::make();
    root->setBackgroundColor(style::sidebarGround());
    setView(root);
}

void SidebarViewController::viewDidLoad() {
    titleLabel_ = style::label(26, true, platform::ViewColor::rgb(28, 28, 30));
    titleLabel_->setText(localizedValue("Library"));
    view()->addSubview(titleLabel_);
    std::weak_ptr<SidebarViewController> weak = self<SidebarViewController>();
    editButton_ = style::toolButton("Edit", [weak] {
        if (auto self = weak.lock()) self->setEditing(!self->model_->isEditing());
    }, style::selection());
    view()->addSubview(editButton_);
    rows_ = platform::View::make<SidebarRowsView>();
    rows_->didChoose = [weak](const SidebarRow& row) {
        if (auto self = weak.lock()) self->chooseRow(row);
    };
    view()->addSubview(rows_);

    dropHandler_ = std::make_shared<SidebarDropHandler>();
    dropHandler_->folderAt = [weak](platform::Point location, platform::View& view) -> std::optional<Path> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        auto row = self->rows_->rowAtPoint(self->rows_->convertPointFrom(location, &view));
        const bool folder = row && row->url && (row->isFolder() || isTrashFolder(*row->url));
        return folder ? row->url : std::nullopt;
    };
    dropHandler_->moveDrawings = [weak](const std::vector<Path>& drawings, const Path& folder) {
        auto self = weak.lock();
        if (!self) return;
        if (isTrashFolder(folder)) FilesActions::deleteFiles(drawings, FilesOptionDeleteToTrash, self->model_->presenter());
        else self->operations_->moveDrawings(drawings, folder, {});
    };
    dropHandler_->importFiles = [weak](const std::vector<Path>& files) {
        auto self = weak.lock();
        if (!self || !self->dropHandler_->destination) return;
        const Path folder = self->dropHandler_->destination();
        if (folder.empty() || isTrashFolder(folder)) return;
        for (const auto& file : files) FilesImport::importFile(file, folder, {});
    };
    dropHandler_->targetDidChange = [weak](const std::optional<Path>& folder) {
        auto self = weak.lock();
        if (self) self->rows_->setDropTargetRow(folder ? self->model_->rowForFolder(*folder) : std::nullopt);
    };
    banner_ = platform::View::make<HighlightBannerView>();
    banner_->onOpen = [weak] {
        auto self = weak.lock();
        if (self && self->banner_->highlight()) HighlightActions::open(*self->banner_->highlight(), *self);
    };
    banner_->onTrailer = [weak] {
        auto self = weak.lock();
        if (self && self->banner_->highlight()) HighlightActions::playTrailer(*self->banner_->highlight(), *self);
    };
    banner_->onDismiss = [weak] {
        auto self = weak.lock();
        if (self && self->banner_->highlight()) HighlightActions::dismiss(*self->banner_->highlight());
    };
    view()->addSubview(banner_);
    updateHighlight();
    dropInteraction_ = LibraryDropInteraction::make(dropHandler_, rows_);
    // A drag that leaves the rows or ends (dropped anywhere, or cancelled) marks no row.
    dropInteraction_->highlightAction = [weak](bool on) {
        auto self = weak.lock();
        if (self && !on) self->rows_->setDropTargetRow(std::nullopt);
    };
}

void SidebarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    model_->start();
    updateHighlight();
}

void SidebarViewController::updateHighlight() {
    if (!banner_) return;
    auto highlight = HighlightActions::current();
    const bool changed = highlight != banner_->highlight();
    banner_->setHidden(!highlight);
    if (changed) {
        banner_->setHighlight(highlight);
        // Shown: its days start; the price button follows the price once known.
        std::weak_ptr<HighlightBannerView> weakBanner = banner_;
        if (highlight)
            HighlightActions::willShow(*highlight, [weakBanner] {
                if (auto banner = weakBanner.lock()) banner->refreshPrice();
            });
    }
    view()->setNeedsLayout();
}

void SidebarViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    model_->stop();
}

void SidebarViewController::viewDidLayoutSubviews() {
    const auto bounds = view()->bounds();
    const double lead = closeButton_ ? 48 : 0;
    if (closeButton_) closeButton_->setFrame({8, 14, 40, 36});
    titleLabel_->setFrame({20 + lead, 14, bounds.width() - 110 - lead, 36});
    editButton_->setFrame({bounds.width() - 80, 14, 64, 36});
    const double banner = banner_ && !banner_->isHidden() ? HighlightBannerView::kHeight + 16 : 0;
    rows_->setFrame({0, 56, bounds.width(), std::max(0.0, bounds.height() - 56 - banner)});
    if (banner_) banner_->setFrame({12, bounds.height() - banner + 4, bounds.width() - 24, HighlightBannerView::kHeight});
    rows_->setSections(model_->sections());
    rows_->setSelectedRow(selected_);
}

void SidebarViewController::setCloseButton(std::shared_ptr<platform::Button> button) {
    if (button == closeButton_) return;
    if (closeButton_) closeButton_->removeFromSuperview();
    closeButton_ = std::move(button);
    if (closeButton_) view()->addSubview(closeButton_);
    view()->setNeedsLayout();
}

std::optional<platform::Rect> SidebarViewController::frameOfRow(const SidebarRow& row) const {
    if (!rows_) return std::nullopt;
    auto frame = rows_->frameOfRow(row);
    if (frame) frame = frame->offsetBy(rows_->frame().minX(), rows_->frame().minY());
    return frame;
}

std::optional<SidebarRow> SidebarViewController::dropTargetRow() const {
    return rows_ ? rows_->dropTargetRow() : std::nullopt;
}

void SidebarViewController::setEditing(bool editing) {
    model_->setEditing(editing);
    if (editButton_) editButton_->setTitle(localizedValue(editing ? "Done" : "Edit"), platform::ControlStateNormal);
    if (!editing)
        postFolderNotification(kSidebarDidExitEditModeNotification, std::nullopt, model_->sourceIdentifier());
}

void SidebarViewController::selectFolder(const Path& folder) {
    if (auto row = model_->rowForFolder(folder)) {
        selected_ = row;
        if (rows_) rows_->setSelectedRow(selected_);
    }
}

void SidebarViewController::clearSelection() {
    selected_.reset();
    previous_.reset();
    if (rows_) rows_->setSelectedRow(std::nullopt);
}

void SidebarViewController::chooseRow(const SidebarRow& row) {
    ServiceBridge::sendEventWithName("ce_sidebar_option_tapped", platform::Dictionary{{"cp_name", platform::Value(row.title)}});
    if (row.isFolder() && model_->isEditing()) return folderMenu(row);
    previous_ = selected_;
    bool giveBack = true;
    if (row.title == "New folder") {
        createFolder();
    } else if (row.isFolder() && row.url) {
        if (openFolder) openFolder(*row.url);
        giveBack = false;
    } else if (row.title == "Recycle Bin" && row.url) {
        if (LibraryLayout::isEmptyFolder(*row.url)) {
            FolderOperationDialogs::presentError(*this, libraryError(LibraryErrorCode::TrashEmpty));
        } else {
            if (openFolder) openFolder(*row.url);
            giveBack = false;
        }
    } else if (row.title == "Community") {
        LibraryHooks::openCommunity()(*this);
        giveBack = false;
    } else if (row.title == "Settings") {
        LibraryHooks::openSettings()(*this);
    } else if (row.title == "Online Help") {
        LibraryHooks::openHelp()(*this);
    } else if (row.title == "Cloud settings") {
        ViewControllerUtils::presentCloudSettingsWithSourceView(*this, nullptr);
    }
    // The row of the screen now shown is the chosen one; it is marked only now, as the
    // screen it replaced may have cleared the selection on its way. Action rows hand the
    // selection back to the row chosen before.
    if (!giveBack || !row.deselectsAfterChoice) selected_ = row;
    if (rows_) rows_->setSelectedRow(selected_);
}

void SidebarViewController::createFolder() {
    std::weak_ptr<SidebarViewController> weak = self<SidebarViewController>();
    FolderOperationDialogs::askNewFolderTitle(*this, [weak](const std::string& text) {
        auto self = weak.lock();
        if (!self) return;
        const auto plan = FolderOperations::planRename(Path("/"), text, 0);
        const std::string title = plan.title.empty() ? std::string(kDefaultFolderName) : plan.title;
        // A title already in use gets its next number, as a new file's name would.
        const auto folder = LibraryLayout::nextAvailableURL(LibraryLayout::urlWithFolderName(title));
        if (!folder) return FolderOperationDialogs::presentError(*self, libraryError(LibraryErrorCode::FolderExists));
        self->operations_->createFolder(*folder, [weak, folder = *folder](platform::ErrorPtr error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) return FolderOperationDialogs::presentError(*self, error);
            self->model_->presenter()->itemsDidChange(folder, std::nullopt);
            self->model_->presenter()->afterPendingChanges([weak, folder] {
                platform::DispatchQueue::main()->async([weak, folder] {
                    auto self = weak.lock();
                    if (!self) return;
                    self->selectFolder(folder);
                    if (self->openFolder) self->openFolder(folder);
                });
            });
        });
    });
}

void SidebarViewController::folderMenu(const SidebarRow& row) {
    if (!row.url) return;
    const Path folder = *row.url;
    std::weak_ptr<SidebarViewController> weak = self<SidebarViewController>();
    auto sheet = platform::AlertController::alertControllerWithTitle(folderTitle(folder), std::nullopt,
                                                                     platform::AlertControllerStyle::ActionSheet);
    sheet->addAction(platform::AlertAction::actionWithTitle(
        localizedValue("Rename"), platform::AlertActionStyle::Default, [weak, folder](platform::AlertAction&) {
            auto self = weak.lock();
            if (!self) return;
            FolderOperationDialogs::renameFolder(
                *self, *self->operations_, folder, FolderOperationCheckExisting,
                [weak](FolderRenameResult result, std::optional<Path>) {
                    auto self = weak.lock();
                    if (self && result == FolderRenameResult::NameTaken)
                        FolderOperationDialogs::presentError(*self, libraryError(LibraryErrorCode::FolderExists));
                });
        }));
    sheet->addAction(platform::AlertAction::actionWithTitle(
        localizedValue(row.hidden ? "Show" : "Hide"), platform::AlertActionStyle::Default,
        [weak, folder, hidden = row.hidden](platform::AlertAction&) {
            if (auto self = weak.lock()) self->operations_->setFolderHidden(folder, !hidden);
        }));
    sheet->addAction(platform::AlertAction::actionWithTitle(
        localizedValue("Delete"), platform::AlertActionStyle::Destructive, [weak, folder](platform::AlertAction&) {
            auto self = weak.lock();
            if (!self) return;
            // The sidebar deletes at once: its menu was the question.
            FolderOperationDialogs::removeFolder(*self, *self->operations_, folder,
                                                 FolderOperationAllowHide | FolderOperationAllowDelete,
                                                 [weak](FolderRemovalResult result) {
                                                     auto self = weak.lock();
                                                     if (!self) return;
                                                     if (result == FolderRemovalResult::Kept)
                                                         FolderOperationDialogs::presentError(
                                                             *self, libraryError(LibraryErrorCode::FolderKeptForSync));
                                                     else if (result == FolderRemovalResult::Failed)
                                                         FolderOperationDialogs::presentError(
                                                             *self, libraryError(LibraryErrorCode::FolderNotEmptied));
                                                     else if (result == FolderRemovalResult::KeptWithFiles)
                                                         FolderOperationDialogs::presentError(
                                                             *self, libraryError(LibraryErrorCode::FolderKeptWithFiles));
                                                 });
        }));
    sheet->addAction(platform::AlertAction::actionWithTitle(localizedValue("Cancel"), platform::AlertActionStyle::Cancel, {}));
    presentViewController(sheet, true);
}

}  // namespace lumigra::library
