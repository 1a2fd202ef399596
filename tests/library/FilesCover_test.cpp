// The folder's cover at the head of the wide files screen: read from the folder (its
// title, owner and appearance), cross-fading when the folder is renamed or recoloured and
// only laid out again when nothing it shows changed; sliding with the library's sidebar;
// hidden on a narrow window; and the drag on it that closes the folder, let go early or
// turned back, leaving the screen as it was.

#include "common/MainLoop.h"
#include "app/config/Config.h"
#include "common/SettleWindow.h"
#include "library/appearance/FolderSettings.h"
#include "library/screens/files/FilesFolderCover.h"
#include "library/screens/files/FilesNavigationController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/FilesDefaultImage.h"
#include "library/screens/files/FolderClosePan.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/root/SidebarNotifications.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/system/ApplicationState.h"
#include "platform/view/core/Window.h"
#include "support/FilesScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace lumigra::library {
namespace {

using platform::Rect;
using testing::pumpMainLoopUntil;

Rect shownFrame(const platform::View& view) {
    const auto bounds = view.layer()->presentation<Rect>("bounds");
    const auto centre = view.layer()->presentation<platform::Point>("position");
    return {centre.x - bounds.size.width / 2, centre.y - bounds.size.height / 2, bounds.size.width, bounds.size.height};
}

class FilesCoverTest : public testing::FilesInLibraryFixture {
protected:
    // The files over a plain screen standing for the folders.
    std::shared_ptr<FilesViewController> showFiles(const Path& folder, double width = 1024) {
        auto files = FilesViewController::make(folder);
        auto navigation = FilesNavigationController::create();
        navigation->setViewControllers({platform::ViewController::make<platform::ViewController>(), files}, false);
        show(navigation, width);
        return files;
    }
    // The library as the program shows it, opened on the folder.
    std::shared_ptr<RootSplitViewController> showLibrary(const Path& folder, double width = 1200) {
        auto root = RootSplitViewController::create(folder);
        show(root, width);
        return root;
    }
    void show(const std::shared_ptr<platform::ViewController>& root, double width) {
        window = platform::Window::create(Rect(0, 0, width, 800));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    void advance(double seconds) {
        platform::FrameClock::shared().advance(seconds);
        platform::RunLoop::main().runOnce();
    }
    void settle() { testing::settleWindow(*window, 30); }
    static const FolderCoverView& cover(const FilesViewController& files) { return *files.folderCover().view(); }
};

TEST_F(FilesCoverTest, TheCoverShowsTheFolderByItsKind) {
    const auto mine = makeFolder("Desk|Sketches");
    const auto theirs = makeFolder("Studio|Trips");
    FolderSettings::settingsOfFolder(mine).saveBackgroundSettings(FolderSettings::settingsWithHexColor("3366cc"));
    struct Case {
        Path folder;
        FolderItem::Kind kind;
        std::string title, owner;
    };
    const std::vector<Case> cases{
        {mine, FolderItem::Kind::UserFolder, "Sketches", "Desk"},
        {theirs, FolderItem::Kind::UserFolder, "Trips", "Studio"},
        {LibraryLayout::trashURL(), FolderItem::Kind::Trash, "Recycle Bin", ""},
        {LibraryLayout::activitiesURL(), FolderItem::Kind::Community, "Activities", "Desk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        std::filesystem::create_directories(c.folder);
        auto files = showFiles(c.folder);
        const auto& shown = cover(*files);
        EXPECT_FALSE(shown.isHidden());
        EXPECT_EQ(shown.content().kind, c.kind);
        EXPECT_EQ(shown.content().title, c.title);
        EXPECT_EQ(shown.content().owner, c.owner);
        // The cover stands at the leading edge under the bar, and the grid beside it.
        EXPECT_DOUBLE_EQ(shown.frame().minX(), FilesFolderCover::kLeadingLine + FilesFolderCover::kSidebarOffset);
        EXPECT_GE(shown.frame().minY(), files->titleBar()->frame().maxY());
        EXPECT_GT(files->collectionView()->frame().minX(), shown.frame().maxX());
        // No sharing without a synced library.
        EXPECT_TRUE(shown.cloudButton->isHidden());
    }
    EXPECT_EQ(cover(*showFiles(mine)).content().settings.hexColor(), "3366cc");

    // A narrow window has no cover: the grid takes the whole width.
    auto narrow = showFiles(mine, 480);
    EXPECT_TRUE(cover(*narrow).isHidden());
    EXPECT_DOUBLE_EQ(narrow->collectionView()->frame().minX(), 0);
}

// Renamed under the screen (as the sidebar renames), the cover fades from the old title
// to the new one over half a second.
TEST_F(FilesCoverTest, RenamingTheShownFolderCrossFadesToTheNewTitle) {
    const auto folder = makeFolder("Desk|Sketches");
    auto files = showFiles(folder);
    ASSERT_EQ(cover(*files).content().title, "Sketches");

    const auto renamed = LibraryFileOperations::renameFolder(folder, "Studies", nullptr);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return cover(*files).content().title == "Studies"; }));
    EXPECT_EQ(files->folderURL(), renamed);
    auto old = files->folderCover().fadingCover();
    ASSERT_TRUE(old);
    EXPECT_EQ(old->content().title, "Sketches");
    EXPECT_EQ(old->frame(), cover(*files).frame());
    advance(FilesFolderCover::kCrossFadeDuration / 2);
    const double half = old->layer()->presentation<double>("opacity");
    EXPECT_GT(half, 0.05);
    EXPECT_LT(half, 0.95);
    advance(FilesFolderCover::kCrossFadeDuration);
    settle();
    EXPECT_FALSE(files->folderCover().fadingCover());
    EXPECT_FALSE(old->superview());
}

