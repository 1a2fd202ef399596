// The community screens headless over the embedded store: the gallery's grid with its
// bars (what each category offers, a vote from the bar), the author's page with counters
// and badges, the report panel and the badge screen, each rendered to a PNG to look at.

#include "cloud/core/RecordSchema.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/gallery/PreviewImageCache.h"
#include "cloud/screens/CommunityBadgeViewController.h"
#include "cloud/screens/CommunityGalleryEntry.h"
#include "cloud/screens/CommunityReportViewController.h"
#include "cloud/screens/CommunityServices.h"
#include "cloud/screens/CommunityUserViewController.h"
#include "cloud/support/RecordingBackend.h"
#include "common/ExternalTool.h"
#include "platform/view/render/ViewRenderer.h"
#include "tests/common/MainLoop.h"
#include "tests/common/ScreenFixture.h"
#include "tests/common/KeepRender.h"
#include "tests/common/KeyPresses.h"

#include <QBuffer>
#include <QPainter>
#include <set>

namespace lumigra::testing {
namespace {

using namespace cloud;
using namespace platform;

std::string pictureBytes(int seed) {
    QImage image(480, 360, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv((seed * 47) % 360, 90, 240));
    painter.setBrush(QColor::fromHsv((seed * 47 + 180) % 360, 160, 200));
    painter.drawEllipse(QPointF(120 + seed * 13 % 240, 180), 90, 90);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class CommunityScreensTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        store = EmbeddedDatabaseBackend::open((folder.path() / "community").string());
        me = store->currentUserRecordName().value();
        const auto now = Timestamp::now();
        for (int i = 0; i < 14; ++i) {
            CloudRecord record{record_types::Images, makeRecordName(), {}, {}};
            record.set("user", RecordReference{me});
            record.set("name", std::string("Ada"));
            record.set("title", "Drawing%20" + std::to_string(i));
            record.set("createdAt", Timestamp{now.milliseconds - (30 + i) * 3600 * 1000});
            record.set("featured", std::int64_t{1});
            record.set("thumbnail", AssetRef{store->uploadAsset(pictureBytes(i))->hash, {}});
            ASSERT_TRUE(store->importRecords({record}));
        }
        database = std::make_shared<PublicDatabase>(store);
        gallery = CommunityGallery::make({database, nullptr, nullptr, nullptr});
    }
    void TearDown() override {
        // Pictures still on their way are written before the test's store goes, and
        // before the process may exit under a worker still inside Qt's image code.
        PreviewImageCache::shared()->waitUntilIdle();
        ScreenFixture::TearDown();
    }

    static void render(View& view, const std::string& name) { keepRender(view, name); }

    // Lets the pictures decode behind and the answers reach the main queue.
    void settle() {
        for (int i = 0; i < 40; ++i) {
            pumpMainLoopUntil([] { return true; });
            advance(0.05);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            RunLoop::main().runOnce();
        }
        window->layoutIfNeeded();
    }

    // The gallery in its own stack (navigation), as the app shows it, once its first page has come.
    std::shared_ptr<CommunityViewController> openGallery() {
        auto community = CommunityViewController::communityViewController(gallery);
        navigation = NavigationController::create(community);
        navigation->loadViewIfNeeded();
        navigation->setNavigationBarHidden(true);
        navigation->delegate = std::make_shared<CommunityNavigationDelegate>();
        openWindow(Rect(0, 0, 1024, 768), navigation);
        EXPECT_TRUE(pumpMainLoopUntil([&] { return gallery->hasCategories() && !gallery->isLoading(); }));
        settle();
        return community;
    }

    static bool gallery_loaded(const std::shared_ptr<CommunityViewController>& community) {
        return community->isViewLoaded() && community->gallery()->hasCategories() && !community->gallery()->isLoading();
    }
    // What is shown over the stack or over its top screen.
    static std::shared_ptr<ViewController> presented(const std::shared_ptr<NavigationController>& navigation) {
        if (auto p = navigation->presentedViewController()) return p;
        return navigation->topViewController()->presentedViewController();
    }

