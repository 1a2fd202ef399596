/*
 * Runs the sidebar screen between the model, which supplies the sections, and the rows view, which
 * draws them and reports taps, folds, switches and drags through callbacks. Those callbacks change
 * the model, open screens through hooks such as openFolder, or start folder work in operations_;
 * the model's own changes come back through rowsDidChange. selected_ is the chosen row kept here,
 * and the rows view is only told of it. Closures hold the controller weakly, so one that runs
 * after the screen is gone does nothing. Much of this can run before the view is loaded, hence the
 * checks on rows_ and the other views.
 */
#include "library/screens/sidebar/SidebarViewController.h"

#include "library/drop/LibraryDropInteraction.h"
#include "library/screens/files/FilesActions.h"
#include "library/screens/sidebar/SidebarDropHandler.h"

#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "app/config/Config.h"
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
#include "library/records/FolderInfo.h"
#include "library/screens/sidebar/SidebarLinks.h"
#include "library/screens/sidebar/SidebarRowsView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/text/TextField.h"
#include "ui/foundation/LanguageChange.h"
#include "ui/foundation/Localization.h"
#include "ui/screens/ViewControllerUtils.h"

namespace lumigra::library {

// Sets up the model, the folder operations and the observers, which need no view. The views follow
// in viewDidLoad, so a change arriving earlier finds rows_ null and is skipped; the first sections
// are read from the model there.
std::shared_ptr<SidebarViewController> SidebarViewController::create() {
    auto screen = ViewController::make<SidebarViewController>();
    screen->title = "Library";
    screen->model_ = SidebarModel::make();
    // Takes the model's source identifier and presenter, so model_ has to be made before this.
    screen->operations_ = std::make_unique<FolderOperations>(platform::DispatchQueue::makeSerial("sidebar.files"),
                                                             screen->model_->sourceIdentifier(), screen->model_->presenter());
    std::weak_ptr<SidebarViewController> weak = screen;
    screen->model_->rowsDidChange = [weak] {
        auto self = weak.lock();
        if (self && self->rows_) {
            self->rows_->setSections(self->model_->sections());
            // New rows can move the highlight row, and the banner is put over it only in
            // viewDidLayoutSubviews.
            self->view()->setNeedsLayout();
        }
    };
    screen->model_->folderLooksDidChange = [weak] {
        if (auto self = weak.lock(); self && self->rows_) self->rows_->redrawRows();
    };
    // The folders screen says which folder it centres or opens.
    screen->selectedObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kFolderDidSelectedNotification, nullptr, [weak](const platform::Notification& n) {
            auto self = weak.lock();
            const auto notice = FolderNotice::from(n);
            if (!self) return;
            // The folder is only marked and scrolled to, not opened: openFolder is not called, so
            // the screen that sent the notice is not asked to show the folder again.
            if (notice.folder) self->selectFolder(*notice.folder);
            else if (!self->showsPageOfSelectedRow()) self->clearSelection();
        });
    screen->highlightsObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kHighlightsDidChangeNotification, nullptr, [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->updateHighlight();
        });
    screen->languageObserver_ = observeLanguageChange([weak] {
        if (auto self = weak.lock()) self->readTexts();
    });
    return screen;
}

void SidebarViewController::loadView() {
    auto root = platform::View::make();
    root->setBackgroundColor(style::sidebarGround());
    setView(root);
}

