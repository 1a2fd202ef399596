// Opening a folder from the carousel and closing it: the figure itself at its start,
// half way and its end (drawings gathered in the folder and spread into their tiles, the
// other covers flying off, the cover laid onto the files screen's header cover, newly
// added drawings rising in late), then the real transition under a gesture, cancelled
// and finished, followed frame by frame against that figure.

#include "common/MainLoop.h"
#include "common/SettleWindow.h"
#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FolderCoverView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/transitions/FolderFilesGeometry.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Layer.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "support/FilesScreenFixture.h"
#include "support/PreviewDrawing.h"
#include "tests/common/KeepRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace lumigra::library {
namespace {

using platform::AffineTransform;
using platform::Rect;

void expectNear(const Rect& actual, const Rect& expected, double tolerance, const std::string& what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, tolerance) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, tolerance) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, tolerance) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, tolerance) << what;
}

TEST(FolderFilesGeometry, PiecesStandWhereTheFigureSaysAtItsStartHalfWayAndEnd) {
    const Rect container(0, 0, 1024, 768);
    const Rect cover(262, 184, 500, 400);   // the carousel's centred cover
    const Rect header(95, 200, 250, 200);   // the files screen's cover
    const FolderFilesGeometry wide(container, cover, header, false);
    const FolderFilesGeometry vertical(container, cover, header, true);
    EXPECT_EQ(wide.limits(), (platform::Size{300, 240}));
    EXPECT_EQ(vertical.limits(), (platform::Size{500, 400}));

    struct Case {
        const char* what;
        std::function<Rect(double)> at;
        Rect start, half, end;
    };
    const Rect tile(600, 100, 400, 300);
    const Rect left(10, 184, 200, 160), middle(412, 304, 200, 160), above(412, 10, 200, 160);
    const std::vector<Case> cases{
        // 400 × 300 is held to 300 wide (225 high, within 240), in the container's middle.
        {"a drawing spreading out (wide)", [&](double t) { return wide.tileAt(tile, t); }, {362, 271.5, 300, 225},
         {481, 185.75, 350, 262.5}, tile},
        // On a vertical display it stays in its own column.
        {"a drawing spreading out (vertical)", [&](double t) { return vertical.tileAt(Rect(100, 500, 600, 300), t); },
         {150, 259, 500, 250}, {125, 379.5, 550, 275}, {100, 500, 600, 300}},
        {"a cover left of the middle", [&](double t) { return wide.otherCoverAt(left, t); }, left,
         left.offsetBy(-512, 0), left.offsetBy(-1024, 0)},
        {"a cover on the middle flies right", [&](double t) { return wide.otherCoverAt(middle, t); }, middle,
         middle.offsetBy(512, 0), middle.offsetBy(1024, 0)},
        {"a cover on the middle flies down", [&](double t) { return vertical.otherCoverAt(middle, t); }, middle,
         middle.offsetBy(0, 384), middle.offsetBy(0, 768)},
        {"a cover above the middle flies up", [&](double t) { return vertical.otherCoverAt(above, t); }, above,
         above.offsetBy(0, -384), above.offsetBy(0, -768)},
        // Newly added drawings wait for the second half: in place but smaller on a wide
        // display, one screen lower on a vertical one.
        {"a new drawing rising (wide)", [&](double t) { return wide.appearingAt(tile, t, 0.5); }, {650, 137.5, 300, 225},
         {650, 137.5, 300, 225}, tile},
        {"a new drawing rising (vertical)", [&](double t) { return vertical.appearingAt(tile, t, 0.5); },
         {600, 868, 400, 300}, {600, 868, 400, 300}, tile},
    };
    for (const auto& c : cases) {
        expectNear(c.at(0), c.start, 1e-9, std::string(c.what) + " at 0");
        expectNear(c.at(0.5), c.half, 1e-9, std::string(c.what) + " at 1/2");
        expectNear(c.at(1), c.end, 1e-9, std::string(c.what) + " at 1");
    }
    // Three quarters through, a new drawing is half way up.
    expectNear(wide.appearingAt(tile, 0.75, 0.5), FolderFilesGeometry::interpolate({650, 137.5, 300, 225}, tile, 0.5),
               1e-9, "a new drawing at 3/4");

    // The cover: half its width on the header, its centre on the header's.
    for (auto [t, scale, tx, ty] : std::vector<std::tuple<double, double, double, double>>{
             {0, 1, 0, 0}, {0.5, 0.75, -146, -42}, {1, 0.5, -292, -84}}) {
        const auto transform = wide.coverAt(t);
        EXPECT_DOUBLE_EQ(transform.a, scale) << t;
        EXPECT_DOUBLE_EQ(transform.d, scale) << t;
        EXPECT_DOUBLE_EQ(transform.tx, tx) << t;
        EXPECT_DOUBLE_EQ(transform.ty, ty) << t;
    }
}

