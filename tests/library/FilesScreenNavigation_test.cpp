// Getting around the files screen: Ctrl+W and Escape go back to the folders (the window
// stays), a folder deleted or hidden by another screen takes its files screen away, a
// renamed one is followed (hidden from the sidebar, or gone while another screen covered
// it, it goes as well), the folder last on screen is remembered for the next launch;
// Ctrl+N and Ctrl+comma make drawings, Return confirms a one-action selection; the help
// button and the bubbles the screen offers; the Info button.

#include "../documents/support/DocumentTestSupport.h"
#include "app/info/InfoViewController.h"
#include "common/KeyPresses.h"
#include "documents/Document.h"
#include "library/disk/LibraryLayout.h"
#include "common/MainLoop.h"
#include "common/QtApplication.h"
#include "library/records/FolderInfo.h"
#include "library/screens/common/LibraryNotifications.h"
#include "library/screens/files/FilesNavigationController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/LastOpenedFolder.h"
#include "library/screens/files/ThumbnailCache.h"
#include "library/screens/folders/FolderOperations.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/sidebar/SidebarModel.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/KeyInput.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/stack/StackViewController.h"
#include "support/FilesScreenFixture.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumigra::library {
namespace {

using testing::pumpMainLoopUntil;

class FilesWaysBackTest : public testing::FilesScreenFixture {
protected:
    // The folders (a plain screen) with the folder's files pushed over them, as the
    // library shows them.
    std::shared_ptr<FilesViewController> showOverFolders(const Path& folder, double width = 1024) {
        folders = platform::ViewController::make<platform::ViewController>();
        navigation = FilesNavigationController::create();
        auto files = FilesViewController::make(folder);
        navigation->setViewControllers({folders, files}, false);
        window = platform::Window::create(platform::Rect(0, 0, width, 768));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return files;
    }
    // Lets queued work and animations run a while, for checks that nothing happened.
    void pumpBriefly() {
        for (int i = 0; i < 100; ++i) {
            platform::FrameClock::shared().advance(0.02);
            platform::RunLoop::main().runOnce();
        }
    }
    bool backOnTheFolders() {
        return pumpMainLoopUntil([&] {
            platform::FrameClock::shared().advance(0.1);
            return navigation->topViewController() == folders && !navigation->isTransitioning();
        });
    }

    std::shared_ptr<platform::ViewController> folders;
    std::shared_ptr<FilesNavigationController> navigation;
};

TEST_F(FilesWaysBackTest, CtrlWAndEscapeGoBackToTheFolders) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFile(folder / "A.lmz");
    makeFile(folder / "B.lmz");
    const auto ctrlW = testing::key(0x1A, "w", platform::KeyModifierCommand);
    const auto escape = testing::key(0x29);

    auto files = showOverFolders(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 2; }));
    EXPECT_EQ(lastOpenedFolderURL(), folder);
    EXPECT_TRUE(files->pressesBegan({ctrlW}));
    ASSERT_TRUE(backOnTheFolders());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(lastOpenedFolderURL(), std::nullopt);

    // Escape first leaves the selection, then the folder.
    files = showOverFolders(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 2; }));
    files->enterSelectMode(FilesViewController::SelectKind::Any);
    ASSERT_TRUE(files->isSelecting());
    EXPECT_TRUE(files->pressesBegan({escape}));
    EXPECT_FALSE(files->isSelecting());
    EXPECT_EQ(navigation->topViewController(), files);
    EXPECT_TRUE(files->pressesBegan({escape}));
    EXPECT_TRUE(backOnTheFolders());
}