// Order matters here: readTexts writes to the label and button, the callbacks go on the rows view
// before it is shown, and updateHighlight needs both the banner and the rows. The drop interaction
// comes last, as it takes the finished handler and the rows view.
void SidebarViewController::viewDidLoad() {
    titleLabel_ = style::label(26, true, platform::ViewColor::rgb(28, 28, 30));
    titleLabel_->minimumScaleFactor = 0.6;
    view()->addSubview(titleLabel_);
    std::weak_ptr<SidebarViewController> weak = self<SidebarViewController>();
    // The button keeps no state of its own; each tap turns round what the model says, so it stays
    // right when viewDidDisappear ends editing.
    editButton_ = style::toolButton("Edit", [weak] {
        if (auto self = weak.lock()) self->setEditing(!self->model_->isEditing());
    }, style::selection());
    view()->addSubview(editButton_);
    // rows_ is still null, so this fills only the title and the button. The rows get their first
    // sections from updateHighlight further down.
    readTexts();
    rows_ = platform::View::make<SidebarRowsView>();
    rows_->didChoose = [weak](const SidebarRow& row) {
        if (auto self = weak.lock()) self->chooseRow(row);
    };
    rows_->didToggleSection = [weak](const std::string& section, bool expanded) {
        if (auto self = weak.lock()) self->model_->setSectionExpanded(section, expanded);
    };
    // The cloud switch only offers the cloud settings: it stays as the preference is.
    rows_->didTurnSwitch = [weak](const SidebarRow& row, bool) {
        auto self = weak.lock();
        if (self && row.title == "Cloud settings") ViewControllerUtils::presentCloudSettingsWithSourceView(*self, nullptr);
    };
    rows_->didTurnVisibility = [weak](const Path& folder, bool visible) {
        // The switch reports visible while the model stores hidden, hence the negation: a switch
        // turned on calls setFolderHidden with false.
        if (auto self = weak.lock()) self->model_->setFolderHidden(folder, !visible);
    };
    rows_->didMoveFolder = [weak](std::size_t from, std::size_t to) {
        if (auto self = weak.lock()) self->model_->reorderFolder(from, to);
    };
    // The folder picked up is the one shown beside the sidebar while it moves.
    rows_->didPickUpFolder = [weak](const SidebarRow& row) {
        auto self = weak.lock();
        // Opens the folder directly instead of going through chooseRow, which while editing would
        // put up the folder's menu and return. In a narrow window nothing is selected or opened,
        // so the drag goes on in the list.
        if (self && !self->isCompact() && row.url && self->openFolder) {
            self->selected_ = row;
            self->rows_->setSelectedRow(row);
            self->openFolder(*row.url);
        }
    };
    view()->addSubview(rows_);

    dropHandler_ = std::make_shared<SidebarDropHandler>();
    dropHandler_->folderAt = [weak](platform::Point location, platform::View& view) -> std::optional<Path> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        // The point comes in the coordinates of the view passed in, while rowAtPoint expects those
        // of the rows view, whose origin moves with scrolling.
        auto row = self->rows_->rowAtPoint(self->rows_->convertPointFrom(location, &view));
        // Only folder rows and the trash take a drop. Other rows, and points with no row under
        // them, give nullopt.
        const bool folder = row && row->url && (row->isFolder() || isTrashFolder(*row->url));
        return folder ? row->url : std::nullopt;
    };
    // The handler gets functions rather than the objects, so each use asks for the controller
    // anew. The pointer returned stays owned by operations_ and lasts no longer than the
    // controller, so it must not be kept.
    dropHandler_->useLibraryActions(
        [weak]() -> FolderOperations* {
            auto self = weak.lock();
            return self ? self->operations_.get() : nullptr;
        },
        [weak]() -> Presenter {
            auto self = weak.lock();
            return self ? Presenter(self->model_->presenter()) : nullptr;
        });
    dropHandler_->targetDidChange = [weak](const std::optional<Path>& folder) {
        auto self = weak.lock();
        // A folder with no row in the list, like no folder at all, clears the outline.
        if (self) self->rows_->setDropTargetRow(folder ? self->model_->rowForFolder(*folder) : std::nullopt);
    };
    banner_ = platform::View::make<HighlightBannerView>();
    // The highlight is read from the banner at the tap, not captured here, so after a change the
    // buttons act on the one now shown.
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
    // The highlight's cell: it scrolls with the rows, over the highlight row.
    rows_->addSubview(banner_);
    updateHighlight();
    dropInteraction_ = LibraryDropInteraction::make(dropHandler_, rows_);
    // A drag that leaves the rows or ends (dropped anywhere, or cancelled) marks no row.
    dropInteraction_->highlightAction = [weak](bool on) {
        auto self = weak.lock();
        if (self && !on) self->rows_->setDropTargetRow(std::nullopt);
    };
}

// Pairs with viewDidDisappear, which stops the model started here. The highlight is looked up
// again, since it may have changed while the sidebar was away.
void SidebarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    model_->setCompact(isCompact());
    model_->start();
    updateHighlight();
    // The row of the screens already shown is marked, without opening them again.
    if (!isCompact() && !selected_ && sidebarItemForCurrentViewControllers) selected_ = sidebarItemForCurrentViewControllers();
    if (rows_) rows_->setSelectedRow(selected_);
}