// A view's frame as drawn now, in the window.
Rect shownInWindow(const platform::View& view, const platform::View& window) {
    const auto bounds = view.layer()->presentation<Rect>("bounds");
    const auto centre = view.layer()->presentation<platform::Point>("position");
    const Rect frame(centre.x - bounds.size.width / 2, centre.y - bounds.size.height / 2, bounds.size.width,
                     bounds.size.height);
    return view.superview() ? view.superview()->convertRectTo(frame, &window) : frame;
}

void collectViews(const std::shared_ptr<platform::View>& view, std::vector<std::shared_ptr<platform::View>>& found) {
    found.push_back(view);
    for (const auto& sub : view->subviews()) collectViews(sub, found);
}

class FolderFilesTransitionTest : public testing::FilesInLibraryFixture {
protected:
    void SetUp() override {
        FilesInLibraryFixture::SetUp();
        trips = makeFolder("Desk|Trips");
        sketches = makeFolder("Desk|Sketches");
        makeFolder("Desk|Notes");
        for (int n = 1; n <= 3; ++n)
            testing::makePreviewDrawing(sketches / ("Drawing " + std::to_string(n) + ".lmt"), 160, 120,
                                        std::uint8_t(60 * n), 120, 80);
        root = RootSplitViewController::create();
        window = platform::Window::create(Rect(0, 0, 1024, 768));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
        folders = root->folders();
        const auto& items = folders->items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].url() == sketches) folders->carousel()->scrollToIndex(i, false);
        settle();
        ASSERT_EQ(folders->centredItem()->url(), sketches);
    }
    void TearDown() override {
        root.reset();
        FilesInLibraryFixture::TearDown();
    }
    void settle() { testing::settleWindow(*window, 30); }
    void frame() {
        platform::FrameClock::shared().advance(0.02);
        platform::RunLoop::main().runOnce();
        window->layoutIfNeeded();
    }
    bool settleUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 200 && !done(); ++i) frame();
        return done();
    }
    platform::NavigationController& stack() { return *root->navigation(); }
    std::shared_ptr<FolderCoverView> centredCover() const {
        return folders->carousel()->coverViewAtIndex(folders->carousel()->centredIndex());
    }
    Rect inWindow(const platform::View& view) const { return view.convertRectTo(view.bounds(), window.get()); }
    // Where the transitions play: the stack beside the sidebar.
    Rect container() { return inWindow(*stack().view()); }
    // Every view drawn at (about) `frame`, outside the files screen's own views.
    std::size_t viewsShownAt(const Rect& expected, const std::shared_ptr<platform::View>& except) const {
        std::vector<std::shared_ptr<platform::View>> views;
        collectViews(window, views);
        std::size_t count = 0;
        for (const auto& view : views) {
            if (view->isHidden() || (except && view->isDescendantOfView(except.get()))) continue;
            const auto shown = shownInWindow(*view, *window);
            if (std::abs(shown.minX() - expected.minX()) < 1.5 && std::abs(shown.minY() - expected.minY()) < 1.5 &&
                std::abs(shown.width() - expected.width()) < 1.5 && std::abs(shown.height() - expected.height()) < 1.5)
                ++count;
        }
        return count;
    }
    // The copy of the centred cover flying over the screens (not the carousel's own, nor
    // the files screen's header).
    std::shared_ptr<FolderCoverView> flyingCover(const std::shared_ptr<platform::View>& except) const {
        std::vector<std::shared_ptr<platform::View>> views;
        collectViews(window, views);
        std::shared_ptr<FolderCoverView> found;
        for (const auto& view : views)
            if (auto cover = std::dynamic_pointer_cast<FolderCoverView>(view))
                if (cover->superview() != folders->carousel() && !(except && cover->isDescendantOfView(except.get())))
                    found = cover;
        return found;
    }

    Path sketches, trips;
    std::shared_ptr<RootSplitViewController> root;
    std::shared_ptr<FoldersViewController> folders;
};