    TemporaryFolder folder;
    std::shared_ptr<EmbeddedDatabaseBackend> store;
    std::shared_ptr<PublicDatabase> database;
    std::shared_ptr<CommunityGallery> gallery;
    std::shared_ptr<NavigationController> navigation;  // the stack openGallery shows
    std::string me;
};

TEST_F(CommunityScreensTest, TheGalleryShowsACategoryWithItsBarsAndVotesFromThem) {
    auto community = openGallery();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(community->tabControl()->selectedTab(), "Featured");
    ASSERT_EQ(community->collectionView()->numberOfItemsInSection(0), 14);
    render(*window, "community-gallery");

    // Featured: vote and import, no trash, no report.
    const auto first = gallery->images().front().record()->recordName;
    auto bar = std::dynamic_pointer_cast<CommunityButtonsBar>(
        community->collectionView()->supplementaryView(kCommunityButtonsKind, {0, 0}));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->voteButton()->isHidden());
    EXPECT_TRUE(bar->trashButton()->isHidden());
    EXPECT_TRUE(bar->reportButton()->isHidden());
    bar->vote();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return gallery->isVoted(first) && gallery->images().front().voteCount() == 1; }));
    bar = std::dynamic_pointer_cast<CommunityButtonsBar>(community->collectionView()->supplementaryView(kCommunityButtonsKind, {0, 0}));
    EXPECT_TRUE(bar->isVoted());
    EXPECT_EQ(bar->voteCount(), 1);

    // "New" offers a report and hides the count; "My Drawings" the trash without a vote.
    community->selectCategory("New");
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !gallery->isLoading(); }));
    settle();
    bar = std::dynamic_pointer_cast<CommunityButtonsBar>(community->collectionView()->supplementaryView(kCommunityButtonsKind, {0, 0}));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->reportButton()->isHidden());
    EXPECT_TRUE(bar->isVoteCountHidden());
    render(*window, "community-gallery-new");

    // Import hands the picture to the library.
    std::string imported;
    CommunityServices::shared().importPicture = [&](const std::string& file, const std::string&) { imported = file; };
    bar->importDrawing();
    EXPECT_FALSE(imported.empty());
    CommunityServices::shared().importPicture = nullptr;

    // The report panel, centred over the gallery.
    community->presentReportForImage(0);
    settle();
    auto report = std::dynamic_pointer_cast<CommunityReportViewController>(presented(navigation));
    ASSERT_TRUE(report);
    render(*window, "community-report");
    report->cancel();
    settle();

    // A tap on a drawing opens its author's page.
    community->selectCategory("Featured");
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !gallery->isLoading(); }));
    settle();
    community->selectItem(1);
    settle();
    auto user = std::dynamic_pointer_cast<CommunityUserViewController>(navigation->topViewController());
    ASSERT_TRUE(user);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return user->author()->hasLoaded(); }));
    settle();
    EXPECT_EQ(user->userNameLabel()->text(), "Ada");
    EXPECT_EQ(user->postCountLabel()->text(), "14 drawings");
    EXPECT_EQ(user->voteCountLabel()->text(), "1 votes");
    EXPECT_FALSE(user->postsBadgeButton()->isHidden());  // post.L2
    EXPECT_FALSE(user->votesBadgeButton()->isHidden());  // like.L1: the author gave a vote
    EXPECT_EQ(user->currentItem(), 1);
    render(*window, "community-user");

    user->presentBadge(*user->postsBadgeButton());
    auto badge = std::dynamic_pointer_cast<CommunityBadgeViewController>(presented(navigation));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->badge()->identifier, "post.L2");
    advance(1.5);
    settle();
    render(*window, "community-badge");
    advance(5);
    settle();
    EXPECT_FALSE(presented(navigation));  // closed itself

    user->navigateToCommunity();
    settle();
    advance(1);
    settle();
    EXPECT_EQ(navigation->topViewController(), community);
    EXPECT_FALSE(community->collectionView()->isHidden());
    EXPECT_EQ(community->view()->alpha(), 1);
}

