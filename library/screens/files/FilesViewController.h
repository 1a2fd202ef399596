#pragma once

// The files screen: the drawings of one library folder as a grid of tiles with their
// previews, headed by a bar with the folder's title and what the folder offers, and (in
// ordinary folders) led by the new-drawing tile. The grid follows the disk while the
// screen is up (FolderPresenter: any process's changes), sorted newest first by the
// folder's sort key. A tap opens a drawing or makes a new one; the selection mode lets
// the user share, move or delete several drawings; keys and drops do the rest
// (FilesKeys.h, FilesDropHandler.h).
//
// The screen stands on its own for one folder URL: whatever hosts it (a navigation
// stack, the library's split view) plugs in where opened drawings go and what the back
// button does. Narrow windows get the compact form: a full-width new-drawing row and
// two tiles a row.

#include "documents/model/PaperSettings.h"
#include "library/operations/LibraryFileOperations.h"
#include "library/presenter/FolderPresenter.h"
#include "library/screens/common/SidebarOpenButton.h"
#include "library/screens/files/FilesActivityLinks.h"
#include "library/screens/files/FilesDownloads.h"
#include "library/screens/files/FilesFolderCover.h"
#include "library/screens/files/FolderClosePan.h"
#include "library/screens/files/FilesKeys.h"
#include "library/screens/files/FilesLayout.h"
#include "library/screens/files/FilesOptions.h"
#include "library/screens/files/FilesTitleBar.h"
#include "library/screens/files/FilesViewControllerStateSelect.h"
#include "platform/foundation/Hook.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/input/GestureRecognizer.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/transitions/TransitionRequest.h"

#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace lumigra {
class Document;
}
namespace lumigra::platform {
class MenuViewController;
class TransitioningDelegate;
struct Menu;
}

namespace lumigra::library {

class CopyDragGestureRecognizer;
class FileCell;
class FilesBatchProgress;
class FilesDragSource;
class FilesDropButtons;
class FilesDropHandler;
class TileRotation;
class LibraryDropInteraction;

class FilesViewController : public platform::ViewController, public TransitionRequest {
public:
    // What the selection mode is for: one action the action button confirms, or any of
    // them from the bar's buttons (Ctrl+A, the compact screen's "Select").
    using SelectKind = FilesViewControllerStateSelect::Kind;

    static std::shared_ptr<FilesViewController> make(const Path& folderURL);
    ~FilesViewController() override;
    std::string className() const override { return "FilesViewController"; }

    // Where the host plugs in.
    // A drawing opened or made from this screen (default: its canvas screen is pushed on
    // the navigation stack the screen is in).
    std::function<void(const std::shared_ptr<Document>&)> documentPresenter;
    // Back to the folders: the back button, Ctrl+W, Escape outside the selection mode,
    // and the folder going away (default: pops the navigation stack when there is one
    // below). The window itself never closes from here.
    std::function<void()> navigateToFoldersHandler;

    // The paper of the next new drawing: the paper screen, when one is plugged in, answers
    // through the completion (nullopt: the user cancelled). By default the drawing gets
    // the paper the last one got.
    using PaperCompletion = std::function<void(std::optional<PaperSettings>)>;
    static platform::Hook<void(FilesViewController&, PaperCompletion)>& paperSettingsHook();
    // The folder to move drawings to (nullopt: cancelled). By default a sheet lists the
    // other folders.
    using FolderCompletion = std::function<void(std::optional<Path>)>;
    static platform::Hook<void(FilesViewController&, const std::vector<Path>&, FolderCompletion)>& chooseFolderHook();
    // Sharing or exporting the drawings (by default `presentSharing`).
    static platform::Hook<void(FilesViewController&, const std::vector<Path>&)>& shareHook();
    // One drawing gets the Export menu under the Share button; several (or one when the
    // button is not on screen) the share sheet (FilesSharing.h).
    void presentSharing(const std::vector<Path>& files);
    // The Export menu last shown, while it is up.
    std::shared_ptr<platform::MenuViewController> shownExportMenu() const { return shownMenu_.lock(); }