TEST_F(FolderFilesTransitionTest, TheDrawingsSpreadOutOfTheCoverAndShrinkBackIntoIt) {
    auto& transitions = *LibraryTransitions::shared();
    const auto cover = inWindow(*centredCover());
    const auto containerViews = stack().view()->subviews().size();

    // Half way under a gesture: the drawings stand half way out of the folder and the
    // cover half way onto the header.
    transitions.beginInteractive();
    folders->selectCentred();
    ASSERT_TRUE(transitions.isInteractive());
    auto files = std::dynamic_pointer_cast<FilesViewController>(stack().topViewController());
    ASSERT_TRUE(files);
    transitions.updateInteractive(0.5);
    frame();
    EXPECT_TRUE(folders->carousel()->isHidden()) << "copies stand in for the carousel";
    EXPECT_TRUE(files->collectionView()->isHidden()) << "and for the grid";
    const auto header = inWindow(*files->folderCover().view());
    const FolderFilesGeometry figure(container(), cover, header, false);
    ASSERT_EQ(files->files().size(), 3u);
    for (const auto& drawing : files->files()) {
        const auto tile = files->tileFrameInWindow(drawing);
        ASSERT_TRUE(tile);
        EXPECT_GE(viewsShownAt(figure.tileAt(*tile, 0.5), files->view()), 1u) << drawing.filename();
    }
    auto flying = flyingCover(files->view());
    ASSERT_TRUE(flying);
    const auto transform = flying->layer()->presentation<AffineTransform>("transform");
    const auto half = figure.coverAt(0.5);
    EXPECT_NEAR(transform.a, half.a, 0.01);
    EXPECT_NEAR(transform.tx, half.tx, 1);
    EXPECT_NEAR(transform.ty, half.ty, 1);
    testing::keepRender(*window, "folder-opening-half-way");

    // Turned back: the carousel as it was, nothing left behind.
    transitions.endInteractive(false);
    ASSERT_TRUE(settleUntil([&] { return !stack().isTransitioning(); }));
    EXPECT_EQ(stack().viewControllers().size(), 1u);
    EXPECT_FALSE(folders->carousel()->isHidden());
    EXPECT_EQ(stack().view()->subviews().size(), containerViews);
    EXPECT_FALSE(files->view()->window());
    EXPECT_FALSE(flyingCover(nullptr));

    // Let play: the files screen whole, its grid and header shown, no copies left.
    folders->selectCentred();
    ASSERT_TRUE(settleUntil([&] { return !stack().isTransitioning(); }));
    files = std::dynamic_pointer_cast<FilesViewController>(stack().topViewController());
    ASSERT_TRUE(files);
    settle();
    EXPECT_FALSE(files->collectionView()->isHidden());
    EXPECT_DOUBLE_EQ(files->folderCover().view()->alpha(), 1);
    EXPECT_DOUBLE_EQ(files->view()->alpha(), 1);
    EXPECT_FALSE(flyingCover(files->view()));
    EXPECT_FALSE(folders->view()->window());

    // Closing half way under a gesture: the same figure backwards, onto the folder's cover
    // even when the carousel was moved meanwhile.
    folders->carousel()->scrollToIndex(0, false);
    std::vector<Rect> tiles;
    for (const auto& drawing : files->files()) tiles.push_back(*files->tileFrameInWindow(drawing));
    const auto shownHeader = inWindow(*files->folderCover().view());
    transitions.beginInteractive();
    root->showFolders(true);
    ASSERT_TRUE(transitions.isInteractive());
    transitions.updateInteractive(0.5);
    frame();
    EXPECT_EQ(folders->centredItem()->url(), sketches);
    const FolderFilesGeometry back(container(), inWindow(*centredCover()), shownHeader, false);
    for (const auto& tile : tiles) EXPECT_GE(viewsShownAt(back.tileAt(tile, 0.5), files->view()), 1u);
    flying = flyingCover(files->view());
    ASSERT_TRUE(flying);
    EXPECT_NEAR(flying->layer()->presentation<AffineTransform>("transform").a, back.coverAt(0.5).a, 0.01);
    testing::keepRender(*window, "folder-closing-half-way");
    transitions.endInteractive(true);
    ASSERT_TRUE(settleUntil([&] { return !stack().isTransitioning(); }));
    EXPECT_EQ(stack().topViewController(), folders);
    EXPECT_FALSE(folders->carousel()->isHidden());
    EXPECT_EQ(stack().view()->subviews().size(), containerViews);
    EXPECT_FALSE(flyingCover(nullptr));
    EXPECT_FALSE(files->collectionView()->isHidden()) << "the screen is whole for its next showing";
    EXPECT_DOUBLE_EQ(files->view()->alpha(), 1);
}