// The service refuses for too many requests and asks for a wait: a page refused leaves the
// status line saying when to try again, a vote refused over the drawings a notice that
// goes once the wait is over; the vote is not sent again meanwhile.
TEST_F(CommunityScreensTest, ARefusalForTooManyRequestsTellsWhenToTryAgain) {
    auto clock = std::make_shared<VirtualClock>(100);
    RunLoop::main().setClock(clock);
    struct Restore {
        ~Restore() { RunLoop::main().setClock(SystemClock::shared()); }
    } restore;
    auto recording = std::make_shared<RecordingBackend>(store);
    gallery = CommunityGallery::make({std::make_shared<PublicDatabase>(recording), nullptr, nullptr, nullptr});
    const CloudError refusal{CloudErrorCode::ServiceUnavailable, "Too many requests from this address", 120};
    recording->failQueries(record_types::Images, 1, refusal);
    auto community = openGallery();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(gallery->images().empty());
    EXPECT_FALSE(community->statusLabel()->isHidden());
    EXPECT_EQ(community->statusLabel()->text(), "Too many requests right now. Try again in 120 seconds.");
    render(*window, "community-gallery-refused-page");

    gallery->reload();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !gallery->isLoading() && gallery->images().size() == 14; }));
    settle();
    EXPECT_TRUE(community->statusLabel()->isHidden());
    EXPECT_TRUE(community->noticeLabel()->isHidden());
    recording->failSaves(1, refusal);
    auto bar = std::dynamic_pointer_cast<CommunityButtonsBar>(community->collectionView()->supplementaryView(kCommunityButtonsKind, {0, 0}));
    ASSERT_TRUE(bar);
    bar->vote();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !community->noticeLabel()->isHidden(); }));
    settle();
    EXPECT_EQ(community->noticeLabel()->text(), "Too many requests right now. Try again in 120 seconds.");
    EXPECT_EQ(recording->saves, 1);
    EXPECT_FALSE(gallery->isVoted(gallery->images().front().record()->recordName));
    render(*window, "community-gallery-refused-vote");

    RunLoop::main().advance(119);
    settle();
    EXPECT_FALSE(community->noticeLabel()->isHidden());
    RunLoop::main().advance(2);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return community->noticeLabel()->isHidden(); }));
    EXPECT_EQ(recording->saves, 1);

    // The author's page, its drawings refused, says why and when to try again.
    recording->failQueries(record_types::Images, 1, refusal);
    community->selectItem(0);
    settle();
    auto user = std::dynamic_pointer_cast<CommunityUserViewController>(navigation->topViewController());
    ASSERT_TRUE(user);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !user->messageLabel()->isHidden(); }));
    settle();
    EXPECT_EQ(user->messageLabel()->text(),
              "The author's drawings cannot be shown right now\nToo many requests right now. Try again in 120 seconds.");
    render(*window, "community-user-refused");
}