    const Path& folderURL() const { return folderURL_; }
    FilesOptions currentOptions() const { return currentOptions_; }
    // Puts the options in force and shows the bar's buttons for them.
    void setCurrentOptions(FilesOptions options);
    FilesOptionSet optionSet() const { return optionSet_; }
    bool isCompact() const { return compact_; }
    const std::string& sortKey() const { return sortKey_; }
    // Sorts by the drawings' creation ("NSFileCreationDate") or modification
    // ("NSFileModificationDate") time, newest first, and remembers it for the folder.
    void setSortKey(const std::string& key);
    // The "Sort by" panel of the bar's Sort button.
    void presentSortingPanel();
    // Whether the folder is shared with the user's other machines is set, for a user
    // folder of a synced library, from the cover's cloud button on the wide screen and
    // from the bar's Sharing button on the narrow one (which has no cover).
    bool canSetSharing() const;
    void presentSharingPanel();

    // Model.
    const std::shared_ptr<FilePresenterSection>& section() const { return section_; }
    const std::shared_ptr<FolderPresenter>& presenter() const { return presenter_; }
    const std::shared_ptr<platform::CollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<FilesLayout>& layout() const { return layout_; }
    const std::shared_ptr<FilesActivityLinks>& activityLinks() const { return activityLinks_; }
    const std::shared_ptr<FilesTitleBar>& titleBar() const { return titleBar_; }
    // The folder's cover at the head of the wide screen (none on a narrow one).
    const FilesFolderCover& folderCover() const { return *folderCover_; }
    // Reads the folder again: a cover whose title, owner or appearance changed is rebuilt
    // (cross-fading when animated), an unchanged one only laid out again.
    void reloadFolderAnimated(bool animated);
    // Back from elsewhere: the folder may have a new look written meanwhile, so the cover
    // is built again from what the folder says now, without a cross-fade.
    void applicationWillEnterForeground();
    // The library's sidebar opens or closes: the cover slides along with it (inside the
    // sidebar's own animation when there is one), then the help bubbles are offered again.
    void updateFolderViewForSidebarOpen(bool open, bool animated);
    // The cover's cloud button: the folder's sharing panel.
    void changeFolderVisibility();
    // A drag on the cover back towards the folders, followed by the folder's closing
    // transition (location and velocity in the screen's view). A narrow screen has no
    // cover: there a drag down its bar does the same, measured down the screen.
    void panCover(platform::GestureState state, platform::Point location, platform::Point velocity);
    // Before the way back while the library's sidebar is away beside this screen.
    const SidebarOpenButton* sidebarButton() const { return sidebarButton_.get(); }
    bool hasNewDrawingTile() const { return section_ && section_->headerCount() > 0; }
    // Drawings in grid order; the grid item of a drawing.
    std::vector<Path> files() const;
    std::optional<long> itemForFile(const Path& file) const;
    std::optional<Path> fileAtItem(long item) const;
    std::shared_ptr<FileCell> cellForFile(const Path& file) const;

    // States (FilesViewControllerState.h): taps, the bar's buttons and the tiles'
    // gestures go to the current one. The old state is told where the screen goes, the new
    // one where it came from.
    const std::shared_ptr<FilesViewControllerState>& state() const { return state_; }
    void setState(std::shared_ptr<FilesViewControllerState> state);
    bool isSelecting() const { return selectState() != nullptr; }
    bool isDragging() const;
    SelectKind selectKind() const;
    const std::vector<Path>& selection() const;
    // Tiles can be lifted out of the grid (off while choosing drawings).
    bool isDragEnabled() const { return dragEnabled_; }
    void setDragEnabled(bool enabled) { dragEnabled_ = enabled; }
    // The selection state chose a drawing or let it go: its tile and the bar follow.
    void selectionDidChange(const Path& file, bool chosen);
    // Whether the drawing is among those chosen while choosing.
    bool isChosen(const Path& file) const;
    void enterSelectMode(SelectKind kind);
    void cancelSelectMode();
    void toggleSelection(const Path& file);
    void selectAll();
    // The action button of a one-action selection mode.
    void validateSelection();
    std::optional<std::size_t> focusedItem() const { return focus_; }
    void setFocusedItem(std::optional<std::size_t> item);