// Deleted, hidden, recoloured and renamed elsewhere, each told the way the folder
// screens tell it.
TEST_F(FilesWaysBackTest, AFolderGoneOrHiddenElsewhereClosesItsScreenAndARenameIsFollowed) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFile(folder / "A.lmz");

    auto files = showOverFolders(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 1; }));
    // Another folder going, or this one changing colour, leaves the screen as it is.
    postFolderNotification(kFolderDidDeletedNotification, documents / "Desk|Other", "sidebar");
    postFolderNotification(kFolderDidUpdateNotification, folder, "sidebar", {kFolderPropertySettings});
    pumpBriefly();
    EXPECT_EQ(navigation->topViewController(), files);

    std::filesystem::remove_all(folder);
    postFolderNotification(kFolderDidDeletedNotification, folder, "sidebar");
    EXPECT_TRUE(backOnTheFolders());

    std::filesystem::create_directories(folder);
    files = showOverFolders(folder);
    FolderInfo::setFolderURLHidden(folder, true);
    postFolderNotification(kFolderDidUpdateNotification, folder, "sidebar", {kFolderPropertyHidden});
    EXPECT_TRUE(backOnTheFolders());
    FolderInfo::setFolderURLHidden(folder, false);

    // A rename moves the folder under the screen: the screen shows it under its new name.
    makeFile(folder / "B.lmz");
    files = showOverFolders(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 1; }));
    const auto renamed = LibraryFileOperations::renameFolder(folder, "Studies", nullptr);
    ASSERT_EQ(renamed, documents / "Desk|Studies");
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->folderURL() == renamed; }));
    postFolderNotification(kFolderDidUpdateNotification, renamed, "sidebar", {kFolderPropertyURL});
    pumpBriefly();
    EXPECT_EQ(navigation->topViewController(), files);
    EXPECT_EQ(files->titleBar()->titleLabel->text(), "Studies");
    EXPECT_EQ(files->files(), std::vector<Path>{renamed / "B.lmz"});
    EXPECT_EQ(lastOpenedFolderURL(), renamed);
}

// The posters themselves: the sidebar's and the carousel's hiding.
TEST_F(FilesWaysBackTest, AFolderHiddenFromTheSidebarOrTheCarouselClosesItsScreen) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFolder("Desk|Other");
    makeFile(folder / "A.lmz");
    using Hide = std::function<void(const Path&)>;
    auto sidebar = SidebarModel::make();
    FolderOperations carousel(platform::DispatchQueue::main(), "carousel", nullptr);
    for (const auto& [name, hide] : std::vector<std::pair<const char*, Hide>>{
             {"sidebar", [&](const Path& f) { sidebar->setFolderHidden(f, true); }},
             {"carousel", [&](const Path& f) { carousel.setFolderHidden(f, true); }}}) {
        SCOPED_TRACE(name);
        auto files = showOverFolders(folder);
        ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 1; }));
        hide(folder);
        EXPECT_TRUE(backOnTheFolders());
        FolderInfo::setFolderURLHidden(folder, false);
    }
}

// Deleted or hidden while another screen was over it, the screen goes as soon as it is
// in view again; a folder that only changed colour meanwhile stays open.
TEST_F(FilesWaysBackTest, AFolderThatWentWhileCoveredClosesItsScreenWhenUncovered) {
    const auto folder = documents / "Desk|Sketches";
    enum class Change { Deleted, Hidden, Recoloured };
    for (const auto change : {Change::Deleted, Change::Hidden, Change::Recoloured}) {
        SCOPED_TRACE(int(change));
        makeFile(folder / "A.lmz");
        auto files = showOverFolders(folder);
        ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 1; }));
        auto cover = platform::ViewController::make<platform::ViewController>();
        navigation->pushViewController(cover, false);
        pumpBriefly();
        switch (change) {
        case Change::Deleted:
            std::filesystem::remove_all(folder);
            postFolderNotification(kFolderDidDeletedNotification, folder, "sidebar");
            break;
        case Change::Hidden:
            FolderInfo::setFolderURLHidden(folder, true);
            postFolderNotification(kFolderDidUpdateNotification, folder, "sidebar", {kFolderPropertyHidden});
            break;
        case Change::Recoloured:
            postFolderNotification(kFolderDidUpdateNotification, folder, "sidebar", {kFolderPropertySettings});
            break;
        }
        pumpBriefly();
        EXPECT_EQ(navigation->topViewController(), cover);
        navigation->popViewControllerAnimated(false);
        if (change == Change::Recoloured) {
            pumpBriefly();
            EXPECT_EQ(navigation->topViewController(), files);
        } else {
            EXPECT_TRUE(backOnTheFolders());
        }
        FolderInfo::setFolderURLHidden(folder, false);
    }
}