TEST_F(FolderFilesTransitionTest, DrawingsJustAddedRiseInDuringASecondQuarter) {
    const auto added = sketches / "Drawing 2.lmt";
    RootSplitViewController::setFolderScreenFactory([added](const Path& folder) {
        auto files = FilesViewController::make(folder);
        files->setAppearingFilesURLs(std::vector<Path>{added});
        return std::static_pointer_cast<platform::ViewController>(files);
    });
    const auto cover = inWindow(*centredCover());
    auto& transitions = *LibraryTransitions::shared();
    transitions.beginInteractive();
    folders->selectCentred();
    ASSERT_TRUE(transitions.isInteractive());
    auto files = std::dynamic_pointer_cast<FilesViewController>(stack().topViewController());
    ASSERT_TRUE(files);
    EXPECT_FALSE(files->appearingFilesURLs()) << "shown once";
    // A quarter through half a second: the others are on their way, the new one waits.
    transitions.updateInteractive(0.25);
    frame();
    const FolderFilesGeometry figure(container(), cover, inWindow(*files->folderCover().view()), false);
    const auto tile = files->tileFrameInWindow(added);
    ASSERT_TRUE(tile);
    EXPECT_GE(viewsShownAt(figure.appearingStart(*tile), files->view()), 1u);
    transitions.endInteractive(false);
    ASSERT_TRUE(settleUntil([&] { return !stack().isTransitioning(); }));

    // Played by itself it takes half a second; without new drawings a quarter.
    auto timeToOpen = [&] {
        folders->selectCentred();
        double took = 0;
        while (stack().isTransitioning() && took < 2) {
            frame();
            took += 0.02;
        }
        return took;
    };
    const double withNew = timeToOpen();
    EXPECT_GT(withNew, 0.45);
    EXPECT_LT(withNew, 0.6);
    files = std::dynamic_pointer_cast<FilesViewController>(stack().topViewController());
    ASSERT_TRUE(files);
    EXPECT_FALSE(files->collectionView()->isHidden());
    root->showFolders(false);
    settle();
    RootSplitViewController::setFolderScreenFactory([](const Path& folder) {
        return std::static_pointer_cast<platform::ViewController>(FilesViewController::make(folder));
    });
    const double plain = timeToOpen();
    EXPECT_GT(plain, 0.2);
    EXPECT_LT(plain, 0.32);
}