    // Taps.
    void selectItem(long item);
    // Opening and making drawings; `lastOpenedURL` is the drawing the canvas shows.
    void openFile(const Path& file);
    void createDrawing(std::optional<PaperSettings> paper = std::nullopt);
    void navigateToSettings();
    void navigateToCanvas(const std::shared_ptr<Document>& document);
    void navigateToFolders();
    // Fingers pinching together over the grid close the folder as far as they have gone;
    // let go early or spread again, the folder stays open.
    void pinchToClose(platform::GestureState state, double scale, double velocity);
    const std::optional<Path>& lastOpenedURL() const { return lastOpenedURL_; }
    void setLastOpenedURL(std::optional<Path> url) { lastOpenedURL_ = std::move(url); }
    bool isBusy() const { return busy_; }

    // Actions on drawings (each first waits for the downloads it needs). Each answers
    // whether a selection it came from may end now: deleting and moving take the drawings
    // with them; sharing one drawing shows its Export menu, and the choice stays until an
    // export is picked.
    bool deleteFiles(const std::vector<Path>& files, bool confirm = true);
    bool moveFiles(const std::vector<Path>& files);
    // Takes its own copy: the selection it may come from is cleared first.
    void moveFiles(std::vector<Path> files, const Path& folder);
    bool shareFiles(const std::vector<Path>& files);
    void duplicateFile(const Path& file);
    void rotateFile(const Path& file, double radians);
    // A placeholder's download, started ahead of an action that will want it.
    void startDownloading(const Path& file);
    void renameFile(const Path& file);
    void importFiles(const std::vector<Path>& files);
    // The file dialog of "Import…": pictures, PSDs and drawings from anywhere.
    void presentImportPicker();
    // The bar's Import button: the file dialog, and the clipboard's picture when it holds one.
    std::shared_ptr<platform::Menu> importMenu();
    void presentImportMenu();
    // The narrow bar's menu button: "Sort by" (the order in force checked), the import
    // sources, "Settings" (the information screens, as the wide bar's Info) and "Help".
    std::shared_ptr<platform::Menu> screenMenu();
    void presentScreenMenu();
    void importPastedPicture();
    // The last thing an action could not do, as told to the user (tests read it).
    const std::string& lastProblem() const { return lastProblem_; }
    // The batch of drawings deleted or moved that is still under way (its progress box
    // shows once it has run a moment); none once it has ended.
    const std::shared_ptr<FilesBatchProgress>& runningBatch() const { return runningBatch_; }

    // Transitions: the tile of a drawing in window coordinates (the new-drawing tile when
    // that drawing has none on screen), and its picture.
    std::optional<platform::Rect> tileFrameInWindow(const std::optional<Path>& file) const;
    platform::ViewImage tileImage(const std::optional<Path>& file) const;
    // The drawing's whole thumbnail, for a picture grown beyond its tile.
    platform::ViewImage drawingImage(const std::optional<Path>& file) const;
    void scrollToFile(const Path& file);
    // Drawings just added to the folder, which the folder's opening lets rise into their
    // places after the others; the opening shows them once and clears them.
    const std::optional<std::vector<Path>>& appearingFilesURLs() const { return appearingFilesURLs_; }
    void setAppearingFilesURLs(std::optional<std::vector<Path>> urls) { appearingFilesURLs_ = std::move(urls); }
    // The screen turns to another folder, as where drawings were just moved to on a narrow
    // window: its drawings, options and title become that folder's, and `appearing` (the
    // drawings that arrived) rise into their places as the screen comes back.
    void showFolder(const Path& folder, std::optional<std::vector<Path>> appearing);
    // Hides the tile of a drawing while a transition stands in for it.
    void setTileHidden(const std::optional<Path>& file, bool hidden);

    // Tile gestures: turning a tile (TileRotation), copying it with a Ctrl-drag, and
    // dragging it out (FilesDragSource).
    TileRotation& tileRotation() { return *tileRotation_; }
    FilesDragSource& dragSource() { return *dragSource_; }
    // A drag lifted from the grid began or ended: the screen follows it in its drag state.
    void dragDidBegin();
    void dragDidEnd();
    const std::shared_ptr<CopyDragGestureRecognizer>& copyRecognizer() const { return copyRecognizer_; }
    // The drawing whose tile is being turned, and the quarter turn it has taken so far:
    // its tile takes the turned proportions.
    const std::optional<Path>& rotatedItem() const { return rotatedItem_; }
    double rotatedCellAngle() const { return rotatedCellAngle_; }
    void cellWillRotate(const Path& file);
    void setRotatedCellAngle(double angle);
    void cellDidRotate();