TEST_F(FilesWaysBackTest, CtrlNAndCtrlCommaMakeDrawingsWhereTheFolderMakesThem) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFile(folder / "A.lmz");
    const auto ctrlN = testing::key(0x11, "n", platform::KeyModifierCommand);
    const auto ctrlComma = testing::key(0x36, ",", platform::KeyModifierCommand);
    int paperAsked = 0;
    static int* counting = nullptr;
    counting = &paperAsked;
    FilesViewController::paperSettingsHook().replaceOnce(
        [](const auto& previous, FilesViewController& files, FilesViewController::PaperCompletion done) {
            if (counting) ++*counting;
            else previous(files, std::move(done));
        });

    auto files = showOverFolders(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 1; }));
    std::vector<Path> made;
    files->documentPresenter = [&](const std::shared_ptr<Document>& document) { made.push_back(document->fileURL()); };
    EXPECT_TRUE(files->pressesBegan({ctrlN}));
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !made.empty(); }));
    EXPECT_EQ(made[0].parent_path(), folder);
    EXPECT_TRUE(std::filesystem::exists(made[0]));
    EXPECT_TRUE(files->pressesBegan({ctrlComma}));
    EXPECT_EQ(paperAsked, 1);
    // Not while choosing drawings.
    files->enterSelectMode(FilesViewController::SelectKind::Any);
    files->pressesBegan({ctrlComma});
    EXPECT_EQ(paperAsked, 1);

    // The trash makes no drawings.
    makeFile(LibraryLayout::trashURL() / "B.lmz");
    auto trash = showOverFolders(LibraryLayout::trashURL());
    ASSERT_TRUE(pumpMainLoopUntil([&] { return trash->files().size() == 1; }));
    trash->documentPresenter = files->documentPresenter;
    trash->pressesBegan({ctrlN});
    trash->pressesBegan({ctrlComma});
    for (int i = 0; i < 50; ++i) platform::RunLoop::main().runOnce();
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(paperAsked, 1);
    counting = nullptr;
}

TEST_F(FilesWaysBackTest, ReturnConfirmsASelectionMadeForOneAction) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFolder("Desk|Other");
    makeFile(folder / "A.lmz");
    makeFile(folder / "B.lmz");
    std::vector<Path> asked;
    static std::vector<Path>* recording = nullptr;
    recording = &asked;
    FilesViewController::chooseFolderHook().replaceOnce(
        [](const auto& previous, FilesViewController& files, const std::vector<Path>& drawings,
           FilesViewController::FolderCompletion done) {
            if (recording) *recording = drawings;
            else previous(files, drawings, std::move(done));
        });
    auto files = showOverFolders(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 2; }));
    files->enterSelectMode(FilesViewController::SelectKind::Move);
    const auto enter = testing::key(0x28, "\r");
    files->pressesBegan({enter});  // nothing chosen: nothing to confirm
    EXPECT_TRUE(asked.empty());
    files->toggleSelection(folder / "B.lmz");
    files->pressesBegan({enter});
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !asked.empty(); }));
    EXPECT_EQ(asked, std::vector<Path>{folder / "B.lmz"});
    recording = nullptr;
}

TEST_F(FilesWaysBackTest, TheHelpButtonAndTheBubblesTheScreenOffers) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFile(folder / "A.lmz");
    std::vector<std::string> groups;
    auto saved = ViewControllerUtils::helpGroupPresenter();
    ViewControllerUtils::helpGroupPresenter() = [&](platform::ViewController&, const std::string& id) { groups.push_back(id); };
    const auto identifiers = [](const FilesViewController& screen) {
        std::vector<std::string> out;
        for (const auto& request : screen.helpBubbleStack()) {
            out.push_back(request.identifier);
            EXPECT_TRUE(request.sourceView) << request.identifier;
        }
        return out;
    };

    auto files = showOverFolders(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 1; }));
    window->layoutIfNeeded();
    EXPECT_EQ(identifiers(*files),
              (std::vector<std::string>{"files.new-drawing", "files.edit-paper-settings", "files.close-folder"}));
    // A drawing changed while the screen was covered: the grid owes a reload when the
    // screen asks for its bubbles, and the tile is still the first place they point.
    files->collectionView()->reloadData();
    EXPECT_EQ(identifiers(*files),
              (std::vector<std::string>{"files.new-drawing", "files.edit-paper-settings", "files.close-folder"}));
    ASSERT_FALSE(files->titleBar()->helpButton->isHidden());
    files->titleBar()->helpButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_EQ(groups, std::vector<std::string>{"files.main"});

    // The trash has neither the tile nor the help button.
    auto trash = showOverFolders(LibraryLayout::trashURL());
    window->layoutIfNeeded();
    EXPECT_EQ(identifiers(*trash), std::vector<std::string>{"files.close-folder"});
    EXPECT_TRUE(trash->titleBar()->helpButton->isHidden());
    ViewControllerUtils::helpGroupPresenter() = saved;
}