// The appearance file is the cover's: a new colour written by any process rebuilds it;
// the same appearance read again only lays it out.
TEST_F(FilesCoverTest, ANewColourRebuildsTheCoverAndAnUnchangedOneOnlyLaysItOut) {
    const auto folder = makeFolder("Desk|Sketches");
    FolderSettings::settingsOfFolder(folder).saveBackgroundSettings(FolderSettings::settingsWithColor("2"));

    FilesFolderCover alone;
    EXPECT_TRUE(alone.reload(folder, false));
    EXPECT_FALSE(alone.reload(folder, false));
    EXPECT_FALSE(alone.reload(folder, true)) << "nothing changed";
    const auto file = *LibraryLayout::settingsURLOfFolder(folder);
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_FALSE(alone.reload(folder, true)) << "written again, the same";
    alone.forget();
    EXPECT_TRUE(alone.reload(folder, false)) << "forgotten, rebuilt";

    auto files = showFiles(folder);
    ASSERT_EQ(cover(*files).content().settings.color(), "2");
    // Written again with the same appearance: the screen reads it and keeps its cover.
    std::ofstream(file, std::ios::app) << " ";
    for (int i = 0; i < 30; ++i) advance(0.02);
    EXPECT_FALSE(files->folderCover().fadingCover());

    FolderSettings::settingsOfFolder(folder).saveBackgroundSettings(FolderSettings::settingsWithColor("3"));
    EXPECT_TRUE(alone.reload(folder, false));
    ASSERT_TRUE(pumpMainLoopUntil([&] { return cover(*files).content().settings.color() == "3"; }));
    auto old = files->folderCover().fadingCover();
    ASSERT_TRUE(old) << "the new colour cross-fades in";
    EXPECT_EQ(old->content().settings.color(), "2");
}

