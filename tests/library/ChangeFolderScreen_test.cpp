// The change-folder screen headless: the folders it offers on wide and narrow windows,
// its heap of tilted drawings, its keys, and where the drawings are after a choice.

#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/changefolder/HeapTileView.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "support/LibraryFixture.h"
#include "support/PreviewDrawing.h"
#include "tests/common/KeyPresses.h"
#include "tests/common/QtApplication.h"
#include "platform/foundation/RunLoop.h"

#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <chrono>
#include <numbers>
#include <thread>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;
using platform::Rect;

// Runs a real change-folder screen in a window whose clock moves only when a test advances it.
// Set-up makes two folders and puts seven drawings in one of them; show() pushes the screen over a
// plain controller and waits for its folder list. Key presses then enter through the window, and
// settle() alternates the main loop with the clock so that queued file work and animations both
// finish. The screen's callback fills destination and movedTo, which the tests compare with the
// files on disk to tell a move from a cancel.
class ChangeFolderScreenTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        trips = makeFolder("Desk|Trips");
        sketches = makeFolder("Desk|Sketches");
        // Seven drawings are more than the five tilt angles, so the cycle wraps within one heap:
        // the sixth drawing is straight again and the seventh takes the second angle.
        for (int n = 1; n <= 7; ++n) {
            const Path drawing = sketches / ("Drawing " + std::to_string(n) + ".lmt");
            // 30 * n reaches 210 at the seventh drawing and still fits the byte; a ninth would
            // give 270 and wrap to 14.
            testing::makePreviewDrawing(drawing, 160, 120, std::uint8_t(30 * n), 120, 80);
            drawings.push_back(drawing);
        }
    }
    void TearDown() override {
        // The window is released while the base fixture is still set up. The navigation and below
        // pointers last until the fixture object itself is destroyed.
        window.reset();
        LibraryTest::TearDown();
    }
    // The screen pushed over a plain screen standing for the files.
    std::shared_ptr<ChangeFolderViewController> show(std::vector<Path> moving, double width = 1024, double height = 768) {
        below = platform::ViewController::make<platform::ViewController>();
        navigation = platform::NavigationController::create(below);
        navigation->setNavigationBarHidden(true);
        window = platform::Window::create(Rect(0, 0, width, height));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The callback captures this fixture, so the screen may call it only while the test runs.
        // Whatever is moved, the current folder handed over is sketches.
        auto screen = ChangeFolderViewController::create(std::move(moving), sketches,
                                                         [this](const Path& to, const std::vector<Path>& moved) {
                                                             destination = to;
                                                             movedTo = moved;
                                                         });
        navigation->pushViewController(screen, false);
        // The result is not checked on purpose: with no folder to offer, the wait uses up its
        // rounds and the screen is still returned for the test to judge.
        settleUntil([&] { return !screen->folders().empty(); });
        settle();
        return screen;
    }
    // What the file queue sent back lands, and the animations end.
    void settle() {
        // Thirty rounds of 0.05 make 1.5 seconds of virtual time. The main loop runs before the
        // clock so that an animation started by a landed result gets time in the same round.
        for (int i = 0; i < 30; ++i) {
            platform::RunLoop::main().runOnce();
            platform::FrameClock::shared().advance(0.05);
            window->layoutIfNeeded();
        }
    }
    // Returns as soon as the condition holds, or false after 400 rounds. The short real sleep lets
    // other threads work, which the virtual clock cannot do for them. The condition is called many
    // times, so it should only look and not change anything.
    bool settleUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 400 && !condition(); ++i) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }
    bool shown(const std::shared_ptr<ChangeFolderViewController>& screen) const {
        return navigation->topViewController() == screen;
    }
    // Counts the direct entries only, not those of nested folders, and throws if the folder does
    // not exist.
    static std::size_t drawingsIn(const Path& folder) {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".lmt") ++count;
        return count;
    }

    Path trips, sketches;
    std::vector<Path> drawings;
    // Empty means that the callback has not run. A test that shows several screens resets it
    // before each one; movedTo is not reset, so read it only once destination is set.
    std::optional<Path> destination;
    std::vector<Path> movedTo;
    std::shared_ptr<platform::ViewController> below;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<platform::Window> window;
};