    // Help: the "files.main" cards from the bar's help button, and the bubbles offered as
    // the screen comes into view, first that may show: the new-drawing tile's plus and
    // paper button while that tile is in sight, then the way back to the folders.
    static constexpr const char* kHelpGroup = "files.main";
    std::vector<ViewControllerUtils::HelpBubbleRequest> helpBubbleStack() const;
    void presentHelp();
    // The bar's Info: the app's information screens.
    void presentInfo();

    // Screen life.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool canBecomeFirstResponder() const override { return true; }
    bool pressesBegan(const std::vector<platform::KeyPress>& presses) override;
    void handleKey(FilesKey key);
    // Page Up and Down, Home and End: the grid scrolls, the focus stays.
    void pageGrid(FilesKey key);
    // The focused drawing's tile, and no other, shows the focus outline.
    void refreshFocusMark();
    void followFocusedFile();

private:
    explicit FilesViewController(Path folderURL);
    friend class platform::ViewController;

    void prepareSection();
    void setupOptions();
    void applyOptions();
    void updateBar();
    void reloadGrid();
    void applyChange(const SectionChange& change);
    std::shared_ptr<platform::CollectionViewCell> cellForItem(platform::CollectionView& view, platform::IndexPath path);
    void configureCell(FileCell& cell, const Path& file, long item);
    // The device pixels a tile's picture fills: what its thumbnail is scaled to.
    QSize pictureBox(long item, bool showsName) const;
    platform::Size naturalSize(long item) const;
    // Reads ahead the values of the rows about to come on screen.
    void prefetchItems(const std::vector<platform::IndexPath>& paths);
    void thumbnailArrived(const Path& file);
    // The grid item of a drawing whose tile is on screen, found among those few tiles
    // rather than through every drawing of the folder (placeholder-equal, as itemForFile).
    std::optional<long> shownItemForFile(const Path& file) const;
    // The picture of the paper the next new drawing gets, for the new-drawing tile.
    platform::ViewImage nextPaperImage();
    void setBusy(bool busy);
    void present(const std::string& title, const std::string& message);
    // Runs `action` with the downloaded drawings, telling the user of those that did not come.
    void withDownloaded(const std::vector<Path>& files, std::function<void(std::vector<Path>)> action);
    void moveFocus(FilesKey key);
    FilesViewControllerStateSelect* selectState() const;
    // The bar's Share, Delete and Move buttons, Cancel and the action button: to the state
    // when it answers them.
    void sendToState(FilesViewControllerState::Operation operation);
    void refreshSelectionMarks();
    void forgetGoneChoices();
    void performDelete(std::vector<Path> files, FilesOptions options);
    // A deletion or move begins: its progress, shown under the title once it runs long.
    std::shared_ptr<FilesBatchProgress> startBatch(const std::string& title);
    void endBatch(const std::shared_ptr<FilesBatchProgress>& batch);
    // Tells the user what a batch left undone: how many, why, and that they stayed.
    void reportBatch(const BatchReport& report, const std::string& title, const std::string& done);
    void installTileGestures();
    void copyTile(platform::Point windowPoint);
    // The cover on the screen, its button and its drag.
    void installFolderCover();
    // Places the cover in the area under the bar; answers where the grid begins beside it.
    double layoutFolderView(const platform::Rect& area);
    // The narrow screen shows no cover.
    void hideFolderView();
    // The cover follows the sidebar while the screen is up.
    void observeSidebar();
    // Something in the folder changed: the cover follows its appearance file.
    void folderEntriesChanged(const std::vector<Path>& entries);
    // Drawings came or went: the cover reads the folder again once the changes of this
    // turn of the main loop are in (a batch leaving the folder is read once, not per file).
    void scheduleFolderCoverRefresh();
    // The folder shown was renamed or moved: the screen follows it.
    void folderDidMove(const Path& folder);
    // The user found the way the bubble shows: it is not offered again.
    static void retireHelpBubble(platform::ViewController& screen, const std::string& identifier);
    // Another screen deleted or hid a folder: when it is this one, the screen goes back.
    void observeFolderNotices();
    void folderNoticeArrived(const platform::Notification& notification);