// Back from another program, the cover is read again at once and without a cross-fade:
// a look written while the user was away shows before the folder's watcher tells of it.
TEST_F(FilesCoverTest, ComingBackToTheAppReadsTheCoverAgain) {
    const auto folder = makeFolder("Desk|Sketches");
    FolderSettings::settingsOfFolder(folder).saveBackgroundSettings(FolderSettings::settingsWithColor("2"));
    auto files = showFiles(folder);
    ASSERT_EQ(cover(*files).content().settings.color(), "2");
    platform::ApplicationState::stateChanged(Qt::ApplicationActive);
    platform::ApplicationState::stateChanged(Qt::ApplicationInactive);
    FolderSettings::settingsOfFolder(folder).saveBackgroundSettings(FolderSettings::settingsWithColor("3"));
    ASSERT_EQ(cover(*files).content().settings.color(), "2") << "nothing read yet";

    platform::ApplicationState::stateChanged(Qt::ApplicationActive);
    EXPECT_EQ(cover(*files).content().settings.color(), "3");
    EXPECT_FALSE(files->folderCover().fadingCover());
    platform::ApplicationState::reset();
}

// The cover's count (and its stack of pages) follows the drawings coming and going, from
// this screen or another process, without the cross-fade a new look gets.
TEST_F(FilesCoverTest, TheCoverCountsTheDrawingsAsTheyComeAndGo) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFile(folder / "A.lmz");
    makeFile(folder / "B.lmz");
    auto files = showFiles(folder);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 2; }));
    EXPECT_EQ(cover(*files).content().drawingCount, 2);

    const auto counted = [&](int n) {
        return pumpMainLoopUntil([&] {
            advance(0.02);
            return files->files().size() == std::size_t(n) && cover(*files).content().drawingCount == n;
        });
    };
    makeFile(folder / "C.lmz");
    ASSERT_TRUE(counted(3)) << cover(*files).content().drawingCount;
    EXPECT_FALSE(files->folderCover().fadingCover()) << "only the count changed";
    std::filesystem::remove(folder / "A.lmz");
    std::filesystem::remove(folder / "B.lmz");
    ASSERT_TRUE(counted(1)) << cover(*files).content().drawingCount;
    std::filesystem::remove(folder / "C.lmz");
    ASSERT_TRUE(counted(0)) << cover(*files).content().drawingCount;
    EXPECT_EQ(cover(*files).content().title, "Sketches");
    EXPECT_FALSE(files->folderCover().fadingCover());
}

// The sidebar opening: the cover slides from 75 points out of its resting line to 75
// points in, along with the sidebar, and half way through it is half way.
TEST_F(FilesCoverTest, TheCoverSlidesWithTheSidebar) {
    const auto folder = makeFolder("Desk|Sketches");
    auto root = showLibrary(folder);
    auto files = std::dynamic_pointer_cast<FilesViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(files);
    ASSERT_TRUE(root->isSidebarOpen());
    const double line = FilesFolderCover::kLeadingLine;
    EXPECT_DOUBLE_EQ(cover(*files).frame().minX(), line - FilesFolderCover::kSidebarOffset);
    EXPECT_FALSE(files->folderCover().isClear());

    auto& centre = platform::NotificationCenter::defaultCenter();
    centre.post(kSidebarShouldCloseNotification);
    settle();
    ASSERT_FALSE(root->isSidebarOpen());
    EXPECT_DOUBLE_EQ(cover(*files).frame().minX(), line + FilesFolderCover::kSidebarOffset);
    EXPECT_TRUE(files->folderCover().isClear());

    centre.post(kSidebarShouldOpenNotification);
    // The model is at its end at once; what shows moves over the sidebar's slide.
    EXPECT_DOUBLE_EQ(cover(*files).frame().minX(), line - FilesFolderCover::kSidebarOffset);
    advance(0.001);
    EXPECT_NEAR(shownFrame(cover(*files)).minX(), line + FilesFolderCover::kSidebarOffset, 2);
    advance(Config::defaultAnimationDuration() / 2 - 0.001);
    EXPECT_NEAR(shownFrame(cover(*files)).minX(), line, 1);
    advance(Config::defaultAnimationDuration());
    settle();
    EXPECT_NEAR(shownFrame(cover(*files)).minX(), line - FilesFolderCover::kSidebarOffset, 1e-6);
    // Beside the open sidebar the cover is whole, inside the screen.
    EXPECT_GT(cover(*files).frame().minX(), 0);
}