// The grid makes cells and bars ahead for the drawings past its edge; scrolling there takes
// them instead of making views inside the frame, and each shows its own drawing and count,
// not the one it was warmed with.
TEST_F(CommunityScreensTest, CellsMadeAheadShowTheDrawingTheyLandOn) {
    const auto now = Timestamp::now();
    for (int i = 0; i < 16; ++i) {
        CloudRecord record{record_types::Images, makeRecordName(), {}, {}};
        record.set("user", RecordReference{me});
        record.set("createdAt", Timestamp{now.milliseconds - (60 + i) * 3600 * 1000});
        record.set("featured", std::int64_t{1});
        record.set("voteCount", std::int64_t{100 + i});
        record.set("thumbnail", AssetRef{store->uploadAsset(pictureBytes(20 + i))->hash, {}});
        ASSERT_TRUE(store->importRecords({record}));
    }
    auto community = CommunityViewController::communityViewController(gallery);
    auto navigation = NavigationController::create(community);
    navigation->loadViewIfNeeded();
    navigation->setNavigationBarHidden(true);
    openWindow(Rect(0, 0, 1024, 768), navigation);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return gallery_loaded(community) && gallery->images().size() == 30; }));
    settle();
    auto grid = community->collectionView();
    auto stock = community->cellStock();
    while (stock->prepareOne()) {
    }
    ASSERT_GT(stock->size(), 0u);
    const int madeOnDemand = stock->madeOnDemand();

    // Step by step to the end: the grid keeps reusing what scrolled away and takes the rest
    // from the stock.
    const double end = grid->contentSize().width - grid->bounds().size.width;
    for (double x = grid->contentOffset().x; x < end; x = std::min(end, x + 40)) {
        grid->setContentOffset(Point(std::min(end, x + 40), grid->contentOffset().y));
        window->layoutIfNeeded();
        while (stock->prepareOne()) {
        }
    }
    EXPECT_EQ(stock->madeOnDemand(), madeOnDemand);
    EXPECT_GT(stock->madeAhead(), 0);
    const auto cells = grid->visibleCells();
    ASSERT_FALSE(cells.empty());
    for (const auto& view : cells) {
        auto cell = std::dynamic_pointer_cast<CommunityFileCell>(view);
        ASSERT_TRUE(cell);
        const auto path = grid->indexPathForCell(*cell);
        ASSERT_TRUE(path);
        const auto& image = gallery->images()[std::size_t(path->item)];
        EXPECT_EQ(cell->pictureFile(), image.thumbnailFile()) << path->item;
        auto bar = std::dynamic_pointer_cast<CommunityButtonsBar>(grid->supplementaryView(kCommunityButtonsKind, *path));
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->voteCount(), image.voteCount()) << path->item;
    }
    settle();
    render(*window, "community-gallery-end");
}

TEST(CommunityLinks, OnlyWebAddressesAndTheCommunityLinkAreTakenAsSuch) {
    struct Case {
        std::string text;
        bool web, community;
    } cases[] = {{"https://example.org/activity", true, false}, {"http://example.org", true, false},
                 {"file:///etc/passwd", false, false},         {"javascript:alert(1)", false, false},
                 {"lumigra://community", false, true},          {"LUMIGRA://Community", false, true},
                 {"lumigra://other", false, false},             {"", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isOpenableLink(c.text), c.web) << c.text;
        EXPECT_EQ(isCommunityLink(c.text), c.community) << c.text;
    }
    EXPECT_FALSE(openLinkInBrowser("file:///etc/passwd"));
}