TEST(ChangeFolderHeap, TiltsAreZeroSixMinusOneTwoMinusTwoDegrees) {
    const double degree = std::numbers::pi / 180;
    const std::vector<double> expected{0, 6 * degree, -1 * degree, 2 * degree, -2 * degree};
    const auto& angles = ChangeFolderViewController::heapFilesAngles();
    ASSERT_EQ(angles.size(), expected.size());
    for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_DOUBLE_EQ(angles[i], expected[i]) << i;
    // The same six degrees as a literal in radians, so the table is also held to a number that is
    // not computed from kept factors.
    EXPECT_DOUBLE_EQ(angles[1], 0.10471975511965977);
}

TEST_F(ChangeFolderScreenTest, TheHeapPilesTheDrawingsFirstOnTopAndTiltsEveryFifthAlike) {
    auto screen = show(drawings);
    const auto& tiles = screen->heapView()->subviews();
    ASSERT_EQ(tiles.size(), 7u);
    const auto& angles = ChangeFolderViewController::heapFilesAngles();
    // Subviews run from the back to the front, so the first drawing is tiles[6] and the seventh is
    // tiles[0].
    for (std::size_t i = 0; i < 7; ++i) {
        // Drawing i is the i-th from the top of the pile.
        const auto& tile = tiles[6 - i];
        // For a pure rotation a is the cosine and b the sine, so atan2 gives the signed angle
        // back. Drawing 5 is compared with angles[0] and drawing 6 with angles[1].
        EXPECT_NEAR(std::atan2(tile->transform().b, tile->transform().a), angles[i % 5], 1e-9) << i;
        EXPECT_EQ(tile->bounds().size, screen->heapSize()) << i;
        EXPECT_EQ(tile->center(), screen->heapView()->bounds().center()) << i;
    }
    // Each tile is the size of the centred cover, and the pile rises just below the carousel.
    auto cover = screen->carousel()->coverViewAtIndex(screen->carousel()->centredIndex());
    ASSERT_TRUE(cover);
    EXPECT_EQ(screen->heapSize(), cover->frame().size);
    EXPECT_EQ(screen->heapView()->bounds().size, cover->frame().size);
    EXPECT_DOUBLE_EQ(screen->heapView()->center().y, screen->heapCenterY());
    EXPECT_GT(screen->heapView()->frame().minY(), screen->carousel()->frame().maxY());
}

TEST_F(ChangeFolderScreenTest, AWideWindowLeavesTheCurrentFolderOutANarrowOneOffersIt) {
    auto wide = show({drawings[0]});
    EXPECT_EQ(wide->folders(), std::vector<Path>{trips});
    auto narrow = show({drawings[0]}, 420, 760);
    // The order of the two folders is not part of the rule, so the current one is searched for
    // rather than expected at an index.
    ASSERT_EQ(narrow->folders().size(), 2u);
    EXPECT_NE(std::find(narrow->folders().begin(), narrow->folders().end(), sketches), narrow->folders().end());
    // It starts beside the folder the drawings are in.
    EXPECT_EQ(narrow->folders()[narrow->carousel()->centredIndex()], trips);
}

TEST_F(ChangeFolderScreenTest, WithNoOtherFolderTheHeapTakesHalfTheScreenAndOnlyCancelLeaves) {
    // Trips must go before the screen is shown. On this wide window Sketches is left out as the
    // current folder, so nothing remains to offer.
    fs::remove_all(trips);
    auto screen = show({drawings[0], drawings[1]});
    EXPECT_TRUE(screen->folders().empty());
    // Half of the 1024 by 768 window in each direction.
    EXPECT_EQ(screen->heapSize(), (platform::Size{512, 384}));
    // Return has no centred folder to choose here, so the screen must stay.
    window->sendKeyPress(testing::key(0x28, "\r"));
    settle();
    EXPECT_TRUE(shown(screen));
    window->sendKeyPress(testing::key(0x29, "\x1b"));
    settle();
    EXPECT_FALSE(shown(screen));
    // Both sides are checked: the callback stayed silent and all seven drawings are still in their
    // folder.
    EXPECT_FALSE(destination);
    EXPECT_EQ(drawingsIn(sketches), 7u);
}