    Path folderURL_;
    std::string sortKey_;
    bool compact_ = false;
    FilesOptionSet optionSet_;
    FilesOptions currentOptions_ = 0;
    std::shared_ptr<FilePresenterSection> section_;
    std::shared_ptr<FolderPresenter> presenter_;
    std::shared_ptr<platform::CollectionView> collectionView_;
    std::shared_ptr<FilesLayout> layout_;
    std::shared_ptr<FilesActivityLinks> activityLinks_;
    std::shared_ptr<FilesTitleBar> titleBar_;
    std::unique_ptr<FilesFolderCover> folderCover_;
    bool folderCoverRefreshPending_ = false;
    // Counts the cover's reads, so that a read finished on a worker after a newer one
    // began is dropped.
    std::uint64_t folderCoverReads_ = 0;
    // The drag that closes the folder: across the cover on a wide screen, down the bar
    // (which names the folder where no cover shows) on a narrow one.
    std::shared_ptr<platform::PanGestureRecognizer> coverPan_, barPan_;
    const std::shared_ptr<platform::PanGestureRecognizer>& closingPan() const { return compact_ ? barPan_ : coverPan_; }
    FolderClosePan closePan_;
    // The drag under way closes onto something other than the carousel (the narrow
    // window's sidebar): no transition follows it, its end decides.
    bool closePanDeferred_ = false;
    bool closesOntoCarousel() const;
    std::vector<platform::NotificationObserver> sidebarObservers_;
    std::unique_ptr<SidebarOpenButton> sidebarButton_;
    std::shared_ptr<platform::Label> emptyLabel_;
    std::shared_ptr<FilesDropHandler> dropHandler_;
    std::shared_ptr<LibraryDropInteraction> dropInteraction_;
    std::shared_ptr<FilesDropButtons> dropButtons_;
    FilesDownloads downloads_;
    std::shared_ptr<FilesViewControllerState> state_;
    bool dragEnabled_ = true;
    std::optional<std::size_t> focus_;
    std::optional<Path> lastOpenedURL_;
    std::optional<Path> focusedFile_;
    // A copy just asked for and the drawing it copies: its tile grows out of the
    // drawing's own when it arrives in the grid.
    std::optional<std::pair<Path, Path>> growingCopy_;
    void growCopyIfItArrived();
    std::optional<Path> hiddenTile_;
    std::optional<std::vector<Path>> appearingFilesURLs_;
    bool busy_ = false;
    bool layoutPending_ = false;
    // Drawings whose tiles took another orientation since the grid was last laid out.
    std::vector<Path> turnedTiles_;
    bool offsetPlaced_ = false;
    std::string lastProblem_;
    std::shared_ptr<FilesBatchProgress> runningBatch_;
    std::unique_ptr<TileRotation> tileRotation_;
    std::unique_ptr<FilesDragSource> dragSource_;
    std::shared_ptr<CopyDragGestureRecognizer> copyRecognizer_;
    std::shared_ptr<platform::GestureRecognizer> closePinch_;
    std::optional<Path> rotatedItem_;
    double rotatedCellAngle_ = 0;
    std::weak_ptr<platform::MenuViewController> shownMenu_;
    // Keeps the several-drawings share sheet's placement alive while it is shown.
    std::shared_ptr<platform::TransitioningDelegate> shareSheetPresentation_;
    std::string nextPaperKey_;
    platform::ViewImage nextPaperImage_;
    // The folder was deleted or hidden while another screen covered this one.
    bool deletedWhileAway_ = false;
    bool hiddenWhileAway_ = false;
    platform::NotificationObserver folderDeleted_;
    platform::NotificationObserver folderUpdated_;
    platform::NotificationObserver languageChanged_;
    platform::NotificationObserver foreground_;
};

}  // namespace lumigra::library