// The sideways grid shows whole columns: every drawing in sight is wholly in sight, with
// its bar, at the common window sizes (a column cut at the window's edge looked broken).
TEST_F(CommunityScreensTest, TheGridsColumnsFitTheWindow) {
    struct Case {
        double width, height;
        std::size_t columns;  // at least this many in sight
    } cases[] = {{1024, 768, 4}, {1920, 1080, 5}, {1280, 800, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        auto community = CommunityViewController::communityViewController(gallery);
        auto navigation = NavigationController::create(community);
        navigation->loadViewIfNeeded();
        navigation->setNavigationBarHidden(true);
        openWindow(Rect(0, 0, c.width, c.height), navigation);
        ASSERT_TRUE(pumpMainLoopUntil([&] { return gallery_loaded(community); }));
        settle();
        render(*window, "community-grid-" + std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        auto grid = community->collectionView();
        std::set<long> columns;
        for (const auto& cell : grid->visibleCells()) {
            const Rect frame = cell->convertRectTo(cell->bounds(), nullptr);
            if (frame.maxX() <= 0 || frame.minX() >= c.width) continue;  // made ahead, out of sight
            EXPECT_GE(frame.minX(), -0.5) << frame.minX();
            EXPECT_LE(frame.maxX(), c.width + 0.5) << frame.minX() << " cut at the window's edge";
            EXPECT_LE(frame.maxY() + 60, c.height + 0.5) << "its bar is cut at the window's foot";
            columns.insert(std::lround(frame.minX()));
        }
        EXPECT_GE(columns.size(), c.columns);
    }
}

// Opened over a screen that is not a stack (the link at launch), the gallery covers the
// window and follows it when the window is resized.
TEST_F(CommunityScreensTest, TheGalleryOverAScreenFollowsTheWindowsSize) {
    auto root = ViewController::make();
    openWindow(Rect(0, 0, 1024, 768), root);
    presentCommunityGallery(*root);
    settle();
    auto stack = root->presentedViewController();
    ASSERT_TRUE(stack);
    for (const Size size : {Size(1920, 1080), Size(800, 600)}) {
        window->setFrame(Rect(0, 0, size.width, size.height));
        window->layoutIfNeeded();
        settle();
        const Rect shown = stack->view()->convertRectTo(stack->view()->bounds(), nullptr);
        EXPECT_EQ(shown.size.width, size.width);
        EXPECT_EQ(shown.size.height, size.height);
        EXPECT_EQ(shown.origin.x, 0);
        EXPECT_EQ(shown.origin.y, 0);
    }
}

// The gallery's way back answers the keys too, as a folder's files do: Ctrl+W and Escape
// each go back to the screen it came from.
TEST_F(CommunityScreensTest, CtrlWAndEscapeGoBackFromTheGallery) {
    struct Case {
        const char* name;
        platform::KeyPress press;
    } cases[] = {{"Ctrl+W", key(0x1a, "w", KeyModifierCommand)}, {"Escape", key(0x29, KeyInputEscape)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = ViewController::make();
        auto navigation = NavigationController::create(root);
        navigation->loadViewIfNeeded();
        navigation->setNavigationBarHidden(true);
        openWindow(Rect(0, 0, 1024, 768), navigation);
        auto community = presentCommunityGallery(*root);
        ASSERT_TRUE(pumpMainLoopUntil([&] { return gallery_loaded(community); }));
        settle();
        ASSERT_EQ(navigation->topViewController(), community);
        EXPECT_TRUE(window->sendKeyPress(c.press));
        advance(1);
        settle();
        EXPECT_EQ(navigation->topViewController(), root);
    }
}

TEST_F(CommunityScreensTest, AWheelScrollsTheSidewaysGrid) {
    auto community = CommunityViewController::communityViewController(gallery);
    auto navigation = NavigationController::create(community);
    navigation->loadViewIfNeeded();
    navigation->setNavigationBarHidden(true);
    openWindow(Rect(0, 0, 1024, 768), navigation);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return gallery_loaded(community); }));
    settle();
    auto grid = community->collectionView();
    ASSERT_GT(grid->contentSize().width, grid->bounds().size.width + 100);
    grid->setContentOffset(Point(100, grid->contentOffset().y));
    const double y = grid->contentOffset().y;

    // One notch as the window sends it: a gesture that begins with the movement and ends.
    struct Case {
        const char* what;
        Point delta;
        double moved;
    } cases[] = {{"a wheel turned down", {0, -15}, 15}, {"a wheel turned up", {0, 15}, -15}, {"a sideways wheel", {-15, 0}, 15}};
    for (const auto& c : cases) {
        const double x = grid->contentOffset().x;
        Event notch;
        notch.type = EventType::Scroll;
        notch.pointerLocation = Point(500, 400);
        notch.scrollPhase = ScrollPhase::Began;
        notch.scrollDelta = c.delta;
        window->sendScrollEvent(notch);
        notch.scrollPhase = ScrollPhase::Ended;
        notch.scrollDelta = {};
        window->sendScrollEvent(notch);
        advance(1);
        EXPECT_NEAR(grid->contentOffset().x - x, c.moved, 0.5) << c.what;
        EXPECT_EQ(grid->contentOffset().y, y) << c.what;
    }
}

}  // namespace
}  // namespace lumigra::testing