// The bar's Info opens the app's information: on a wide window the info list as a panel
// from the leading edge over the drawings; on a narrow one, whose one-row bar gathers
// the order, the import sources, the information and help under its menu button, the
// menu's "Settings" shows the settings stack; under a panel already shown, nothing.
TEST_F(FilesWaysBackTest, TheInfoButtonShowsTheInformationScreens) {
    const auto folder = makeFolder("Desk|Sketches");
    auto files = showOverFolders(folder);
    window->layoutIfNeeded();
    ASSERT_FALSE(files->titleBar()->infoButton->isHidden());
    files->titleBar()->infoButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    auto panel = std::dynamic_pointer_cast<StackViewController>(files->presentedViewController());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoViewController>(panel->rootViewController()));
    files->presentInfo();
    EXPECT_EQ(files->presentedViewController(), panel) << "one panel at a time";
    ViewControllerUtils::dismiss(*panel);
    pumpBriefly();
    EXPECT_FALSE(files->presentedViewController());

    auto narrow = showOverFolders(folder, 480);
    window->layoutIfNeeded();
    const auto& bar = *narrow->titleBar();
    for (const auto& button : {bar.infoButton, bar.helpButton, bar.importButton, bar.sortButton})
        EXPECT_TRUE(button->isHidden());
    ASSERT_FALSE(bar.menuButton->isHidden());
    // Rightmost, whole on the bar, its glyph drawn.
    EXPECT_LE(bar.menuButton->frame().maxX(), bar.bounds().width());
    EXPECT_GT(bar.menuButton->frame().minX(), bar.selectButton->frame().maxX() - 1);
    EXPECT_FALSE(bar.menuButton->imageForState(platform::ControlStateNormal).isNull());

    auto menu = narrow->screenMenu();
    std::vector<std::string> titles;
    for (const auto& row : menu->children) titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Sort by", "Import", "Settings", "Help"}));
    // The order in force is checked; choosing the other sorts by it.
    const auto& orders = menu->children[0].submenu->children;
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].state == platform::MenuAction::State::On, narrow->sortKey() == "NSFileCreationDate");
    EXPECT_NE(orders[0].state, orders[1].state);
    const std::string other = narrow->sortKey() == "NSFileCreationDate" ? "NSFileModificationDate" : "NSFileCreationDate";
    (narrow->sortKey() == "NSFileCreationDate" ? orders[1] : orders[0]).handler();
    EXPECT_EQ(narrow->sortKey(), other);
    EXPECT_TRUE(menu->children[1].submenu && menu->children[1].submenu->displayInline);

    menu->children[2].handler();
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(narrow->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoViewController>(stack->topViewController()));
    // With a panel up the menu button opens nothing more.
    bar.menuButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_FALSE(narrow->shownExportMenu());

    // The trash offers neither import nor help: its menu keeps the order and the settings.
    ViewControllerUtils::dismiss(*stack);
    pumpBriefly();
    auto trash = showOverFolders(LibraryLayout::trashURL(), 480);
    titles.clear();
    const auto trashMenu = trash->screenMenu();
    for (const auto& row : trashMenu->children) titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Sort by", "Settings"}));
}

TEST_F(FilesWaysBackTest, TheLastOpenedFolderIsReadOnlyWhileItIsAFolder) {
    const auto folder = makeFolder("Desk|Sketches");
    setLastOpenedFolderURL(folder);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("com.nimbrel.lumigra:last-opened-folder"),
              folder.string());
    EXPECT_EQ(lastOpenedFolderURL(), folder);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(lastOpenedFolderURL(), std::nullopt);
    setLastOpenedFolderURL(std::nullopt);
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey("com.nimbrel.lumigra:last-opened-folder"), std::nullopt);

    // The folders screen, however it came into view, forgets the folder: none is open.
    const auto other = makeFolder("Desk|Studies");
    setLastOpenedFolderURL(other);
    auto carousel = FoldersViewController::create();
    window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
    window->setRootViewController(carousel);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    EXPECT_EQ(lastOpenedFolderURL(), std::nullopt);
}

}  // namespace
}  // namespace lumigra::library
