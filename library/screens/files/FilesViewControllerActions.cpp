// The files screen's actions: opening and making drawings, and what is done to drawings
// on disk (FilesActions.h), each after the downloads it needs.

#include "library/screens/files/FilesViewController.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "canvas/screen/ShareSheetPresentation.h"
#include "canvas/layerspanel/PaperPanels.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/screens/cloudsettings/CloudSettingsViewController.h"
#include "library/screens/files/FileCell.h"
#include "library/screens/files/FilesBatchProgress.h"
#include "library/screens/files/FilesActions.h"
#include "library/screens/files/FilesImport.h"
#include "library/screens/files/FilesSharing.h"
#include "library/screens/files/FilesSortPanel.h"
#include "app/services/ServiceBridge.h"
#include "app/sound/AudioManager.h"
#include "platform/view/menus/MenuViewController.h"
#include "ui/screens/ViewControllerUtils.h"
#include "library/screens/files/ThumbnailCache.h"
#include "platform/foundation/AppPaths.h"
#include "platform/pasteboard/Pasteboard.h"
#include "ui/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/share/ActivityViewController.h"
#include "platform/view/text/TextField.h"
#include "platform/view/share/DocumentPickerViewController.h"
#include "ui/foundation/Errors.h"
#include "ui/optionpanel/OptionPanelViewController.h"