// Asked afresh at each call and not stored, so a window that has changed shape is noticed at the
// next layout or tap.
bool SidebarViewController::isCompact() const { return Config::isVerticalDisplay(); }

// Brings the banner and the rows in line with the current highlight. It may be called as often as
// needed: the banner is refilled only on a change. Whether the banner finally shows is settled in
// the layout requested at the end, which also requires a highlight row in the list.
void SidebarViewController::updateHighlight() {
    if (!banner_) return;
    auto highlight = HighlightActions::current();
    // Compared before setHighlight overwrites the old value. Without this test willShow would run
    // at every appearance of the sidebar, not once for each new highlight.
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
    if (rows_) rows_->setSections(model_->sections());
    view()->setNeedsLayout();
}

void SidebarViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Leaving the screen ends editing through setEditing, so the folder info is saved and the exit
    // notification is sent just as after a tap on "Done". This happens before the model is
    // stopped.
    if (model_->isEditing()) setEditing(false);
    model_->stop();
}

// Works from top to bottom: header, rows, then the banner. The rows must have their frame and
// sections before the banner is placed, because its position is read from frameOfRow.
void SidebarViewController::viewDidLayoutSubviews() {
    const auto bounds = view()->bounds();
    const double lead = closeButton_ ? 48 : 0;
    if (closeButton_) closeButton_->setFrame({8, 14, 40, 36});
    // The button takes its title's width ("Modifier" is longer than "Edit"); the title
    // has what is left and shrinks into it.
    const double editWidth = std::clamp(editButton_->intrinsicContentSize().width + 8, 64.0, 120.0);
    editButton_->setFrame({bounds.width() - 16 - editWidth, 14, editWidth, 36});
    // With a width of 320 and a 64 wide button, the button starts at 240 and the title runs from
    // 20 to 228, leaving a gap of 12. A close button moves the title's start to 68 and leaves it
    // 160. The max keeps a very narrow window from giving a negative width.
    titleLabel_->setFrame({20 + lead, 14, std::max(0.0, bounds.width() - 16 - editWidth - 12 - 20 - lead), 36});
    model_->setCompact(isCompact());
    // The header takes 56: 14 above the buttons, their height of 36, and 6 below.
    rows_->setFrame({0, 56, bounds.width(), std::max(0.0, bounds.height() - 56)});
    rows_->setSections(model_->sections());
    rows_->setSelectedRow(selected_);
    if (banner_) {
        std::optional<platform::Rect> row;
        // Without a highlight row the optional stays empty and the banner is hidden below, even if
        // a highlight exists. The frame is in the rows' content coordinates, which suit the banner
        // as their subview.
        for (const auto& r : model_->allRows())
            if (r.type == SidebarItemType::Highlight) row = rows_->frameOfRow(r);
        banner_->setHidden(!row || !banner_->highlight());
        if (row)
            banner_->setFrame({12, row->minY() + 6, bounds.width() - 24,
                               HighlightBannerView::kHeight});
    }
}

// Passing null takes the button away, and the next layout gives its space back to the title. The
// same button again changes nothing.
void SidebarViewController::setCloseButton(std::shared_ptr<platform::Button> button) {
    if (button == closeButton_) return;
    if (closeButton_) closeButton_->removeFromSuperview();
    closeButton_ = std::move(button);
    if (closeButton_) view()->addSubview(closeButton_);
    view()->setNeedsLayout();
}

// The rows view answers in its scrolled content's coordinates; the result is converted to this
// screen's view, so it changes as the list scrolls. Gives nullopt before the view is loaded or
// when the rows view has no frame for the row.
std::optional<platform::Rect> SidebarViewController::frameOfRow(const SidebarRow& row) const {
    if (!rows_) return std::nullopt;
    auto frame = rows_->frameOfRow(row);
    if (frame) frame = rows_->convertRectTo(*frame, const_cast<SidebarViewController*>(this)->view().get());
    return frame;
}

// Puts the row's middle at the middle of the visible part, as far as the content allows. With 400
// visible of 1000, a middle at 700 scrolls to 500, one at 100 would give -100 and stays at 0, and
// one at 950 would give 750 and stops at 600.
void SidebarViewController::scrollToRow(const SidebarRow& row) {
    if (!rows_) return;
    const auto frame = rows_->frameOfRow(row);
    if (!frame) return;
    const double top = frame->midY() - rows_->bounds().height() / 2;
    // Content shorter than the view would make this negative, and std::clamp needs its upper bound
    // not to be below the lower one.
    const double most = std::max(0.0, rows_->contentSize().height - rows_->bounds().height());
    rows_->setContentOffset({0, std::clamp(top, 0.0, most)}, false);
    view()->setNeedsLayout();
}