// The notice and Cancel share the top row: on a narrow window the notice is drawn smaller,
// whole, and its text ends left of Cancel's title.
TEST_F(ChangeFolderScreenTest, TheNoticeKeepsClearOfCancelAtEveryWidth) {
    for (const double width : {1024.0, 500.0, 420.0}) {
        SCOPED_TRACE(width);
        auto screen = show({drawings[0]}, width, 760);
        std::shared_ptr<platform::Label> notice;
        std::shared_ptr<platform::Button> cancel;
        for (const auto& view : screen->view()->subviews()) {
            if (auto label = std::dynamic_pointer_cast<platform::Label>(view);
                label && label->text().value_or("").starts_with("Choose a folder"))
                notice = label;
            if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) cancel = button;
        }
        ASSERT_TRUE(notice && cancel);
        const auto frame = notice->frame();
        // Measures with the font the label draws with at this width, since the nominal font would
        // give too wide a text on a narrow window.
        const QFont drawn = notice->fontFittingWidth(frame.width());
        const double textWidth = QFontMetricsF(drawn).horizontalAdvance(QString::fromStdString(*notice->text()));
        EXPECT_LE(textWidth, frame.width());
        // The text is centred in its frame, so its right edge is half its width past the middle: a
        // text 200 wide in a frame 300 wide ends 50 before the frame does.
        const double textRight = frame.midX() + textWidth / 2;
        // The title's frame is in the button's coordinates, while the notice lies directly in the
        // screen's view; both must be in the same space to be compared.
        const auto cancelTitle = cancel->convertRectTo(cancel->titleLabel()->frame(), screen->view().get());
        // The title may be narrower than its label, so half of the spare width is skipped: a title
        // 50 wide in a label 80 wide starts 15 in.
        const double cancelLeft = cancelTitle.minX() + (cancelTitle.width() - cancel->titleLabel()->intrinsicContentSize().width) / 2;
        EXPECT_LT(textRight, cancelLeft);
        window.reset();
    }
}

TEST_F(ChangeFolderScreenTest, KeysPageCancelAndChoose) {
    // With Zoo the wide window offers two folders, Trips and Zoo, so an arrow has somewhere to go.
    makeFolder("Desk|Zoo");
    struct Case {
        const char* name;
        std::vector<platform::KeyPress> presses;
        bool closes;
        std::size_t moved;
    };
    // Return stays last because it moves the two drawings out of Sketches, and the cases before it
    // need them there.
    const Case cases[] = {
        {"Escape", {testing::key(0x29, "\x1b")}, true, 0},
        {"Ctrl+W", {testing::key(0x1a, "w", platform::KeyModifierCommand)}, true, 0},
        // Empty: the arrow towards the other folder.
        {"An arrow pages", {}, false, 0},
        {"Return", {testing::key(0x28, "\r")}, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        destination.reset();
        auto screen = show({drawings[0], drawings[1]});
        ASSERT_EQ(screen->folders().size(), 2u);
        // Index and heap size are taken before the keys, as paging changes the first and choosing
        // shrinks the second.
        const auto centred = screen->carousel()->centredIndex();
        const auto heapSize = screen->heapSize();
        auto presses = c.presses;
        // The arrow depends on which end is centred, so the press leads to the other folder and
        // not past the end of the list.
        if (presses.empty()) presses = {testing::key(centred == 0 ? 0x4f : 0x50)};
        for (const auto& press : presses) window->sendKeyPress(press);
        // A choice closes the screen only after work on the file queue, so closing is polled for;
        // staying open has no event to wait for.
        if (c.closes) EXPECT_TRUE(settleUntil([&] { return !shown(screen); }));
        else settle();
        EXPECT_EQ(shown(screen), !c.closes);
        // With two folders this names the other one: 0 becomes 1 and 1 becomes 0.
        if (!c.closes) EXPECT_EQ(screen->carousel()->centredIndex(), (centred + 1) % 2);
        if (c.moved) {
            ASSERT_TRUE(destination);
            EXPECT_EQ(*destination, screen->folders()[centred]);
            EXPECT_EQ(movedTo.size(), c.moved);
            // The chosen folder started empty, so its count is exactly the number moved.
            EXPECT_EQ(drawingsIn(*destination), c.moved);
            // The heap shrank into the chosen cover, straightened.
            EXPECT_EQ(screen->heapView()->bounds().size, (platform::Size{heapSize.width * 0.75, heapSize.height * 0.75}));
            for (const auto& tile : screen->heapView()->subviews())
                EXPECT_EQ(tile->transform(), platform::AffineTransform::identity());
        } else {
            EXPECT_FALSE(destination);
        }
    }
}

}  // namespace
}  // namespace lumigra::library