namespace lumigra::library {

using platform::AlertAction;
using platform::AlertActionStyle;
using platform::AlertController;

namespace {
// What a batch left undone, whole sentences for each kind of batch so each language can
// write its own grammar around the counts.
std::string leftoverText(const std::string& done, std::size_t left, std::size_t total, const std::string& reason) {
    // `done` is the plain English key performDelete and moveFiles pass in, never a translated
    // word, because it picks the sentence here. Changing either literal there without changing it
    // here would drop a deletion into the "moved" sentences at the end.
    const std::string n = std::to_string(left), of = std::to_string(total);
    if (done == "deleted")
        return left == 1 ? localizedFormat("1 drawing of %1$@ could not be deleted: %2$@. It is still in the folder.", {of, reason})
                         : localizedFormat("%1$@ drawings of %2$@ could not be deleted: %3$@. They are still in the folder.",
                                           {n, of, reason});
    if (done == "moved to the trash")
        return left == 1 ? localizedFormat("1 drawing of %1$@ could not be moved to the trash: %2$@. It is still in the folder.",
                                           {of, reason})
                         : localizedFormat(
                               "%1$@ drawings of %2$@ could not be moved to the trash: %3$@. They are still in the folder.",
                               {n, of, reason});
    // Everything that is not a deletion lands here. The singular sentence writes its "1" itself
    // and takes only the total and the reason, the plural one also takes the count: 3 left of 10
    // fills in "3", "10" and the reason, 1 left of 10 only "10" and the reason.
    return left == 1 ? localizedFormat("1 drawing of %1$@ could not be moved: %2$@. It is still in the folder.", {of, reason})
                     : localizedFormat("%1$@ drawings of %2$@ could not be moved: %3$@. They are still in the folder.",
                                       {n, of, reason});
}
Path importStartFolder() {
    // Without HOME in the environment the dialog starts in the temporary folder rather than on an
    // empty path.
    const char* home = std::getenv("HOME");
    return home ? Path(home) : std::filesystem::temp_directory_path();
}
}  // namespace

platform::Hook<void(FilesViewController&, const std::vector<Path>&, FilesViewController::FolderCompletion)>&
FilesViewController::chooseFolderHook() {
    // The default behind the hook is a sheet with one action per folder. Each action answers
    // through the completion, and moveFiles treats an answer without a folder as a cancelled move.
    static platform::Hook<void(FilesViewController&, const std::vector<Path>&, FolderCompletion)> hook{
        [](FilesViewController& screen, const std::vector<Path>& files, FolderCompletion completion) {
            auto sheet = AlertController::alertControllerWithTitle(
                files.size() == 1 ? localizedValue("Move 1 drawing to…")
                                  : localizedFormat("Move %@ drawings to…", {std::to_string(files.size())}),
                std::nullopt, platform::AlertControllerStyle::ActionSheet);
            // The folder on screen is left out, since moving drawings to where they already are
            // would do nothing. With no other user folder the sheet holds Cancel alone.
            for (const auto& folder : LibraryLayout::userFoldersExcluding(screen.folderURL())) {
                // A folder whose title comes out empty is listed under its name on disk, so that
                // no row is blank.
                const std::string title = folderTitle(folder).empty() ? folder.filename().string() : folderTitle(folder);
                auto action = AlertAction::actionWithTitle(title, AlertActionStyle::Default,
                                                           [completion, folder](AlertAction&) { completion(folder); });
                sheet->addAction(action);
                // Return picks the first folder.
                if (!sheet->preferredAction()) sheet->setPreferredAction(action);
            }
            // Cancel has to answer too, with nullopt: whoever plugs into the completion can count
            // on hearing how the sheet ended.
            sheet->addAction(AlertAction::actionWithTitle(localizedValue("Cancel"), AlertActionStyle::Cancel,
                                                          [completion](AlertAction&) { completion(std::nullopt); }));
            screen.presentViewController(sheet, true);
        }};
    return hook;
}

platform::Hook<void(FilesViewController&, const std::vector<Path>&)>& FilesViewController::shareHook() {
    // Built on the first call and kept for the life of the program, so a replacement plugged in
    // here serves every files screen. shareFiles goes through this hook and reaches presentSharing
    // only by its default.
    static platform::Hook<void(FilesViewController&, const std::vector<Path>&)> hook{
        [](FilesViewController& screen, const std::vector<Path>& files) { screen.presentSharing(files); }};
    return hook;
}

void FilesViewController::presentSharing(const std::vector<Path>& files) {
    // Both ways of sharing need the title bar's buttons as anchors, and those are looked up only
    // once the view is loaded.
    if (files.empty() || !isViewLoaded()) return;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    // One drawing: the Export menu, from the Share button when it is there to point at (the
    // action button while drawings are chosen for sharing).
    auto button = std::static_pointer_cast<platform::Button>(titleBar_->shareButton);
    // The action button stands in only while the plain Share button is hidden and the selection
    // mode is the one for sharing; in another mode it confirms something else, and a menu hanging
    // from it would mislead.
    if (button->isHidden() && !titleBar_->actionButton->isHidden() && selectKind() == SelectKind::Share)
        button = titleBar_->actionButton;
    // The menu needs a button that is in a window and visible. Failing that, even a single drawing
    // goes on to the share sheet below.
    if (files.size() == 1 && button->window() && !button->isHidden()) {
        auto menu = FilesSharing::exportMenu(
            files,
            [weak] {
                // This callback ends the choosing, which shareFiles left standing for a single
                // drawing by answering false. The screen is held weakly because the menu can
                // outlive it.
                if (auto screen = weak.lock()) {
                    screen->cancelSelectMode();
                    screen->reloadGrid();
                }
            },
            [weak]() -> std::shared_ptr<platform::ViewController> { return weak.lock(); });
        // shownMenu_ is a weak pointer, so it reads as empty once the menu is gone and needs no
        // clearing here.
        shownMenu_ = platform::MenuViewController::presentFromView(menu, button, button->bounds());
        return;
    }
    auto sheet = FilesSharing::shareSheet(files);
    // The bird animation plays only for a share that completed; a sheet that was cancelled or
    // failed closes without it.
    sheet->completionWithItemsHandler = [weak](const std::string&, bool completed, platform::ErrorPtr) {
        if (auto screen = weak.lock(); screen && completed) ViewControllerUtils::presentBirdAnimation(*screen);
    };
    // Several drawings: the sheet, a panel as tall as its rows hanging under the button
    // that asked for it (over the whole window its first rows ran off the top).
    // Under whichever of the bar's share buttons is on screen: the choosing mode's ends
    // as the sheet comes up, giving the place back to the plain one.
    shareSheetPresentation_ = ShareSheetPresentation::make([weak]() -> std::shared_ptr<platform::View> {
        // The button is looked up each time the anchor is asked for instead of being captured now,
        // because which of the two is visible changes when the choosing mode ends.
        auto screen = weak.lock();
        if (!screen) return nullptr;
        const auto& share = screen->titleBar_->shareButton;
        if (share && share->window() && !share->isHidden()) return share;
        return screen->titleBar_->actionButton;
    });
    sheet->modalPresentationStyle = platform::ModalPresentationStyle::Custom;
    // The member keeps the presentation object alive while the sheet is up. The next sheet
    // replaces it.
    sheet->transitioningDelegate = shareSheetPresentation_;
    presentViewController(sheet, true);
}

void FilesViewController::setBusy(bool busy) {
    // A plain flag, not a count: one setBusy(false) unlocks the screen however many callers locked
    // it. Opening, creating and batches therefore each check it or hold it for their whole run. It
    // also works before the view is loaded, when only the flag changes.
    busy_ = busy;
    if (isViewLoaded()) view()->setUserInteractionEnabled(!busy);
}

void FilesViewController::present(const std::string& title, const std::string& message) {
    // The problem is recorded and logged before the checks below, so it is kept even when no alert
    // can be shown.
    lastProblem_ = message;
    platform::logWarning(title + ": " + message);
    // An alert needs a view in a window and nothing else presented on this screen; otherwise the
    // message stays in the log and in lastProblem_ only.
    if (!isViewLoaded() || !view()->window() || presentedViewController()) return;
    // Callers speak in English keys or in texts already filled in the user's language.
    auto alert = AlertController::alertControllerWithTitle(localizedValue(title), localizedValue(message));
    alert->addAction(AlertAction::actionWithTitle(localizedValue("OK"), AlertActionStyle::Cancel, {}));
    presentViewController(alert, true);
}

// Runs `action` once, with the files that are on disk when the downloads end, or not at all when
// none is. Asked for three drawings of which one fails and one vanishes, it reports the failure
// and passes on the third alone. A caller must not count on `action` running, nor on getting as
// many files as it asked for.
void FilesViewController::withDownloaded(const std::vector<Path>& files, std::function<void(std::vector<Path>)> action) {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    // A shared slot for the waiting alert: the second callback fills it if the downloads take
    // time, the first empties the screen of it when they end. It stays null when there was nothing
    // to wait for.
    auto alert = std::make_shared<std::shared_ptr<AlertController>>();
    downloads_.download(
        files,
        [weak, action, alert](const FilesDownloads::Outcome& outcome) {
            auto screen = weak.lock();
            if (!screen) return;
            // The waiting alert is sent away before any failure is presented or the action runs,
            // since both may want to present something of their own.
            if (*alert) (*alert)->dismissViewControllerAnimated(true);
            if (!outcome.failed.empty()) screen->present("Downloading your files", FilesDownloads::failureMessage(outcome));
            // Those that disappeared meanwhile are left out.
            std::vector<Path> present;
            for (const auto& file : outcome.ready)
                if (itemExists(file)) present.push_back(file);
            if (!present.empty()) action(present);
        },
        [weak, alert](bool waiting) {
            // Only a wait that begins matters here; its end is handled with the outcome above.
            auto screen = weak.lock();
            if (!screen || !waiting) return;
            *alert = AlertController::alertControllerWithTitle(localizedValue("Downloading your files"), std::nullopt);
            (*alert)->addAction(AlertAction::actionWithTitle(localizedValue("Cancel"), AlertActionStyle::Cancel, [weak](AlertAction&) {
                // downloads_ is shared by all the screen's actions, so Cancel reaches every
                // download it has under way and not just the ones this alert was shown for.
                if (auto s = weak.lock()) s->downloads_.cancelAll();
            }));
            screen->presentViewController(*alert, true);
        });
}

// --- opening and making drawings ---

namespace {
// The animation the drawing's canvas asks of the stack it is pushed on.
void askCanvasForTransition(const Document& document, std::uint32_t animation) {
    // The host may be missing or may not take transition requests; the cast then gives null and
    // the stack keeps its own choice of animation.
    if (auto canvas = std::dynamic_pointer_cast<TransitionRequest>(document.engineHost()))
        canvas->wantedTransitionAnimation = animation;
}
}  // namespace

void FilesViewController::openFile(const Path& file) {
    if (busy_) return;
    // The screen stays locked from the tap until the document is open or has failed, across two
    // asynchronous steps. Each path out of them must call setBusy(false), or the grid would never
    // take another tap.
    setBusy(true);
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    downloads_.download({file}, [weak](const FilesDownloads::Outcome& outcome) {
        // The screen may have been closed while the file was downloading, so each callback locks
        // the weak pointer afresh and gives up quietly when it is gone.
        auto screen = weak.lock();
        if (!screen) return;
        if (outcome.ready.empty()) {
            screen->setBusy(false);
            screen->present("Cannot Open", FilesDownloads::failureMessage(outcome));
            return;
        }
        // Only one file was asked for, so the first ready one is it. The path the download answers
        // with is opened, not the one tapped.
        const Path url = outcome.ready.front();
        Document::openDocumentWithContentsOfURL(url, true, [weak, url](std::shared_ptr<Document> document, bool,
                                                                       platform::ErrorPtr error) {
            auto screen = weak.lock();
            if (!screen) return;
            screen->setBusy(false);
            // The missing document decides that opening failed, not the error: the message gives a
            // reason when there is one and does without it when there is none.
            if (!document) {
                screen->present("Cannot Open",
                                error ? localizedFormat("%1$@ could not be opened: %2$@",
                                                        {url.filename().string(), errors::localizedReason(*error)})
                                      : localizedFormat("%@ could not be opened.", {url.filename().string()}));
                return;
            }
            // An existing drawing grows out of its tile (the pair of screens decides).
            askCanvasForTransition(*document, TransitionRequest::kByScreens);
            // The animation must be asked for before this call, because the default presenter
            // pushes the canvas here and the push is what reads the wish.
            screen->navigateToCanvas(document);
        });
    });
}

void FilesViewController::navigateToSettings() {
    // Paper can be chosen only where new drawings can be made, so a folder that does not offer
    // them ignores the call.
    if (busy_ || !hasOption(currentOptions_, FilesOptionNewDrawing)) return;
    retireHelpBubble(*this, "files.edit-paper-settings");
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    if (compact_) {
        // A narrow window chooses the paper of new drawings in the paper panel: it keeps
        // the choice for the next new drawing and makes none itself. The colour editor it
        // opens comes back to the panel when it closes.
        if (presentedViewController()) return;
        // Used twice: it puts up the panel itself just below, and the panel is given it to put up
        // further screens. It ignores null and a screen that is gone.
        auto present = [weak](const std::shared_ptr<platform::ViewController>& controller) {
            auto screen = weak.lock();
            if (!screen || !controller) return;
            screen->presentViewController(controller, true);
        };
        present(PaperPanels::paperPanel(nullptr, nullptr, present));
        return;
    }
    // On a wide window choosing the paper also makes the drawing. A cancelled choice comes back as
    // nullopt and makes nothing.
    paperSettingsHook()(*this, [weak](std::optional<PaperSettings> paper) {
        auto screen = weak.lock();
        if (screen && paper) screen->createDrawing(paper);
    });
}

void FilesViewController::createDrawing(std::optional<PaperSettings> paper) {
    if (busy_) return;
    setBusy(true);
    // The path is settled once, before the asynchronous work starts, and in the folder shown at
    // this moment.
    const Path url = urlByIncrementingVersion(folderURL_ / defaultFileName());
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    // One completion serves both ways of creating below. It unlocks the screen first, so a failure
    // leaves it usable.
    auto done = [weak, url](std::shared_ptr<Document> document, platform::ErrorPtr error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->setBusy(false);
        if (!document) {
            const std::string folder = folderTitle(screen->folderURL_);
            screen->present("Cannot Create",
                            error ? localizedFormat("A new drawing could not be made in %1$@: %2$@",
                                                    {folder, error->localizedDescription()})
                                  : localizedFormat("A new drawing could not be made in %@.", {folder}));
            return;
        }
        // A new drawing on a narrow window slides up over the files; on a wide one it
        // grows out of the new-drawing tile like any other.
        askCanvasForTransition(*document, screen->compact_ ? TransitionRequest::kSlideUp : TransitionRequest::kByScreens);
        screen->navigateToCanvas(document);
    };
    // A paper that was chosen is passed on explicitly; without one the shorter overload is used
    // and picks the paper itself.
    if (paper) Document::createDocumentAtURL(url, defaultFileType(), *paper, true, done);
    else Document::createDocumentAtURL(url, defaultFileType(), true, done);
}

// --- actions on drawings ---

bool FilesViewController::deleteFiles(const std::vector<Path>& files, bool confirm) {
    // Answers whether the deletion was taken on, not whether it happened: true comes back before
    // the downloads, the question and the work itself. An empty list or a folder that does not
    // allow deleting answers false, and the selection then stays.
    if (files.empty()) return false;
    // What the folder offers now decides: read once, here, and handed to the work.
    const FilesOptions options = optionSet_.defaults | optionSet_.dragging;
    if (!canDelete(options)) return false;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    withDownloaded(files, [weak, options, confirm](std::vector<Path> ready) {
        auto screen = weak.lock();
        if (!screen) return;
        // Callers that have already settled the matter pass confirm = false and go straight to the
        // work.
        if (!confirm) {
            screen->performDelete(ready, options);
            return;
        }
        // The question counts the drawings that are ready, not those asked for: two chosen with
        // one failed download ask about "this drawing". The warning that it cannot be undone
        // appears only when the folder deletes for good.
        auto alert = AlertController::alertControllerWithTitle(
            localizedValue(ready.size() == 1 ? "Delete this drawing?" : "Delete these drawings?"),
            hasOption(options, FilesOptionDeletePermanently) ? std::optional<std::string>(localizedValue("This cannot be undone."))
                                                             : std::nullopt);
        // The handler keeps its own copies of the list and the options, so what is deleted is
        // exactly what the question was about, even if the folder's options change while the alert
        // is up.
        auto remove = AlertAction::actionWithTitle(localizedValue("Delete"), AlertActionStyle::Destructive, [weak, ready, options](AlertAction&) {
            if (auto s = weak.lock()) s->performDelete(ready, options);
        });
        alert->addAction(remove);
        alert->addAction(AlertAction::actionWithTitle(localizedValue("Cancel"), AlertActionStyle::Cancel, {}));
        // Delete is the preferred action, so Return confirms it as it picks the first folder in
        // the move sheet.
        alert->setPreferredAction(remove);
        screen->presentViewController(alert, true);
    });
    return true;
}

void FilesViewController::performDelete(std::vector<Path> files, FilesOptions options) {
    // Ends the choosing first, which clears the selection; `files` is a copy and so keeps its
    // drawings.
    cancelSelectMode();
    AudioManager::sharedManager().playSoundNamed("Paper.trash.s");
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    // One flag picks the progress title, the alert title and the key for leftoverText, so all
    // three speak of the same kind of deletion.
    const bool forGood = hasOption(options, FilesOptionDeletePermanently);
    auto batch = startBatch(forGood ? "Deleting…" : "Moving to the Trash…");
    FilesActions::deleteFiles(
        files, options, presenter_,
        [weak, batch, forGood](const BatchReport& report) {
            // The report is handed over through finish, so the screen is unlocked and the result
            // told only when the progress display has wound up. The lambdas hold the batch itself
            // strongly, which keeps it alive until then, and the screen weakly.
            batch->finish([weak, batch, report, forGood] {
                auto screen = weak.lock();
                if (!screen) return;
                // The batch ends before its report, so the screen is free again by the time an
                // alert comes up.
                screen->endBatch(batch);
                screen->reportBatch(report, forGood ? "Not Deleted" : "Not Moved to the Trash",
                                    forGood ? "deleted" : "moved to the trash");
            });
        },
        batch->progress());
}

std::shared_ptr<FilesBatchProgress> FilesViewController::startBatch(const std::string& title) {
    // There is one slot for a running batch. The title is shown by the progress box, and the
    // caller must pass the same object to endBatch.
    runningBatch_ = FilesBatchProgress::make(*this, title);
    // From its first slice, not only once its box shows: a key or a tap in the half
    // second before would act on drawings the batch is busy with.
    setBusy(true);
    return runningBatch_;
}

void FilesViewController::endBatch(const std::shared_ptr<FilesBatchProgress>& batch) {
    // A batch that is no longer the current one must not unlock the screen under the one that
    // replaced it.
    if (runningBatch_ != batch) return;
    runningBatch_.reset();
    setBusy(false);
}

void FilesViewController::reportBatch(const BatchReport& report, const std::string& title, const std::string& done) {
    // A batch that did everything is silent; only leftovers are told.
    if (report.complete()) return;
    // The grid shows what is really there again, whatever it was told along the way.
    if (presenter_) presenter_->itemsDidChange(std::nullopt, std::nullopt);
    const std::size_t left = report.left.size();
    // The reason is translated first and then set into the sentence, so present receives a
    // finished text.
    present(title, leftoverText(done, left, report.total, localizedValue(report.reason)));
}

bool FilesViewController::moveFiles(const std::vector<Path>& files) {
    // The check reads what the folder allows by default and while dragging together, not the
    // options now shown in the bar, which is also how deleteFiles decides.
    if (files.empty() || !hasOption(optionSet_.defaults | optionSet_.dragging, FilesOptionMove)) return false;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    withDownloaded(files, [weak](std::vector<Path> ready) {
        auto screen = weak.lock();
        if (!screen) return;
        // The completion carries its own copy of the ready drawings, since the answer comes after
        // this callback has returned. A folder chosen leads to the two-argument moveFiles below;
        // nullopt leaves everything as it was.
        chooseFolderHook()(*screen, ready, [weak, ready](std::optional<Path> folder) {
            auto s = weak.lock();
            if (s && folder) s->moveFiles(ready, *folder);
        });
    });
    return true;
}

void FilesViewController::moveFiles(std::vector<Path> files, const Path& folder) {
    cancelSelectMode();
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    // The same sequence as performDelete: start the batch, which locks the screen, do the work,
    // let finish wind up, then end the batch and report. The key "moved" selects the last
    // sentences of leftoverText.
    auto batch = startBatch("Moving…");
    FilesActions::moveFiles(
        files, folder, presenter_,
        [weak, batch](const BatchReport& report) {
            batch->finish([weak, batch, report] {
                auto screen = weak.lock();
                if (!screen) return;
                screen->endBatch(batch);
                screen->reportBatch(report, "Not Moved", "moved");
            });
        },
        batch->progress());
}

bool FilesViewController::shareFiles(const std::vector<Path>& files) {
    if (files.empty()) return false;
    // Several go to the share sheet, which takes over; one drawing's Export menu ends the
    // choice itself, once an export is picked. Answered before the wait: `files` may be
    // the choice of a state that the sharing ends.
    const bool several = files.size() > 1;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    withDownloaded(files, [weak](std::vector<Path> ready) {
        // The hook gets the drawings that arrived, so presentSharing chooses between menu and
        // sheet by their number, while the answer below goes by the number asked for.
        if (auto screen = weak.lock()) shareHook()(*screen, ready);
    });
    return several;
}

void FilesViewController::duplicateFile(const Path& file) {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    withDownloaded({file}, [weak](std::vector<Path> ready) {
        auto screen = weak.lock();
        if (!screen || ready.empty()) return;
        AudioManager::sharedManager().playSoundNamed("xerox02ok");
        const Path copy = FilesActions::duplicateFile(ready.front(), screen->presenter_);
        // Noted only when a copy was really made. The pair is the copy and then its source, which
        // is where the new tile grows from.
        if (!copy.empty()) screen->growingCopy_ = {copy, ready.front()};
        // The copy shows the source's picture until its own is read.
        setThumbnailSize(copy, thumbnailSize(ready.front()));
    });
}

void FilesViewController::presentSortingPanel() {
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    presentViewController(FilesSortPanel::make(sortKey_, [weak](const std::string& key) {
        auto screen = weak.lock();
        // Picking the order already in force does nothing, which spares a new sort and a rewrite
        // of the folder's remembered key.
        if (screen && key != screen->sortKey_) screen->setSortKey(key);
    }), true);
}

bool FilesViewController::canSetSharing() const {
    // Three conditions must hold: sharing is available at all, the folder lies directly in the
    // documents directory and not deeper, and its title, once split from the rest of the folder
    // name, is not a reserved one.
    return CloudSettingsViewController::isFolderSharingAvailable() &&
           isEqualToURL(folderURL_.parent_path(), LibraryLayout::documentsDirectory()) &&
           !isReservedTitle(splitFolderName(folderURL_.filename().string()).title);
}

void FilesViewController::presentSharingPanel() {
    if (canSetSharing()) CloudSettingsViewController::presentPanelForFolder(*this, folderURL_, presenter_);
}

void FilesViewController::startDownloading(const Path& file) {
    // A file that is not a cloud item needs no download. Nothing waits for this one, so no
    // completion is given; the action that follows makes its own request.
    if (isUbiquitous(file)) downloads_.download({file}, {});
}

void FilesViewController::rotateFile(const Path& file, double radians) {
    // An angle that comes to no effective turn stops here, before a download is started for
    // nothing.
    if (FilesActions::effectiveRotation(radians) == 0) return;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    withDownloaded({file}, [weak, radians](std::vector<Path> ready) {
        if (ready.empty()) return;
        // The turn is carried out even if the screen has closed meanwhile; only the message about
        // a failure needs the screen.
        if (!FilesActions::rotateFile(ready.front(), radians))
            if (auto screen = weak.lock()) screen->present("Rotate", "This drawing cannot be turned without opening it.");
    });
}

void FilesViewController::renameFile(const Path& file) {
    auto alert = AlertController::alertControllerWithTitle(localizedValue("Rename Drawing"), std::nullopt);
    // The field starts with the name without its extension, so "Boat.png" is offered as "Boat".
    const std::string stem = syncURL(file).stem().string();
    alert->addTextFieldWithConfigurationHandler([stem](platform::TextField& field) { field.setText(stem); });
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    // The alert owns the action and the action owns this handler, so a strong pointer back to the
    // alert would keep all three alive for ever.
    std::weak_ptr<AlertController> weakAlert = alert;
    auto rename = AlertAction::actionWithTitle(localizedValue("Rename"), AlertActionStyle::Default, [weak, weakAlert, file](AlertAction&) {
        auto screen = weak.lock();
        auto shown = weakAlert.lock();
        if (!screen || !shown || shown->textFields().empty()) return;
        const std::string title = shown->textFields().front()->text();
        // The name is judged only when the rename is tried; a refusal leaves the drawing as it was
        // and quotes the rejected title.
        if (!FilesActions::renameFile(file, title, screen->presenter_))
            screen->present("Rename Drawing",
                            localizedFormat("\"%@\" cannot be used: the name is empty or taken.", {title}));
    });
    alert->addAction(AlertAction::actionWithTitle(localizedValue("Cancel"), AlertActionStyle::Cancel, {}));
    alert->addAction(rename);
    alert->setPreferredAction(rename);
    presentViewController(alert, true);
}

void FilesViewController::importFiles(const std::vector<Path>& files) {
    // A folder that can take new drawings also takes imports, for example by drop, even when it
    // does not offer an Import button of its own.
    if (!hasOption(optionSet_.defaults, FilesOptionImport) && !hasOption(optionSet_.defaults, FilesOptionNewDrawing)) return;
    // One at a time: each import's drawing must be on disk before the next picks its names.
    struct Queue {
        std::vector<Path> files;
        std::size_t next = 0;
        std::function<void()> step;
    };
    // The queue owns `step` and `step` owns the queue. That circle is deliberate: it keeps the
    // queue alive between the asynchronous imports, and clearing `step` at the end breaks it.
    auto queue = std::make_shared<Queue>();
    queue->files = files;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    // Taken once at the start, so a run of imports ends up in one folder even if the screen turns
    // to another meanwhile.
    const Path folder = folderURL_;
    queue->step = [queue, weak, folder] {
        if (queue->next >= queue->files.size()) {
            queue->step = nullptr;  // lets the queue go
            return;
        }
        // The index moves on before the import begins, so the completion's call to step finds the
        // following file. With three files it runs 0, 1, 2, and the fourth call sees 3 and ends
        // the queue.
        const Path file = queue->files[queue->next++];
        // A file that fails is reported and the next one still follows, so one bad picture does
        // not stop the rest. The imports also go on when the screen is gone.
        FilesImport::importFile(file, folder, [queue, weak, file](const Path&, platform::ErrorPtr error) {
            if (error)
                if (auto screen = weak.lock())
                    screen->present("Import", file.filename().string() + ": " + errors::localizedReason(*error));
            if (queue->step) queue->step();
        });
    };
    // Starts the chain; with an empty list this first call ends it at once.
    queue->step();
}

std::shared_ptr<platform::Menu> FilesViewController::importMenu() {
    auto menu = std::make_shared<platform::Menu>();
    menu->title = localizedValue("Import");
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    platform::MenuAction files;
    files.title = localizedValue("Files\u2026");
    // Each source is counted once it has done its work, as the canvas's import menu does.
    files.handler = [weak] {
        if (auto screen = weak.lock()) {
            screen->presentImportPicker();
            ServiceBridge::sendEventWithName("ce_import_in_document",
                                             platform::Dictionary{{"cp_import_type", platform::Value("file")}});
        }
    };
    menu->children.push_back(files);
    // This desktop has no camera roll to offer; the clipboard's picture, when it holds one.
    if (platform::Pasteboard::generalPasteboard().hasImages()) {
        platform::MenuAction paste;
        paste.title = localizedValue("Paste");
        paste.handler = [weak] {
            if (auto screen = weak.lock()) {
                screen->importPastedPicture();
                ServiceBridge::sendEventWithName("ce_import_in_document",
                                                 platform::Dictionary{{"cp_import_type", platform::Value("pasteboard")}});
            }
        };
        menu->children.push_back(paste);
    }
    return menu;
}

std::shared_ptr<platform::Menu> FilesViewController::screenMenu() {
    auto menu = std::make_shared<platform::Menu>();
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    // The order the drawings stand in, the one in force checked. Choosing the checked one
    // again sorts nothing anew.
    auto sortBy = std::make_shared<platform::Menu>();
    sortBy->title = localizedValue("Sort by");
    // Any key other than the creation one counts as modification, so exactly one of the two rows
    // is checked.
    const bool byCreation = sortKey_ == FilesSortPanel::kCreationDate;
    for (const auto& [title, key] : {std::pair<const char*, const char*>{"Creation date", FilesSortPanel::kCreationDate},
                                     {"Modification date", FilesSortPanel::kModificationDate}}) {
        platform::MenuAction order;
        order.title = localizedValue(title);
        // A row is checked when "this row is creation" agrees with "creation is in force". Sorted
        // by modification, byCreation is false: the creation row compares true with false and is
        // off, the modification row compares false with false and is on.
        order.state = (key == std::string(FilesSortPanel::kCreationDate)) == byCreation ? platform::MenuAction::State::On
                                                                                     : platform::MenuAction::State::Off;
        order.handler = [weak, key = std::string(key)] {
            auto screen = weak.lock();
            if (screen && key != screen->sortKey_) screen->setSortKey(key);
        };
        sortBy->children.push_back(order);
    }
    platform::MenuAction sort;
    sort.title = sortBy->title;
    sort.submenu = sortBy;
    menu->children.push_back(sort);
    // The import sources are the same menu the wide bar's Import button shows, set in here as a
    // submenu, and only where the folder offers importing.
    if (hasOption(currentOptions_, FilesOptionImport)) {
        auto import = importMenu();
        import->displayInline = true;
        platform::MenuAction sources;
        sources.title = import->title;
        sources.submenu = import;
        menu->children.push_back(sources);
    }
    platform::MenuAction settings;
    settings.title = localizedValue("Settings");
    settings.handler = [weak] {
        if (auto screen = weak.lock()) screen->presentInfo();
    };
    menu->children.push_back(settings);
    if (hasOption(currentOptions_, FilesOptionHelp)) {
        platform::MenuAction help;
        help.title = localizedValue("Help");
        help.handler = [weak] {
            if (auto screen = weak.lock()) screen->presentHelp();
        };
        menu->children.push_back(help);
    }
    return menu;
}

void FilesViewController::presentScreenMenu() {
    // A busy screen or one already covered opens no menu, since its rows lead to actions and
    // panels of their own.
    if (!isViewLoaded() || busy_ || presentedViewController()) return;
    auto button = titleBar_->menuButton;
    shownMenu_ = platform::MenuViewController::presentFromView(screenMenu(), button, button->bounds());
}

void FilesViewController::presentImportMenu() {
    if (!isViewLoaded()) return;
    auto button = titleBar_->importButton;
    // The same weak slot serves the Export, Import and screen menus, so it points to whichever was
    // opened last.
    shownMenu_ = platform::MenuViewController::presentFromView(importMenu(), button, button->bounds());
}

void FilesViewController::importPastedPicture() {
    auto image = platform::Pasteboard::generalPasteboard().image();
    // The clipboard can hold no picture by now, or an empty one; either way there is nothing to
    // tell the user.
    if (!image || image->isNull()) return;
    // Named like any new drawing: the import takes the picture's name.
    const Path folder = platform::AppPaths::makeTemporarySubdirectory("paste");
    // The import works on files, so the picture is first written as a PNG to a temporary folder of
    // its own, where its name cannot clash with an earlier paste.
    const Path picture = folder / (Path(defaultFileName()).stem().string() + ".png");
    if (!image->save(QString::fromStdString(picture.string()), "PNG")) {
        present("Import", "The pasted picture could not be read.");
        return;
    }
    // From here a pasted picture is an import like any other, with the same check of the folder's
    // options and the same error messages.
    importFiles({picture});
}

void FilesViewController::presentImportPicker() {
    // The dialog offers pictures, PSDs and both drawing types, and starts in the home folder when
    // there is one.
    auto picker = platform::DocumentPickerViewController::forOpeningContentTypes(
        {kImageType, kPSDType, kLMZType, kLMTType}, importStartFolder());
    picker->allowsMultipleSelection = true;
    std::weak_ptr<FilesViewController> weak = self<FilesViewController>();
    picker->didPickDocumentsAtURLs = [weak](platform::DocumentPickerViewController&,
                                            const std::vector<std::filesystem::path>& files) {
        // Several files may be picked at once; importFiles takes them one after another in the
        // order given.
        if (auto screen = weak.lock()) screen->importFiles(files);
    };
    presentViewController(picker, true);
}

}  // namespace lumigra::library