std::optional<SidebarRow> SidebarViewController::dropTargetRow() const {
    return rows_ ? rows_->dropTargetRow() : std::nullopt;
}

// Called once while the view loads and again at each language change. A change before the view is
// loaded is skipped, as the texts are read when it loads.
void SidebarViewController::readTexts() {
    if (!titleLabel_) return;
    titleLabel_->setText(localizedValue("Library"));
    editButton_->setTitle(localizedValue(model_->isEditing() ? "Done" : "Edit"), platform::ControlStateNormal);
    // Section and row titles are looked up as the rows are measured and drawn.
    if (rows_) {
        rows_->setSections(model_->sections());
        // Needed besides setSections, which draws nothing again for unchanged rows even though
        // their translated texts differ now.
        rows_->redrawRows();
    }
    // The edit button's width follows its new title, and the title label gets what remains.
    view()->setNeedsLayout();
}

// Switches the model, the rows and the button together. The test for an unchanged state keeps the
// enter and exit notifications in pairs. Entering returns early, so everything after that return
// belongs to leaving edit mode.
void SidebarViewController::setEditing(bool editing) {
    if (editing == model_->isEditing()) return;
    model_->setEditing(editing);
    if (rows_) rows_->setEditing(editing);
    if (editButton_) editButton_->setTitle(localizedValue(editing ? "Done" : "Edit"), platform::ControlStateNormal);
    if (editing) {
        postFolderNotification(kSidebarDidEnterEditModeNotification, std::nullopt, model_->sourceIdentifier());
        return;
    }
    FolderInfo::save();
    // The folder shown may just have been hidden: the first folder takes its place.
    if (!isCompact()) {
        const bool stillListed = selected_ && model_->indexOfRow(*selected_);
        if (!stillListed) {
            // Both are dropped because the row is no longer in the list. If no folder is left, the
            // selection stays empty and nothing is opened.
            previous_.reset();
            selected_.reset();
            const auto folders = model_->folders();
            if (!folders.empty()) {
                selected_ = model_->rowForFolder(folders.front());
                if (openFolder) openFolder(folders.front());
            }
            if (rows_) rows_->setSelectedRow(selected_);
        }
    }
    // Sent last, so listeners find the folder info saved and the replacement row already chosen.
    postFolderNotification(kSidebarDidExitEditModeNotification, std::nullopt, model_->sourceIdentifier());
}

// Marks the row and brings it into sight but does not open the folder; callers that want it opened
// call openFolder themselves. A folder without a row leaves the selection as it was.
void SidebarViewController::selectFolder(const Path& folder) {
    if (auto row = model_->rowForFolder(folder)) {
        selected_ = row;
        if (rows_) rows_->setSelectedRow(selected_);
        scrollToRow(*row);
    }
}

// Asks for both a guide row as the selection and a presented screen. A guide page handed to
// showPage counts only if something is presented from here as well.
bool SidebarViewController::showsPageOfSelectedRow() const {
    // A guide page chosen here covers the window until it is closed: the carousel coming
    // back under it (the window turned narrow and wide again) changes nothing shown.
    return selected_ && (selected_->title == "Learn Lumigra" || selected_->title == "Lumigra Tools") &&
           presentedViewController() != nullptr;
}

// With selected_ empty, the next row chosen has nothing to be compared with and gets the Default
// transition.
void SidebarViewController::clearSelection() {
    selected_.reset();
    previous_.reset();
    if (rows_) rows_->setSelectedRow(std::nullopt);
}