TEST(FolderClosePanTest, ProgressRunsFromTheTouchToWhereTheCarouselCentresTheCover) {
    FolderClosePan pan;
    // A cover 75..425 (middle 250) on a 1000-point screen, grabbed at 150.
    pan.prepare(150, 250, 1000);
    EXPECT_DOUBLE_EQ(pan.end(), (150 - 250) * 0.67 + 500);
    EXPECT_DOUBLE_EQ(pan.progress(150), 0);
    EXPECT_DOUBLE_EQ(pan.progress((150 + pan.end()) / 2), 0.5);
    EXPECT_DOUBLE_EQ(pan.progress(pan.end() + 100), 1);
    EXPECT_DOUBLE_EQ(pan.progress(100), 0);
    struct Case {
        double x, velocity;
        bool cancelled;
    };
    // Towards the end it closes however far it came; back, it stays; held still, half way decides.
    for (const auto& c : {Case{200, 400, false}, Case{400, -300, true}, Case{390, 0, false}, Case{200, 10, true}}) {
        EXPECT_EQ(pan.wasCancelled(c.x, c.velocity), c.cancelled) << c.x << " " << c.velocity;
    }
}

// The two device classes: the wide screen measures the close across, the narrow one down;
// each scales the cover from its own design width and has its own built-in thumbnail.
TEST(FilesDeviceClassTest, PanProgressFolderRatioAndDefaultImageByDisplay) {
    FolderClosePan down;
    // A cover whose middle is at y 200 on an 800-point screen, grabbed at 260.
    down.prepareVertical(260, 200, 800);
    EXPECT_DOUBLE_EQ(down.start(), 260);
    EXPECT_DOUBLE_EQ(down.end(), (260 - 200) + 400);
    EXPECT_DOUBLE_EQ(down.progress(360), 0.5);
    EXPECT_DOUBLE_EQ(down.progress(900), 1);
    EXPECT_TRUE(down.wasCancelled(400, -300)) << "pushed back up";
    EXPECT_FALSE(down.wasCancelled(300, 300)) << "still going down";

    struct Case {
        bool vertical;
        double coverWidth, ratio;
        const char* image;
        bool landscape;
    };
    for (const auto& c : {Case{false, 749, 1, "files.default.landscape", true}, Case{false, 374.5, 0.5, "files.default.landscape", true},
                          Case{true, 320, 1, "files.default.portrait", false}, Case{true, 480, 1.5, "files.default.portrait", false}}) {
        SCOPED_TRACE(c.coverWidth);
        EXPECT_DOUBLE_EQ(FilesFolderCover::folderRatio(c.coverWidth, c.vertical), c.ratio);
        EXPECT_STREQ(FilesDefaultImage::nameForDisplay(c.vertical), c.image);
        const auto image = FilesDefaultImage::named(c.image);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size().width > image.size().height, c.landscape);
        EXPECT_EQ(FilesDefaultImage::named(c.image), image) << "loaded once";
    }
    EXPECT_TRUE(FilesDefaultImage::named("files.default.square").isNull());
}