// On a narrow window the change-folder screen is a carousel like the folders screen: the
// files screen closes into it as into its folder, and once drawings are moved the screen
// turns to the chosen folder, opening out of its cover with the moved drawings rising in.
TEST_F(FolderFilesTransitionTest, OnANarrowWindowMovedDrawingsRiseIntoTheFolderTheyWentTo) {
    const auto drawing = sketches / "Drawing 1.lmt";
    root = RootSplitViewController::create(sketches);
    window = platform::Window::create(Rect(0, 0, 480, 800));
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    settle();
    // The narrow window's one stack: its sidebar, then the folder's files.
    auto narrow = root->activeNavigation();
    auto files = std::dynamic_pointer_cast<FilesViewController>(narrow->topViewController());
    ASSERT_TRUE(files);
    ASSERT_TRUE(files->isCompact());
    ASSERT_TRUE(settleUntil([&] { return files->files().size() == 3; }));
    const auto containerViews = narrow->view()->subviews().size();

    std::vector<Path> arrived;
    auto change = ChangeFolderViewController::create(
        {drawing}, sketches, [&](const Path&, const std::vector<Path>& moved) { arrived = moved; });
    narrow->pushViewController(change, true);
    ASSERT_TRUE(narrow->isTransitioning());
    frame();
    frame();
    EXPECT_TRUE(change->carousel()->isHidden()) << "copies of its covers stand in for the carousel";
    EXPECT_TRUE(files->collectionView()->isHidden()) << "and copies of the tiles for the grid";
    testing::keepRender(*window, "narrow-closing-into-change-folder");
    ASSERT_TRUE(settleUntil([&] { return !narrow->isTransitioning(); }));
    EXPECT_EQ(narrow->topViewController(), change);
    EXPECT_FALSE(change->carousel()->isHidden());
    EXPECT_FALSE(files->collectionView()->isHidden()) << "the files screen is whole for its return";
    EXPECT_EQ(narrow->view()->subviews().size(), containerViews);

    const auto& offered = change->folders();
    const auto at = std::find_if(offered.begin(), offered.end(), [&](const Path& f) { return isEqualToURL(f, trips); });
    ASSERT_NE(at, offered.end());
    change->carousel()->scrollToIndex(std::size_t(at - offered.begin()), false);
    settle();
    change->chooseCentredFolder();
    // The drawing moves off the main thread; the screen pops once it has.
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] {
        if (!change->isMoving()) frame();
        return narrow->isTransitioning() || narrow->topViewController() == files;
    }));
    ASSERT_TRUE(narrow->isTransitioning());
    EXPECT_TRUE(isEqualToURL(files->folderURL(), trips)) << "the screen turned to where the drawing went";
    EXPECT_FALSE(files->appearingFilesURLs()) << "the opening took the moved drawing to rise in";
    // Three quarters through: the others are in place, the moved drawing on its way up
    // from below the screen into its tile.
    for (int i = 0; i < 18; ++i) frame();
    testing::keepRender(*window, "narrow-moved-drawing-rising");
    // The narrow files screen keeps no cover in sight: the centred one flies up and off.
    std::vector<std::shared_ptr<platform::View>> views;
    collectViews(window, views);
    std::shared_ptr<FolderCoverView> flying;
    for (const auto& view : views)
        if (auto cover = std::dynamic_pointer_cast<FolderCoverView>(view))
            if (!cover->isDescendantOfView(change->carousel().get()) && !cover->isDescendantOfView(folders->view().get()))
                flying = cover;
    ASSERT_TRUE(flying);
    EXPECT_LT(flying->layer()->presentation<AffineTransform>("transform").ty, -200);
    ASSERT_TRUE(settleUntil([&] { return !narrow->isTransitioning(); }));
    settle();
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(narrow->topViewController(), files);
    EXPECT_EQ(files->files(), arrived);
    EXPECT_EQ(files->titleBar()->titleLabel->text().value_or(""), "Trips");
    EXPECT_FALSE(files->collectionView()->isHidden());
    EXPECT_DOUBLE_EQ(files->view()->alpha(), 1);
    EXPECT_EQ(narrow->view()->subviews().size(), containerViews);
    EXPECT_FALSE(std::filesystem::exists(drawing));
}

}  // namespace
}  // namespace lumigra::library