// Handles a tap in fixed steps: report it, divert folder taps while editing to the menu, close an
// open settings panel, work out the transition, act on the row, then settle the selection. The
// early returns leave selected_, previous_ and lastTransition_ untouched.
void SidebarViewController::chooseRow(const SidebarRow& row) {
    ServiceBridge::sendEventWithName("ce_sidebar_option_tapped", platform::Dictionary{{"cp_name", platform::Value(row.title)}});
    if (row.isFolder() && model_->isEditing()) return folderMenu(row);
    // The settings panel closes before any other row acts; "Settings" again only closes it.
    if (settingsPanel_ && presentedViewController() == settingsPanel_) {
        settingsPanel_.reset();
        // Closed without animation, as the row's own action may present another screen straight
        // after.
        dismissViewControllerAnimated(false);
        if (row.title == "Settings") return;
    }
    {
        const auto at = [&](const std::optional<SidebarRow>& r) {
            return r ? model_->indexOfRow(*r) : std::optional<std::size_t>();
        };
        // Must be worked out before selected_ changes. Going from the row at 3 to the one at 6
        // gives FromBottom; a selected row that is no longer listed has no index and gives
        // Default.
        lastTransition_ = SidebarTransition::between(isCompact(), selected_.has_value(), at(selected_), true, at(row));
    }
    previous_ = selected_;
    // Stays true for rows that only perform an action and becomes false where a screen takes over.
    // At the end a row with deselectsAfterChoice set leaves the old selection in place if this is
    // still true; otherwise the tapped row becomes the selection.
    bool giveBack = true;
    if (row.type == SidebarItemType::Highlight) {
        if (auto highlight = banner_ ? banner_->highlight() : nullptr) HighlightActions::open(*highlight, *this);
    } else if (row.title == "New folder") {
        createFolder();
    } else if (row.isFolder() && row.url) {
        // Folder rows are recognised by kind before the titles below are compared, so a user's
        // folder called "Community" still opens as a folder.
        if (openFolder) openFolder(*row.url);
        giveBack = false;
    } else if (row.title == "Recycle Bin" && row.url) {
        // An empty bin shows a message instead of opening, and giveBack stays true because no
        // screen has changed.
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
        // Remembered so that the next tap can close the panel. This relies on the hook having
        // presented it by the time it returns.
        if (!isCompact()) settingsPanel_ = presentedViewController();
    } else if (row.title == "Learn Lumigra" || row.title == "Lumigra Tools") {
        auto page = AuxiliaryItemsViewController::auxiliaryPageWithIdentifier(
            row.title == "Learn Lumigra" ? "tutorials" : "tools");
        // A host that set showPage places the page itself; without one the page is presented full
        // screen, and without animation when the same row was chosen again.
        if (page && showPage) showPage(page);
        else if (page) {
            page->modalPresentationStyle = platform::ModalPresentationStyle::FullScreen;
            presentViewController(page, lastTransition_ != SidebarTransitionAnimation::None);
        }
        giveBack = false;
    } else if (SidebarLinks::addressForTitle(row.title, Config::isIPhone()) && row.title != "Online Help") {
        // "Online Help" is kept out of this branch even if it has an address, since it opens
        // through its own hook below.
        SidebarLinks::open(row.title, Config::isIPhone());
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

// Asks for a title, then makes the folder in stages: the alert's OK runs created, operations_
// makes the folder, the presenter takes in the change, and only then is the new row selected and
// opened. Each stage locks the controller again, as it may have gone in between.
void SidebarViewController::createFolder() {
    std::weak_ptr<SidebarViewController> weak = self<SidebarViewController>();
    const auto created = [weak](const std::string& text) {
        auto self = weak.lock();
        if (!self) return;
        ServiceBridge::sendEventWithName("ce_new_folder_tapped");
        const auto plan = FolderOperations::planRename(Path("/"), text, 0);
        // Falls back to the default name when planRename leaves no title from what was typed.
        const std::string title = plan.title.empty() ? std::string(kDefaultFolderName) : plan.title;
        // A title already in use gets its next number, as a new file's name would.
        const auto folder = LibraryLayout::nextAvailableURL(LibraryLayout::urlWithFolderName(title));
        if (!folder) return FolderOperationDialogs::presentError(*self, libraryError(LibraryErrorCode::FolderExists));
        // The folder is copied into the closure, because the local optional is gone by the time
        // the operation finishes.
        self->operations_->createFolder(*folder, [weak, folder = *folder](platform::ErrorPtr error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) return FolderOperationDialogs::presentError(*self, error);
            self->model_->presenter()->itemsDidChange(folder, std::nullopt);
            // Waits until the reported change is taken in: selectFolder can only mark a folder the
            // model already has a row for.
            self->model_->presenter()->afterPendingChanges([weak, folder] {
                // Views may only be touched on the main queue, so selecting and opening are sent
                // there whichever queue runs this block.
                platform::DispatchQueue::main()->async([weak, folder] {
                    auto self = weak.lock();
                    if (!self) return;
                    self->selectFolder(folder);
                    if (self->openFolder) self->openFolder(folder);
                });
            });
        });
    };
    // Empty at first: left empty, the folder gets the app's default name.
    auto alert = platform::AlertController::alertControllerWithTitle(localizedValue("Title"),
                                                                     localizedValue("Enter folder's title"));
    alert->addTextFieldWithConfigurationHandler(
        [](platform::TextField& field) { field.placeholder = localizedValue(kDefaultFolderName); });
    // The alert owns its actions and they own their handlers, so a strong reference here would
    // keep the alert alive in a circle.
    std::weak_ptr<platform::AlertController> weakAlert = alert;
    auto ok = platform::AlertAction::actionWithTitle(
        localizedValue("OK"), platform::AlertActionStyle::Default, [weakAlert, created](platform::AlertAction&) {
            auto shown = weakAlert.lock();
            if (shown && !shown->textFields().empty()) created(shown->textFields()[0]->text());
        });
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("Cancel"), platform::AlertActionStyle::Cancel, {}));
    alert->addAction(ok);
    alert->setPreferredAction(ok);
    presentViewController(alert, true);
}