namespace lumigra::testing {
namespace {

// A folders screen as the library would offer it: a carousel and covers.
class FakeFolders : public cloud::CommunityFoldersScreen {
public:
    FakeFolders() {
        screen = platform::ViewController::make();
        carousel = platform::View::make();
        screen->view()->addSubview(carousel);
        screen->view()->setBackgroundColor(platform::ViewColor::gray(0.9));
    }
    std::shared_ptr<platform::ViewController> viewController() const override { return screen; }
    std::shared_ptr<platform::View> collectionView() const override { return carousel; }
    std::shared_ptr<platform::View> mainFolderView() const override {
        return platform::View::withFrame(platform::Rect(362, 234, 300, 300));
    }
    std::vector<std::shared_ptr<platform::View>> otherFoldersViews() const override {
        return {platform::View::withFrame(platform::Rect(20, 284, 200, 200)), platform::View::withFrame(platform::Rect(804, 284, 200, 200))};
    }
    std::shared_ptr<platform::ViewController> screen;
    std::shared_ptr<platform::View> carousel;
};

TEST(CommunityFoldersTransition, TheCoverLeavesByTheRulesAndPicturesFitTheLimits) {
    using cloud::CommunityFoldersTransition;
    // Wide: from x = 300 in 1000 points, 840 to the right and 1.2 times larger.
    auto wide = CommunityFoldersTransition::mainFolderAwayTransform(platform::Rect(300, 100, 200, 200), {1000, 800}, false);
    EXPECT_DOUBLE_EQ(wide.tx, 840);
    EXPECT_DOUBLE_EQ(wide.a, 1.2);
    // Narrow: from y = 120 in 800 points, 680 up.
    auto narrow = CommunityFoldersTransition::mainFolderAwayTransform(platform::Rect(0, 120, 200, 200), {400, 800}, true);
    EXPECT_DOUBLE_EQ(narrow.ty, -680);
    EXPECT_DOUBLE_EQ(narrow.a, 1);
    struct Case {
        platform::Size size, limit, expected;
    } cases[] = {{{100, 50}, {200, 200}, {100, 50}},    // smaller: unchanged
                 {{100, 400}, {200, 200}, {50, 200}},   // narrower but taller
                 {{400, 800}, {200, 200}, {50, 200}}};  // still taller once narrowed: maxW * maxH / h0
    for (const auto& c : cases) {
        auto fitted = CommunityFoldersTransition::fittedSize(c.size, c.limit);
        EXPECT_DOUBLE_EQ(fitted.width, c.expected.width);
        EXPECT_DOUBLE_EQ(fitted.height, c.expected.height);
    }
}

TEST_F(CommunityScreensTest, GoingToTheGalleryAndBackFromTheFoldersLeavesNothingBehind) {
    auto folders = std::make_shared<FakeFolders>();
    auto navigation = NavigationController::create(folders->screen);
    navigation->loadViewIfNeeded();
    navigation->setNavigationBarHidden(true);
    auto delegate = std::make_shared<CommunityNavigationDelegate>(
        std::weak_ptr<NavigationControllerDelegate>{},
        [folders](const std::shared_ptr<ViewController>& screen) -> std::shared_ptr<CommunityFoldersScreen> {
            return screen == folders->screen ? folders : nullptr;
        });
    navigation->delegate = delegate;
    openWindow(Rect(0, 0, 1024, 768), navigation);
    auto community = presentCommunityGallery(*folders->screen);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return gallery_loaded(community); }));
    settle();
    advance(1);
    settle();
    EXPECT_EQ(navigation->topViewController(), community);
    EXPECT_EQ(community->view()->alpha(), 1);
    EXPECT_FALSE(folders->carousel->isHidden());

    community->navigateToFolders();
    advance(0.1);
    render(*window, "community-to-folders-midway");
    advance(1);
    settle();
    EXPECT_EQ(navigation->topViewController(), folders->screen);
    EXPECT_FALSE(folders->carousel->isHidden());
    EXPECT_FALSE(community->collectionView()->isHidden());
    EXPECT_EQ(community->view()->alpha(), 1);
    // Only the folders screen is left where the screens were shown.
    auto container = folders->screen->view()->superview();
    ASSERT_TRUE(container);
    EXPECT_EQ(container->subviews().size(), 1u);
}

}  // namespace
}  // namespace lumigra::testing