// A drag on the cover drives the folder's closing; turned back, the folder stays open
// with its screen as it was; carried on, the folders come back.
TEST_F(FilesCoverTest, ADragOnTheCoverClosesTheFolderOrLeavesItAsItWas) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFile(folder / "A.lmz");
    auto root = showLibrary(folder);
    auto stack = root->navigation();
    auto files = std::dynamic_pointer_cast<FilesViewController>(stack->topViewController());
    ASSERT_TRUE(files);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 1; }));
    settle();
    const auto coverFrame = cover(*files).frame();
    const auto gridFrame = files->collectionView()->frame();
    const auto screenFrame = files->view()->frame();
    const double startX = coverFrame.midX();
    const double y = coverFrame.midY();

    files->panCover(platform::GestureState::Began, {startX, y}, {300, 0});
    ASSERT_TRUE(stack->isTransitioning()) << "the drag drives the way back";
    files->panCover(platform::GestureState::Changed, {startX + 60, y}, {300, 0});
    advance(0.02);
    files->panCover(platform::GestureState::Ended, {startX + 40, y}, {-200, 0});
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        advance(0.05);
        return !stack->isTransitioning();
    }));
    settle();
    EXPECT_EQ(stack->topViewController(), files);
    EXPECT_TRUE(files->view()->window());
    EXPECT_EQ(files->view()->frame(), screenFrame);
    EXPECT_EQ(cover(*files).frame(), coverFrame);
    EXPECT_EQ(files->collectionView()->frame(), gridFrame);
    EXPECT_FALSE(files->collectionView()->isHidden());
    EXPECT_DOUBLE_EQ(files->view()->alpha(), 1);
    EXPECT_EQ(files->files().size(), 1u);

    // Carried on towards the middle and let go moving that way: back on the folders.
    files->panCover(platform::GestureState::Began, {startX, y}, {300, 0});
    files->panCover(platform::GestureState::Changed, {startX + 100, y}, {300, 0});
    files->panCover(platform::GestureState::Ended, {startX + 120, y}, {300, 0});
    ASSERT_TRUE(pumpMainLoopUntil([&] {
        advance(0.05);
        return !stack->isTransitioning();
    }));
    EXPECT_EQ(stack->topViewController(), root->folders());
}

// A narrow window shows no cover: a drag down its bar closes the folder, measured down
// the screen. Over the narrow window's sidebar no folder closing follows the drag, so
// its end decides: let go moving back up, or held still short of half way, the folder
// stays open; let go moving down, the sidebar comes back.
TEST_F(FilesCoverTest, OnANarrowWindowADragDownTheBarClosesTheFolder) {
    const auto folder = makeFolder("Desk|Sketches");
    makeFile(folder / "A.lmz");
    auto root = showLibrary(folder, 480);
    auto stack = root->activeNavigation();
    auto files = std::dynamic_pointer_cast<FilesViewController>(stack->topViewController());
    ASSERT_TRUE(files);
    ASSERT_TRUE(files->isCompact());
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->files().size() == 1; }));
    settle();
    // The bar carries the drag.
    const auto& recognizers = files->titleBar()->gestureRecognizers();
    EXPECT_TRUE(std::any_of(recognizers.begin(), recognizers.end(),
                            [](const auto& r) { return r->name == "folder-close-pan-narrow"; }));
    const auto bar = files->titleBar()->frame();
    const double x = bar.midX(), startY = bar.midY();
    auto letGo = [&] {
        pumpMainLoopUntil([&] {
            advance(0.05);
            return !stack->isTransitioning();
        });
        settle();
    };

    struct Case {
        const char* name;
        double downBy, velocityY;
        bool closes;
    };
    // The end lies half the screen's height below the start.
    const double half = files->view()->bounds().height() / 4;
    const Case cases[] = {
        {"past half way but moving back up", half * 1.2, -200, false},
        {"held still short of half way", half * 0.6, 0, false},
        {"sideways, not down", 10, 0, false},
        {"short but moving down", half * 0.5, 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(stack->topViewController(), files);
        files->panCover(platform::GestureState::Began, {x, startY}, {0, 300});
        files->panCover(platform::GestureState::Changed, {x, startY + c.downBy}, {0, c.velocityY});
        EXPECT_EQ(stack->topViewController(), files) << "nothing goes before the drag ends";
        files->panCover(platform::GestureState::Ended, {x + (c.downBy == 10 ? 150 : 0), startY + c.downBy},
                        {0, c.velocityY});
        letGo();
        EXPECT_EQ(stack->topViewController() != files, c.closes);
    }
}

}  // namespace
}  // namespace lumigra::library