// Shown by chooseRow for a tap on a folder row while editing. The actions work on a copy of the
// path, since the row passed in need not outlive this call.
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
                    // Only a taken name is reported here; other results end without a message from
                    // this screen.
                    if (self && result == FolderRenameResult::NameTaken)
                        FolderOperationDialogs::presentError(*self, libraryError(LibraryErrorCode::FolderExists));
                });
        }));
    sheet->addAction(platform::AlertAction::actionWithTitle(
        localizedValue("Settings"), platform::AlertActionStyle::Default, [weak, folder](platform::AlertAction&) {
            auto self = weak.lock();
            if (self && self->openFolderSettings) self->openFolderSettings(folder);
        }));
    sheet->addAction(platform::AlertAction::actionWithTitle(
        localizedValue(row.hidden ? "Show" : "Hide"), platform::AlertActionStyle::Default,
        [weak, folder, hidden = row.hidden](platform::AlertAction&) {
            // Uses the state captured with the sheet, so the action does what its label said: a
            // row shown as visible offers "Hide" and sets hidden to true.
            if (auto self = weak.lock()) self->model_->setFolderHidden(folder, !hidden);
        }));
    sheet->addAction(platform::AlertAction::actionWithTitle(
        localizedValue("Delete"), platform::AlertActionStyle::Destructive, [weak, folder](platform::AlertAction&) {
            // Deletes nothing yet; it only puts up the question in confirmDelete.
            if (auto self = weak.lock()) self->confirmDelete(folder);
        }));
    sheet->addAction(platform::AlertAction::actionWithTitle(localizedValue("Cancel"), platform::AlertActionStyle::Cancel, {}));
    presentViewController(sheet, true);
}

// Second step of the menu's "Delete": removeFolder is reached only from the destructive button,
// while Cancel has an empty handler and leaves the folder alone.
void SidebarViewController::confirmDelete(const Path& folder) {
    std::weak_ptr<SidebarViewController> weak = self<SidebarViewController>();
    // A folder and its drawings go at once otherwise: the user says so first.
    auto alert = platform::AlertController::alertControllerWithTitle(
        localizedValue("Delete"), localizedValue("Delete this folder? Its drawings go to the Recycle Bin."),
        platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::actionWithTitle(localizedValue("Cancel"), platform::AlertActionStyle::Cancel, {}));
    alert->addAction(platform::AlertAction::actionWithTitle(
        localizedValue("Delete"), platform::AlertActionStyle::Destructive, [weak, folder](platform::AlertAction&) {
            auto self = weak.lock();
            if (!self) return;
            FolderOperationDialogs::removeFolder(*self, *self->operations_, folder,
                                                 FolderOperationAllowHide | FolderOperationAllowDelete,
                                                 [weak](FolderRemovalResult result) {
                                                     auto self = weak.lock();
                                                     if (!self) return;
                                                     // Kept, Failed and KeptWithFiles each get their own
                                                     // message. Other results show nothing here.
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
    presentViewController(alert, true);
}

}  // namespace lumigra::library
