// The library's screens headless: the root split view with its sidebar and carousel,
// a folder opened from the sidebar, drawings moved through the change-folder screen,
// a cover chosen in the folder settings, the narrow layout. Each step is rendered to a
// PNG for a person to look at.

#include "app/highlights/HighlightActions.h"
#include "app/info/InfoViewController.h"
#include "app/preferences/screens/SettingsStack.h"
#include "app/sound/AudioManager.h"
#include "library/ordering/OrderingKey.h"
#include "library/records/FolderInfo.h"
#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/FolderStandInViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "library/screens/sidebar/SidebarDropHandler.h"
#include "library/screens/sidebar/SidebarViewController.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/Button.h"
#include "platform/share/ItemProvider.h"
#include "platform/view/core/Window.h"
#include "platform/view/dragdrop/DragDropController.h"
#include "platform/view/dragdrop/DragInteraction.h"
#include "platform/view/dragdrop/DropInteraction.h"
#include "platform/view/input/TouchSequencer.h"
#include "library/screens/common/LibraryHooks.h"
#include "library/screens/common/LibraryNotifications.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/render/ViewRenderer.h"
#include "support/LibraryFixture.h"
#include "support/PreviewDrawing.h"
#include "tests/common/ExternalTool.h"
#include "tests/common/KeyPresses.h"
#include "tests/common/MainLoop.h"
#include "tests/common/QtApplication.h"
#include "tests/common/KeepRender.h"
#include "tests/common/SettleWindow.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace lumigra::library {

// Rows read by their title (and folder) in failures.
void PrintTo(const SidebarRow& row, std::ostream* out) {
    *out << row.title;
    // A row without a url, such as a settings row, prints as its title alone; the test keeps the
    // optional from being dereferenced when it is empty.
    if (row.url) *out << " " << row.url->filename();
}

namespace {

namespace fs = std::filesystem;

// The fixture owns the window, and settle(), settleUntil() and render() work on it, so a test
// calls open() before them. Time stands still between frames: the clock is virtual and moves when
// a helper or a test advances it. The tests start from the same disk, one empty folder and one
// with three drawings, and several of the expected counts follow from that.
class LibraryScreensTest : public testing::LibraryTest {
protected:
    // The base class comes first, since makeFolder() and the drawings below need the library it
    // prepares. The Qt application must exist before a window or a picture is made.
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        // With virtual time an animation moves by the steps given to advance() and not by how fast
        // the machine is, so a test can stop half way through a transition and look.
        platform::FrameClock::shared().useVirtualTime();
        // The factory is static and would carry over from one test to the next. Null means the
        // root's own choice, which the tests without a factory find to be a
        // FolderStandInViewController.
        RootSplitViewController::setFolderScreenFactory(nullptr);
        // The part before the bar belongs to the folder's name on disk. It stays when the title
        // changes, as the settings test shows: "Desk|Sketches" becomes "Desk|Sketchbook".
        trips = makeFolder("Desk|Trips");
        sketches = makeFolder("Desk|Sketches");
        // Drawing 1, 2 and 3 get 60, 120 and 180 as their first colour value, which fit in eight
        // bits, so the cast loses nothing and the pictures can be told apart in the renders. Trips
        // is left empty; the move test compares its whole content afterwards.
        for (int n = 1; n <= 3; ++n)
            testing::makePreviewDrawing(sketches / ("Drawing " + std::to_string(n) + ".lmt"), 160, 120,
                                        std::uint8_t(60 * n), 120, 80);
    }
    // The window goes before the rest is taken down, so that no screen of it is still held by the
    // fixture when the base class finishes.
    void TearDown() override {
        window.reset();
        // Some tests install a lambda that captures their local variables by reference. Those are
        // gone once the test body returns, so the factory is dropped here, before anything could
        // call it again.
        RootSplitViewController::setFolderScreenFactory(nullptr);
        AudioManager::sharedManager().terminate();
        LibraryTest::TearDown();
    }
    // Builds the root in a window of the given size; the width decides whether it collapses (1024
    // does not, 480 does). The window is kept in the fixture, so a second call in the same test
    // replaces the first one. It settles before returning, so callers find the sidebar and the
    // carousel already filled.
    std::shared_ptr<RootSplitViewController> open(double width, double height) {
        auto root = RootSplitViewController::create();
        window = platform::Window::create(platform::Rect(0, 0, width, height));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
        return root;
    }
    // Lets the disk watchers report and the animations end.
    void settle() { testing::settleWindow(*window, 30); }
    // Waits for work whose end cannot be told in frames, such as a move on the file queue. A pass
    // runs the main loop, advances the clock by 0.02 s and lays out, so at most 400 passes give 8
    // s of animation time. The short sleep adds real time, at least 0.8 s over a full wait, for
    // other threads to work in.
    bool settleUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 400 && !condition(); ++i) {
            platform::RunLoop::main().runOnce();
            platform::FrameClock::shared().advance(0.02);
            window->layoutIfNeeded();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The condition is asked once more, so one that comes true in the last pass still counts.
        // It is therefore called again after it has succeeded, and must not change anything when
        // called.
        return condition();
    }
    void render(const std::string& name) { testing::keepRender(*window, name); }
    // Plain paths, set in SetUp. They do not follow a folder that a test renames or deletes, which
    // lets a test go on comparing with the old place.
    fs::path trips, sketches;
    std::shared_ptr<platform::Window> window;
};

TEST_F(LibraryScreensTest, TheRootShowsTheSidebarBesideTheCarousel) {
    auto root = open(1024, 768);
    ASSERT_FALSE(root->isCollapsed());
    // The sidebar's model counts the two user folders alone, while the carousel's items also take
    // in the trash and the learning pages: 1 + 2 + 3 = 6, or 7 with a highlight.
    EXPECT_EQ(root->sidebar()->model()->folders().size(), 2u);
    auto folders = root->folders();
    // The trash, the highlight while one is on, the two folders, then the three learning pages.
    ASSERT_EQ(folders->items().size(), HighlightActions::current() ? 7u : 6u);
    // The trash at index 0 is a rule other tests here lean on: they scroll to 0 to reach it, and
    // count on from it to find the first user folder.
    EXPECT_EQ(folders->items()[0].kind, FolderItem::Kind::Trash);
    // It starts on the first user folder, whose actions the tool bar offers.
    ASSERT_TRUE(folders->centredItem());
    EXPECT_TRUE(folders->centredItem()->isUserFolder());
    EXPECT_FALSE(folders->shareButton->isHidden());
    render("library-root");

    folders->carousel()->scrollToIndex(0, false);
    settle();
    // The whole mask is compared, not single bits, so an option that wrongly stays on for the
    // trash, such as renaming, fails here even if its button happens to be hidden.
    EXPECT_EQ(folders->mainFolderOptions(), std::uint64_t(FolderItemOptionEmptyTrash | FolderItemOptionCreate));
    EXPECT_TRUE(folders->shareButton->isHidden());
    EXPECT_TRUE(folders->renameButton->isHidden());
    render("library-root-trash");
}

TEST_F(LibraryScreensTest, AFolderChosenInTheSidebarOpensItsScreenOverTheCarousel) {
    // Filled in by the factory below, which captures it by reference. It shows that the root asked
    // for a screen for this very folder, whatever that screen then displays.
    Path made;
    RootSplitViewController::setFolderScreenFactory([&](const Path& folder) {
        made = folder;
        return FolderStandInViewController::create(folder);
    });
    auto root = open(1024, 768);
    // Rows are looked up by folder and not by position, so the test does not depend on how the
    // sidebar orders its sections.
    auto row = root->sidebar()->model()->rowForFolder(sketches);
    ASSERT_TRUE(row);
    root->sidebar()->chooseRow(*row);
    settle();
    EXPECT_EQ(made, sketches);
    // Two screens: the carousel stays at the bottom of the stack and the folder's screen lies over
    // it, which is what makes going back possible.
    ASSERT_EQ(root->navigation()->viewControllers().size(), 2u);
    auto shown = std::dynamic_pointer_cast<FolderStandInViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->drawings().size(), 3u);
    // Opening the screen must not clear or move the selection; the row chosen is still the one
    // marked after everything has settled.
    EXPECT_EQ(root->sidebar()->selectedRow(), row);
    render("library-folder-opened");
}

// Follows a move from marking to disk: two of three drawings are marked, the picker is pushed, its
// centred folder is chosen, and then both folders and the screen that started it are checked.
TEST_F(LibraryScreensTest, DrawingsMoveThroughTheChangeFolderScreen) {
    auto root = open(1024, 768);
    root->showFolder(sketches, false);
    settle();
    auto shown = std::dynamic_pointer_cast<FolderStandInViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(shown);
    // Marks go by index in the folder's screen. Here 0 and 2 are Drawing 1 and Drawing 3, so
    // Drawing 2 is the one that must stay behind.
    shown->toggleMark(0);
    shown->toggleMark(2);
    render("library-drawings-marked");
    shown->moveMarked();
    settle();
    auto picker = std::dynamic_pointer_cast<ChangeFolderViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(picker);
    // A wide window offers only the folder the drawings do not come from.
    ASSERT_EQ(picker->folders(), std::vector<Path>{trips});
    render("library-change-folder");
    // With a single folder on offer it is the centred one without scrolling, so the drawings can
    // go nowhere but to trips.
    picker->chooseCentredFolder();
    // The picker leaves by itself when the move is done. Comparing with the pointer kept earlier
    // makes sure the same folder screen comes back, and not a fresh one that would have read the
    // disk anew.
    ASSERT_TRUE(settleUntil([&] { return root->navigation()->topViewController() == shown; }));
    EXPECT_EQ(names(trips), (std::vector<std::string>{"Drawing 1.lmt", "Drawing 3.lmt"}));
    EXPECT_EQ(names(sketches), (std::vector<std::string>{"Drawing 2.lmt"}));
    // The screen was not told to reload by the test: 3 drawings less the 2 moved leaves 1, so it
    // must have followed the change itself.
    EXPECT_EQ(shown->drawings().size(), 1u);
}

TEST_F(LibraryScreensTest, FolderSettingsGiveTheFolderItsTitleAndCover) {
    auto root = open(1024, 768);
    root->showFolderSettings(sketches);
    settle();
    auto settings = std::dynamic_pointer_cast<FolderSettingsViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(FolderSettingsViewController::colorSet().size(), 12u);
    // The first three are the folder's own drawings from SetUp. The other five are offered besides
    // them, so a folder with no drawings would still have covers to choose from.
    EXPECT_EQ(settings->drawingSet().size(), 3u + 5u);
    settings->select(FolderSettingsViewController::colorSet()[6]);  // pattern 3
    settings->setTitleText("Sketchbook!");
    render("library-folder-settings");
    bool done = false;
    // validate() finishes later, through this callback, which is why the test waits for the flag
    // instead of reading the disk straight after the call. The callback has to be in place before
    // validate().
    settings->done = [&] { done = true; };
    settings->validate();
    ASSERT_TRUE(settleUntil([&] { return done; }));
    // The title typed was "Sketchbook!" and the folder is expected without the exclamation mark,
    // while the "Desk|" in front is kept. From here on the path in sketches names a folder that
    // has moved.
    const Path renamed = documents / "Desk|Sketchbook";
    ASSERT_TRUE(fs::is_directory(renamed));
    // The settings are read again from the renamed folder, so this checks that they were stored
    // and went along with the rename, not just that the screen remembered them. Index 6 of the
    // colour set is the cover with pattern "3".
    EXPECT_EQ(FolderSettings::settingsOfFolder(renamed).backgroundType(), "pattern");
    EXPECT_EQ(FolderSettings::settingsOfFolder(renamed).pattern(), "3");

    // One of its own drawings as the cover.
    auto again = FolderSettingsViewController::create(renamed);
    // Kept in a local so that the iterators below point into one container that outlives the
    // search and the use of its result.
    const auto choices = again->drawingSet();
    // Looked for by the drawing's name, since its position among the eight choices is not
    // something the test wants to fix.
    const auto second = std::find_if(choices.begin(), choices.end(),
                                     [](const FolderSettings& choice) { return choice.userDrawing() == "Drawing 2.lmt"; });
    ASSERT_NE(second, choices.end());
    again->select(*second);
    // The flag is still true from the first round. Without the reset the wait below would return
    // at once and the settings would be read before they are written.
    done = false;
    again->done = [&] { done = true; };
    again->validate();
    ASSERT_TRUE(settleUntil([&] { return done; }));
    EXPECT_EQ(FolderSettings::settingsOfFolder(renamed).userDrawing(), "Drawing 2.lmt");
    settle();
    // The carousel is brought back so that the render shows the cover just chosen. The second
    // settings screen was never pushed, so the one to leave is the first.
    root->showFolders(false);
    settle();
    render("library-root-covers");
}

TEST_F(LibraryScreensTest, ANarrowWindowCollapsesToOneStackFromTheSidebar) {
    auto root = open(480, 760);
    ASSERT_TRUE(root->isCollapsed());
    // Collapsed, the root has one stack for everything, and this is it. The pointer is taken once
    // and used after the folder opens, so the test also notices if the root were to swap stacks.
    auto stack = root->activeNavigation();
    ASSERT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SidebarViewController>(stack->topViewController()));
    render("library-narrow-sidebar");
    root->showFolder(trips, false);
    settle();
    // The folder goes on top of the sidebar itself: the sidebar and the folder make two, with no
    // carousel between them.
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    render("library-narrow-folder");
}

// The files screen brings its own way back ("‹ Library"): on a narrow window the one
// stack's bar, with its Back button, stays hidden over it, and shows over the sidebar and
// the settings pushed there.
TEST_F(LibraryScreensTest, TheNarrowFilesScreenShowsOnlyItsOwnWayBack) {
    RootSplitViewController::setFolderScreenFactory([](const Path& folder) {
        return std::static_pointer_cast<platform::ViewController>(FilesViewController::make(folder));
    });
    auto root = open(480, 760);
    ASSERT_TRUE(root->isCollapsed());
    auto stack = root->activeNavigation();
    auto sidebar = stack->topViewController();
    // Tells whether a view could be seen, by walking up its superviews: one hidden or nearly
    // transparent ancestor is enough for no. The hidden check comes before the root check, so a
    // hidden root view counts too. A null view, or one whose chain ends before the root view, is
    // not shown.
    auto isShown = [&](const std::shared_ptr<platform::View>& view) {
        for (auto v = view; v; v = v->superview())
            if (v->isHidden() || v->alpha() <= 0.01) return false;
            else if (v == window->rootViewController()->view()) return true;
        return false;
    };
    // Both parts are asked, as the stack's own flag and the state of the views are kept apart and
    // could disagree after a transition.
    auto barBackShown = [&] { return !stack->isNavigationBarHidden() && isShown(stack->backButton()); };
    // Run without and then with animation on the same window. The second pass starts from what the
    // first left behind, so a bar left hidden or shown by mistake also shows up there.
    for (bool animated : {false, true}) {
        root->showFolder(sketches, animated);
        settle();
        auto files = std::dynamic_pointer_cast<FilesViewController>(stack->topViewController());
        ASSERT_TRUE(files) << animated;
        EXPECT_TRUE(isShown(files->titleBar()->backButton)) << animated;
        EXPECT_FALSE(barBackShown()) << animated;
        // Measured in the window's coordinates, because the title bar's own frame would be at the
        // top of its parent even if the whole screen had been pushed down under another bar.
        const auto bar = files->titleBar()->convertRectTo(files->titleBar()->bounds(), window.get());
        EXPECT_NEAR(bar.minY(), 0, 0.5) << "nothing stands above the files screen's bar";
        render("library-narrow-files");
        root->showFolders(animated);
        settle();
        ASSERT_EQ(stack->topViewController(), sidebar);
        EXPECT_FALSE(stack->isNavigationBarHidden()) << "the sidebar's title bar";
        // Settings pushed from the sidebar leave by the stack's Back.
        SettingsStack::present(*sidebar, "preferences");
        settle();
        ASSERT_EQ(stack->viewControllers().size(), 2u);
        EXPECT_TRUE(barBackShown()) << animated;
        // Takes the settings off again, so the next pass starts with the sidebar on top, as this
        // one did.
        stack->popViewControllerAnimated(animated);
        settle();
    }
}

// Views turned about their horizontal axis at this moment.
void collectTurned(platform::View& view, std::vector<platform::View*>& turned) {
    // The presentation value is the one the animation shows at this instant; the layer's own value
    // may already be the final one. A view at rest gives exactly zero, so no tolerance is needed.
    // The pointers collected are good only until the view tree changes, and the caller uses them
    // within the same frame.
    if (view.layer()->presentation<double>("rotationX") != 0) turned.push_back(&view);
    for (const auto& sub : view.subviews()) collectTurned(*sub, turned);
}

// The folder settings flip out of the centred cover: the cover tips away (seen with the
// perspective of the column's width) while the carousel is hidden, then the settings
// flip up from the other side, in two thirds of a second; going back plays the figure
// the other way and centres the edited folder again.
TEST_F(LibraryScreensTest, FolderSettingsFlipOutOfTheCentredCoverAndBack) {
    auto root = open(1024, 768);
    auto folders = root->folders();
    // The flip starts from the centred cover, so the folder to be edited is centred first and the
    // carousel is given time to come to rest.
    folders->setFocusedURL(sketches);
    settle();
    // The turn of the one flipping view at each moment (none once it is over).
    auto follow = [&](const std::string& name) {
        struct Sample {
            double angle;
            bool carouselHidden;
        };
        std::vector<Sample> samples;
        // 50 frames of 0.02 s make one second, more than the two thirds the flip lasts, so the
        // loop sees it to the end. The flip itself takes about 33 frames, with the change of sides
        // near the 17th; samples 8 and 25 thus fall one in each half.
        for (int frame = 0; frame < 50; ++frame) {
            platform::RunLoop::main().runOnce();
            platform::FrameClock::shared().advance(0.02);
            window->layoutIfNeeded();
            std::vector<platform::View*> turned;
            // Collected afresh for each frame, since the turning view changes half way from the
            // cover to the settings. More than one at a time would mean that both halves overlap.
            collectTurned(*window, turned);
            EXPECT_LE(turned.size(), 1u);
            // Goes on instead of stopping, so frames before the turn begins or after it ends
            // simply leave no sample.
            if (turned.empty()) continue;
            auto& view = *turned.front();
            EXPECT_EQ(view.layer()->perspectiveDistance(), view.superview()->bounds().width());
            samples.push_back({view.layer()->presentation<double>("rotationX"), folders->carousel()->isHidden()});
            // One picture in each half, for whoever looks.
            if (samples.size() == 8 || samples.size() == 25) render(name + "-" + std::to_string(samples.size()));
        }
        return samples;
    };
    // Checks the shape of a flip from its samples. firstSign is the sign the angles have in the
    // first half: +1 going in, -1 coming back, so that multiplying by it makes both directions
    // read alike. A failed ASSERT leaves this lambda alone, and the test goes on.
    auto expectFlip = [](const auto& samples, double firstSign) {
        ASSERT_GE(samples.size(), 10u);
        // One half with one sign, then the other half with the other, none past edge-on.
        std::size_t turnover = 0;
        while (turnover < samples.size() && samples[turnover].angle * firstSign > 0) ++turnover;
        // turnover is the index of the first sample in the second half. Angles of 0.4, 1.2, -1.3,
        // -0.5 with firstSign +1 would give 2. At least three samples are wanted on either side,
        // so a jump straight to the end is not taken for a flip.
        EXPECT_GE(turnover, 3u);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // A quarter turn is edge-on; going beyond it would show the back of the view. The tiny
            // allowance is for rounding.
            EXPECT_LE(std::abs(samples[i].angle), std::numbers::pi / 2 + 1e-9);
            // Says that the sign changes once: samples before the turnover have the first sign and
            // none after it goes back to it.
            EXPECT_EQ(samples[i].angle * firstSign > 0, i < turnover) << "sample " << i;
            EXPECT_TRUE(samples[i].carouselHidden);
        }
        EXPECT_GE(samples.size() - turnover, 3u);
    };

    // No settle() between this and follow(): it would let the animation run out, and there would
    // be no turn left to sample. The same holds for the way back.
    root->showFolderSettings(sketches);
    expectFlip(follow("library-settings-flip-in"), +1);
    auto settings = std::dynamic_pointer_cast<FolderSettingsViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(settings);
    // The carousel is hidden for the length of the flip alone; it must be visible again even
    // though the settings now cover it.
    EXPECT_FALSE(folders->carousel()->isHidden());

    // Back, with another folder centred meanwhile: the edited one is centred again.
    folders->setFocusedURL(trips);
    // Going back must win over the focus just set on trips, which is why the end of the test
    // expects sketches to be centred.
    root->navigation()->popViewControllerAnimated(true);
    expectFlip(follow("library-settings-flip-out"), -1);
    EXPECT_EQ(root->navigation()->topViewController(), folders);
    EXPECT_FALSE(folders->carousel()->isHidden());
    settle();
    ASSERT_TRUE(folders->centredItem());
    EXPECT_EQ(folders->centredItem()->url(), sketches);
}

TEST_F(LibraryScreensTest, KeysReachTheFolderShownAndEscapeTakesPushedSettingsBackOff) {
    RootSplitViewController::setFolderScreenFactory([](const Path& folder) {
        return std::static_pointer_cast<platform::ViewController>(FilesViewController::make(folder));
    });
    const auto escape = testing::key(0x29, platform::KeyInputEscape);
    {
        // Beside the sidebar: the arrows move over the folder's tiles (the first lands on
        // the new-drawing tile; the first drawing lies under it in the wide grid).
        auto root = open(1024, 768);
        // The block around this gives the wide window's controllers their own scope, so that the
        // narrow part can use the same names for a new root.
        root->showFolder(sketches, false);
        settle();
        auto files = std::dynamic_pointer_cast<FilesViewController>(root->navigation()->topViewController());
        ASSERT_TRUE(files);
        // The files screen lists the folder in its own time. Keys sent before the three drawings
        // are there would find no tile to move to.
        ASSERT_TRUE(settleUntil([&] { return files->files().size() == 3; }));
        EXPECT_TRUE(window->sendKeyPress(testing::key(0x4F)));
        EXPECT_TRUE(window->sendKeyPress(testing::key(0x51)));
        // Item 0 is the new-drawing tile, so item 1 is the first drawing. The first key has no
        // focus to move and merely sets it; the second one moves it.
        EXPECT_EQ(files->focusedItem(), std::optional<std::size_t>(1));
        // Escape leaves choosing drawings; the folder stays.
        files->enterSelectMode(FilesViewController::SelectKind::Any);
        EXPECT_TRUE(window->sendKeyPress(escape));
        EXPECT_FALSE(files->isSelecting());
        // The first Escape is used up by leaving the selection. If it also reached the stack, the
        // folder would have been popped here.
        EXPECT_EQ(root->navigation()->topViewController(), files);
    }
    // On a narrow window the settings push onto the one stack; Escape goes back a screen
    // at a time and stops at the sidebar.
    auto root = open(480, 760);
    auto stack = root->activeNavigation();
    SettingsStack::present(*stack->topViewController(), std::nullopt);
    settle();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    SettingsStack::present(*stack->topViewController(), "preferences");
    settle();
    ASSERT_EQ(stack->viewControllers().size(), 3u);
    // The stack's size after each press, starting from three screens: 2, then 1, then 1 again. The
    // third press has nothing left to pop. Whether it was taken is not checked, only that the
    // sidebar stays.
    for (std::size_t left : {2u, 1u, 1u}) {
        window->sendKeyPress(escape);
        settle();
        EXPECT_EQ(stack->viewControllers().size(), left);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<SidebarViewController>(stack->topViewController()));
}

TEST_F(LibraryScreensTest, TheFoldersScreenAnswersItsKeys) {
    // The factory notes the folders it is asked for, so the case for Return can tell which one was
    // opened last.
    std::vector<Path> opened;
    RootSplitViewController::setFolderScreenFactory([&](const Path& folder) {
        opened.push_back(folder);
        return FolderStandInViewController::create(folder);
    });
    auto root = open(1024, 768);
    auto folders = root->folders();
    auto carousel = folders->carousel();
    constexpr unsigned ctrl = platform::KeyModifierCommand;  // the window's Ctrl
    const auto left = testing::key(0x50), right = testing::key(0x4F), enter = testing::key(0x28, "\r");
    const auto ctrlN = testing::key(0x11, "n", ctrl), ctrlR = testing::key(0x15, "r", ctrl),
               ctrlComma = testing::key(0x36, ",", ctrl), ctrlBackspace = testing::key(0x2A, "\b", ctrl);
    // Sends a key and reports whether the window took it. It settles before returning, so the
    // callers can look at the stack, the alert or the carousel straight away.
    const auto press = [&](const platform::KeyPress& key) {
        const bool taken = window->sendKeyPress(key);
        settle();
        return taken;
    };
    // Null when nothing is presented, and also when what is presented is not an alert; both count
    // as no question asked.
    const auto frontAlert = [&] {
        return std::dynamic_pointer_cast<platform::AlertController>(folders->presentedViewController());
    };
    // Counts directories directly inside documents, without going deeper. What else lies there
    // does not matter, as the count is compared with one taken before the key.
    const auto folderCount = [&] {
        return std::count_if(fs::directory_iterator(documents), fs::directory_iterator(),
                             [](const fs::directory_entry& e) { return e.is_directory(); });
    };
    // Brings the carousel back to the front and puts the given cover in the middle. The folders
    // screen has to be on top first, or the next key would go to the screen a previous step
    // pushed.
    const auto centreOn = [&](std::size_t index) {
        root->showFolders(false);
        settle();
        carousel->scrollToIndex(index, false);
        settle();
    };

    // The arrows page a cover at a time, the trash and the highlight included, and stop
    // at the ends.
    centreOn(0);
    // At the first cover the key is still taken although nothing moves, so it is not passed on to
    // something else. The last cover behaves the same further down.
    EXPECT_TRUE(press(left));
    EXPECT_EQ(carousel->centredIndex(), 0u);
    // Starts at 1 because the carousel stands on 0: each press must move on by exactly one, up to
    // the last index, count() - 1.
    for (std::size_t i = 1; i < carousel->count(); ++i) {
        EXPECT_TRUE(press(right));
        EXPECT_EQ(carousel->centredIndex(), i);
    }
    EXPECT_TRUE(press(right));
    EXPECT_EQ(carousel->centredIndex(), carousel->count() - 1);
    EXPECT_TRUE(press(left));
    EXPECT_EQ(carousel->centredIndex(), carousel->count() - 2);

    // What the keys offer (their titles in the shortcut overview) follows the centred
    // cover: the trash is neither renamed nor edited, but emptied.
    const auto titles = [&] {
        std::vector<std::string> shown;
        for (const auto& command : folders->keyCommands())
            if (!command->title.empty()) shown.push_back(command->title);
        return shown;
    };
    // The index of the first user folder: after the trash at 0, and after the highlight at 1 when
    // there is one.
    const std::size_t firstFolder = HighlightActions::current() ? 2 : 1;
    centreOn(firstFolder);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Open folder", "New folder", "Rename folder", "Edit folder",
                                                  "Delete folder"}));
    centreOn(0);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Open folder", "New folder", "Delete folder"}));
    // Not taken at all, rather than taken and ignored; the lines below check that no alert and no
    // screen came of it either.
    EXPECT_FALSE(press(ctrlR));
    EXPECT_FALSE(press(ctrlComma));
    EXPECT_FALSE(frontAlert());
    EXPECT_EQ(root->navigation()->viewControllers().size(), 1u);
    // A trash with a drawing in it asks first, in the app's own words.
    {
        // Something must lie in the trash for the question to be asked. With an empty trash the
        // same key brings another alert, checked at the end of the test.
        const Path thrown = LibraryLayout::trashURL() / "Thrown.lmt";
        testing::makePreviewDrawing(thrown, 40, 30, 90, 90, 90);
        EXPECT_TRUE(press(ctrlBackspace));
        auto alert = frontAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle, std::optional<std::string>("Delete"));
        EXPECT_EQ(alert->message, std::optional<std::string>("Do you want to empty the trash folder ?"));
        std::vector<std::string> answers;
        for (const auto& action : alert->actions()) answers.push_back(action->title);
        EXPECT_EQ(answers, (std::vector<std::string>{"Cancel", "Delete"}));
        // Closing the alert without choosing an answer must leave the trash as it was, so the
        // drawing has to be there still.
        folders->dismissViewControllerAnimated(false);
        settle();
        EXPECT_TRUE(fs::exists(thrown));
        // Empties the trash by hand, because the end of the test needs it empty.
        fs::remove_all(thrown);
        settle();
    }

    // Each key on a folder's cover, and what it leaves on disk and in the stack.
    std::ptrdiff_t foldersBefore = 0;
    // Given to the centred folder before each key, so that the Ctrl+N case has a known key to
    // compare the new folder's with.
    const std::string kCentredKey = "1:20260101000000 1:09999";
    // One key and what must follow from it. check receives the folder that was centred before the
    // press, since the press may put another screen or another cover in front.
    struct Case {
        const char* name;
        platform::KeyPress key;
        std::function<void(const Path& centred)> check;
    };
    // The checks capture by reference, so they read foldersBefore and opened as they stand when
    // called, not as they were when this table was built. Ctrl+N comes last because it adds a
    // folder, which could shift the covers under a later case.
    const Case cases[] = {
        {"Return opens it, as a tap", enter,
         [&](const Path& centred) {
             ASSERT_FALSE(opened.empty());
             EXPECT_EQ(opened.back(), centred);
             EXPECT_TRUE(std::dynamic_pointer_cast<FolderStandInViewController>(root->navigation()->topViewController()));
         }},
        {"Ctrl+comma pushes its settings", ctrlComma,
         [&](const Path& centred) {
             auto settings =
                 std::dynamic_pointer_cast<FolderSettingsViewController>(root->navigation()->topViewController());
             ASSERT_TRUE(settings);
             EXPECT_EQ(settings->folderURL(), centred);
         }},
        {"Ctrl+R asks for the new title", ctrlR,
         [&](const Path& centred) {
             ASSERT_TRUE(frontAlert());
             // The text field tells the question for a new title from the one before deleting,
             // which has none.
             EXPECT_FALSE(frontAlert()->textFields().empty());
             folders->dismissViewControllerAnimated(false);
             EXPECT_TRUE(fs::is_directory(centred));
         }},
        {"Ctrl+Backspace asks before deleting", ctrlBackspace,
         [&](const Path& centred) {
             ASSERT_TRUE(frontAlert());
             EXPECT_TRUE(frontAlert()->textFields().empty());
             folders->dismissViewControllerAnimated(false);
             EXPECT_TRUE(fs::is_directory(centred));
         }},
        // The key's folder takes its own place in the user's order, not one in the
        // centred folder's group, as the tool bar's does (just before it).
        {"Ctrl+N makes the next free folder", ctrlN,
         [&](const Path& centred) {
             // Made in full (its cover written) once the carousel takes touches again.
             ASSERT_TRUE(settleUntil([&] { return folders->view()->isUserInteractionEnabled(); }));
             // Exactly one more than before the press; a key handled twice would give two.
             EXPECT_EQ(folderCount(), foldersBefore + 1);
             for (const auto& entry : fs::directory_iterator(documents)) {
                 // Leaves out the two folders from SetUp, so the new one is found without knowing
                 // the name it was given.
                 if (entry.is_directory() && entry.path() != trips && entry.path() != sketches) {
                     EXPECT_NE(OrderingKey::radix(FolderInfo::normalizedKeyForFolderURL(entry.path()).value_or("")),
                               OrderingKey::radix(kCentredKey));
                 }
             }
             EXPECT_TRUE(fs::is_directory(centred));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        centreOn(firstFolder);
        ASSERT_TRUE(folders->centredItem() && folders->centredItem()->isUserFolder());
        const Path centred = folders->centredItem()->url();
        // Set and saved before the press, since the new folder's place in the order is worked out
        // from the keys that exist at that moment.
        FolderInfo::setNormalizedKey(kCentredKey, centred);
        FolderInfo::save();
        // Taken anew for each case and before the key is sent, so that the difference is what this
        // key alone did.
        foldersBefore = folderCount();
        EXPECT_TRUE(press(c.key));
        c.check(centred);
        settle();
    }

    // On the trash Ctrl+Backspace empties it, and says so when there is nothing in it.
    centreOn(0);
    EXPECT_TRUE(press(ctrlBackspace));
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->alertTitle, "Trash Folder");
}

TEST_F(LibraryScreensTest, APinchOpensTheCentredFolderAsFarAsTheFingersGo) {
    // Progress, velocity and the expected answer. Past half way at rest finishes (0.6, 0.0), and a
    // fast spread finishes early (0.2, 3.0). Moving back cancels even near the end (0.9, -0.2), a
    // slow start does not finish (0.2, 0.1), and a velocity that is not a number cancels even at
    // full progress.
    for (auto [progress, velocity, finishes] : std::vector<std::tuple<double, double, bool>>{
             {0.9, -0.2, false}, {0.2, 0.1, false}, {0.6, 0.0, true}, {0.2, 3.0, true}, {1.0, NAN, false}})
        EXPECT_EQ(pinchFinishes(progress, velocity), finishes) << progress << " " << velocity;
    // Opening progress is how far the scale has gone beyond 1, so 1.4 gives 0.4. The comparison
    // allows for the last digits, as 1.4 has no exact binary form.
    EXPECT_DOUBLE_EQ(pinchOpeningProgress(1.4), 0.4);
    EXPECT_DOUBLE_EQ(pinchClosingProgress(0.75), 0.5);

    RootSplitViewController::setFolderScreenFactory([](const Path& folder) {
        return std::static_pointer_cast<platform::ViewController>(FolderStandInViewController::create(folder));
    });
    auto root = open(1024, 768);
    auto folders = root->folders();
    auto stack = root->navigation();
    ASSERT_TRUE(folders->centredItem());
    const auto centred = folders->centredItem()->url();
    // The number of views in the container at rest. The transition adds its own while it runs, and
    // the same number afterwards shows that they were taken out.
    const auto containerViews = stack->view()->subviews().size();
    // One step of time by hand. Waiting for the transition to end would not do here, as it is held
    // where the fingers are until the gesture ends.
    auto frame = [&](double seconds) {
        platform::FrameClock::shared().advance(seconds);
        platform::RunLoop::main().runOnce();
        window->layoutIfNeeded();
    };

    // Spread a little and let go: the folder opens part way, then closes again.
    folders->pinchFolder(platform::GestureState::Began, 1.05, 0.5);
    ASSERT_TRUE(stack->isTransitioning());
    folders->pinchFolder(platform::GestureState::Changed, 1.3, 0.5);
    frame(0.02);
    render("library-pinch-part-way");
    EXPECT_TRUE(folders->carousel()->isHidden());  // the cover copies stand in for it
    // A scale of 1.3 is a progress of 0.3, short of half way, and a velocity of 0.2 is too slow to
    // make up for it, so letting go closes the folder again.
    folders->pinchFolder(platform::GestureState::Ended, 1.3, 0.2);
    settleUntil([&] { return !stack->isTransitioning(); });
    EXPECT_EQ(stack->viewControllers().size(), 1u);
    EXPECT_FALSE(folders->carousel()->isHidden());
    EXPECT_EQ(stack->view()->subviews().size(), containerViews);
    EXPECT_EQ(folders->centredItem()->url(), centred);

    // Spread past half way: it opens.
    folders->pinchFolder(platform::GestureState::Began, 1.05, 0.5);
    folders->pinchFolder(platform::GestureState::Changed, 1.8, 0.5);
    // 1.8 is a progress of 0.8, past half way and still opening, so this time the release finishes
    // the transition.
    folders->pinchFolder(platform::GestureState::Ended, 1.8, 0.5);
    ASSERT_TRUE(settleUntil([&] { return !stack->isTransitioning(); }));
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    auto opened = std::dynamic_pointer_cast<FolderStandInViewController>(stack->topViewController());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->folderURL(), centred);

    // The way back under a gesture, turned back half way: it stays open.
    auto& transitions = *LibraryTransitions::shared();
    // Has to come before showFolders(): the pop that follows is then driven by updateInteractive()
    // instead of running on its own clock.
    transitions.beginInteractive();
    root->showFolders(true);
    ASSERT_TRUE(transitions.isInteractive());
    transitions.updateInteractive(0.4);
    frame(0.02);
    // False turns the transition back. The folder screen must then be the same object as before,
    // on top and fully opaque, with no trace of the 0.4 it had been moved.
    transitions.endInteractive(false);
    ASSERT_TRUE(settleUntil([&] { return !stack->isTransitioning(); }));
    EXPECT_EQ(stack->topViewController(), opened);
    EXPECT_EQ(opened->view()->alpha(), 1);
}

TEST_F(LibraryScreensTest, DrawingsDroppedOnSidebarRowsMoveIntoThoseFolders) {
    auto root = open(1024, 768);
    auto sidebar = root->sidebar();
    struct Case {
        const char* name;
        std::optional<SidebarRow> row;
        fs::path landsIn;  // empty: the drop is refused
    };
    // The rows are looked up in the model once the sidebar is filled. A lookup that fails leaves
    // an empty optional, which the loop reports under the name of its case.
    const std::vector<Case> cases{{"a folder row", sidebar->model()->rowForFolder(trips), trips},
                                  {"the folder it lies in", sidebar->model()->rowForFolder(sketches), {}},
                                  {"the bin", sidebar->model()->rowForFolder(LibraryLayout::trashURL()),
                                   LibraryLayout::trashURL()},
                                  {"a settings row", sidebar->model()->sections()[0].rows[0], {}}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.row);
        // A new drawing for each row, so a case that moves its drawing away does not leave the
        // next one without.
        const auto drawing = sketches / ("Dragged " + std::to_string(++n) + ".lmt");
        testing::makePreviewDrawing(drawing, 80, 60, 200, 40, 40);
        auto drag = platform::DragSession::create();
        auto item = platform::DragItem::create(platform::ItemProvider::withContentsOfFile(drawing));
        // Marks the drag as one from inside the app: the path travels with the item itself, beside
        // the file its provider offers.
        item->localObject = Path(drawing);
        drag->addItems({item});
        auto frame = sidebar->frameOfRow(*c.row);
        ASSERT_TRUE(frame);
        // Aims at the middle of the row. The frame is in the sidebar's coordinates and the drag
        // wants the window's, hence the conversion to nullptr.
        drag->moveTo(window, sidebar->view()->convertPointTo({frame->midX(), frame->midY()}, nullptr));
        auto drop = platform::DropSession::forLocalDrag(drag);
        auto interaction = platform::DropInteraction::create();
        auto& view = *sidebar->view();
        // Asked for before the drop, in the order a real drag does it: the handler first proposes,
        // then performs.
        const auto proposal = sidebar->dropHandler()->sessionDidUpdate(*interaction, *drop, view);
        if (c.landsIn.empty()) {
            EXPECT_EQ(proposal.operation, platform::DropOperation::Cancel);
            // The drop is carried out although it was refused, to make sure that performing it on
            // such a row moves nothing either.
            sidebar->dropHandler()->performDrop(*interaction, *drop, view);
            settle();
            EXPECT_TRUE(fs::exists(drawing));
            continue;
        }
        EXPECT_EQ(proposal.operation, platform::DropOperation::Move);
        sidebar->dropHandler()->performDrop(*interaction, *drop, view);
        // The move happens after performDrop() has returned, so the test waits for the drawing to
        // leave its old folder before it looks in the new one.
        EXPECT_TRUE(settleUntil([&] { return !fs::exists(drawing); }));
        EXPECT_TRUE(fs::exists(c.landsIn / drawing.filename())) << c.landsIn;
    }
}

TEST_F(LibraryScreensTest, ARowIsOutlinedWhileADragWouldDropIntoIt) {
    auto root = open(1024, 768);
    auto sidebar = root->sidebar();
    auto& controller = platform::DragDropController::shared();
    // The controller is shared by the whole process, so a drag left over from elsewhere is cleared
    // here, and this test's own at its end.
    controller.reset();
    // Gives the middle of a row in window coordinates. It scrolls first, so that the row is in
    // sight and has a frame to aim at; the argument must hold a row.
    auto at = [&](const std::optional<SidebarRow>& row) {
        sidebar->scrollToRow(*row);
        auto frame = sidebar->frameOfRow(*row);
        return sidebar->view()->convertPointTo({frame->midX(), frame->midY()}, nullptr);
    };
    const auto tripsRow = sidebar->model()->rowForFolder(trips), sketchesRow = sidebar->model()->rowForFolder(sketches);
    const auto settingsRow = sidebar->model()->rowForTitle("Settings");
    ASSERT_TRUE(tripsRow && sketchesRow);

    // A picture from the file manager: each folder row under it in turn, no other row, and
    // none once it leaves the sidebar or is dropped.
    testing::TemporaryFolder outsideFolder;
    const auto picture = outsideFolder.path() / "Outside.png";
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    image.save(QString::fromStdString(picture.string()));
    // No localObject here, unlike the drawing dragged further down: this item stands for a file
    // from outside the app.
    const platform::DragItems outside{platform::DragItem::create(platform::ItemProvider::withContentsOfFile(picture))};
    controller.externalEnter(window, outside, false, at(tripsRow));
    EXPECT_EQ(sidebar->dropTargetRow(), tripsRow);
    render("sidebar-drag-over-a-folder");
    controller.externalMove(at(sketchesRow));
    EXPECT_EQ(sidebar->dropTargetRow(), sketchesRow);
    controller.externalMove(at(settingsRow));
    EXPECT_EQ(sidebar->dropTargetRow(), std::nullopt);
    controller.externalMove(at(tripsRow));
    // A point in the right-hand column of the 1024 wide window, away from the sidebar. The move
    // before it outlines a row again, so there is something to clear.
    controller.externalMove({700, 400});
    EXPECT_EQ(sidebar->dropTargetRow(), std::nullopt) << "left the sidebar";
    controller.externalMove(at(tripsRow));
    controller.externalLeave();
    EXPECT_EQ(sidebar->dropTargetRow(), std::nullopt) << "left the window";
    controller.externalEnter(window, outside, false, at(tripsRow));
    controller.externalDrop(at(tripsRow));
    EXPECT_EQ(sidebar->dropTargetRow(), std::nullopt) << "dropped";
    // The drop does not copy the PNG as it is; it is imported later as a drawing of the same name,
    // so the test waits for the new file.
    EXPECT_TRUE(settleUntil([&] { return fs::exists(trips / "Outside.lmz"); })) << "the picture came in as a drawing";

    // A drawing dragged in the app: not its own folder's row, which would change nothing.
    const auto drawing = sketches / "Drawing 1.lmt";
    // A plain view to drag from, placed beside the sidebar. It covers 700 to 800 across and 300 to
    // 400 down, so the touch at 750, 350 lands in its middle.
    auto source = platform::View::withFrame(platform::Rect(700, 300, 100, 100));
    window->addSubview(source);
    auto dragging = platform::DragInteraction::addToView(source);
    dragging->itemsForBeginningSession = [&](platform::DragInteraction&, platform::DragSession&) {
        auto item = platform::DragItem::create(platform::ItemProvider::withContentsOfFile(drawing));
        item->localObject = Path(drawing);
        return platform::DragItems{item};
    };
    platform::TouchSequencer touches(window);
    touches.down(1, {750, 350});
    // The finger rests for 0.6 s of virtual time before it moves, so that the touch lifts the item
    // and is not taken for a swipe.
    platform::FrameClock::shared().advance(0.6);
    touches.move(1, {600, 350});
    touches.move(1, at(sketchesRow));
    EXPECT_EQ(sidebar->dropTargetRow(), std::nullopt);
    touches.move(1, at(tripsRow));
    EXPECT_EQ(sidebar->dropTargetRow(), tripsRow);
    // Moved off the sidebar before the finger lifts, so the drag ends without a drop on trips and
    // the drawing has to stay where it is.
    touches.move(1, {750, 350});
    touches.up(1);
    EXPECT_EQ(sidebar->dropTargetRow(), std::nullopt) << "let go elsewhere";
    EXPECT_TRUE(fs::exists(drawing));
    controller.reset();
}

TEST_F(LibraryScreensTest, TheSidebarMarksTheRowOfTheScreenShown) {
    // The community gallery comes from another module; a plain page pushed over the
    // carousel stands in for it, as the program's hook pushes the gallery.
    static std::weak_ptr<RootSplitViewController> shown;
    // The hook takes a callback without captures, which finds the root through the static weak
    // pointer. Being weak, it does not keep the root alive, and a call after the root has gone
    // does nothing.
    LibraryHooks::openCommunity().replaceOnce([](const auto&, platform::ViewController&) {
        auto root = shown.lock();
        if (!root) return;
        auto navigation = root->navigation();
        // Other screens are taken off first, so that going back from the gallery leads to the
        // carousel even when a folder was open. The third step below depends on this.
        if (navigation->topViewController() != root->folders()) navigation->setViewControllers({root->folders()}, false);
        navigation->pushViewController(platform::ViewController::make<platform::ViewController>(), true);
    });
    auto root = open(1024, 768);
    // Set before the first step runs, as the hook does nothing until it can reach the root.
    shown = root;
    auto sidebar = root->sidebar();
    auto stack = root->navigation();
    std::optional<SidebarRow> community;
    for (const auto& section : sidebar->model()->sections())
        for (const auto& row : section.rows)
            if (row.title == "Community") community = row;
    ASSERT_TRUE(community);
    struct Step {
        const char* name;
        std::function<void()> act;
        std::optional<SidebarRow> marked;
    };
    // The steps run one after another on the same stack, each starting where the last one ended,
    // so their order matters. A step without a marked row expects the selection to be cleared,
    // which is the case over the carousel.
    const std::vector<Step> steps{
        {"a folder", [&] { sidebar->chooseRow(*sidebar->model()->rowForFolder(sketches)); },
         sidebar->model()->rowForFolder(sketches)},
        {"the gallery over the folder", [&] { sidebar->chooseRow(*community); }, community},
        {"back to the carousel", [&] { stack->popViewControllerAnimated(true); }, std::nullopt},
        {"the gallery from the carousel", [&] { sidebar->chooseRow(*community); }, community},
        {"a folder from the gallery", [&] { sidebar->chooseRow(*sidebar->model()->rowForFolder(trips)); },
         sidebar->model()->rowForFolder(trips)},
        {"back to the carousel again", [&] { root->showFolders(true); }, std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // First the push or pop has to end, then the window settles, so that the selection is read
        // after the sidebar has heard of the new screen.
        ASSERT_TRUE(settleUntil([&] { return !stack->isTransitioning(); }));
        settle();
        EXPECT_EQ(sidebar->selectedRow(), step.marked);
    }
    render("sidebar-after-the-gallery");
}

TEST_F(LibraryScreensTest, CoversCountDrawingsAsTheyArrive) {
    auto root = open(1024, 768);
    auto folders = root->folders();
    folders->setFocusedURL(sketches);
    settle();
    ASSERT_EQ(folders->centredItem()->url(), sketches);
    // The number shown on the centred cover, or -1 when it has no view at the moment, which cannot
    // be confused with an empty folder's 0.
    auto count = [&]() -> int {
        const auto index = folders->carousel()->centredIndex();
        auto cover = folders->carousel()->coverViewAtIndex(index);
        return cover ? cover->content().drawingCount : -1;
    };
    EXPECT_EQ(count(), 3);
    // Another process copies a drawing in, then removes two.
    auto copied = testing::runCommand("cp -R " + testing::shellQuoted((sketches / "Drawing 1.lmt").string()) + " " +
                                      testing::shellQuoted((sketches / "Drawing 9.lmt").string()));
    // A failed copy stops the test here with the command's output, instead of as a count that
    // never reaches 4.
    ASSERT_EQ(copied.exitCode, 0) << copied.output;
    // Nothing tells the carousel of the change, so the count must come from watching the folder: 3
    // and the copy make 4, and less the two removed below, 2.
    EXPECT_TRUE(settleUntil([&] { return count() == 4; })) << count();
    fs::remove_all(sketches / "Drawing 1.lmt");
    fs::remove_all(sketches / "Drawing 2.lmt");
    EXPECT_TRUE(settleUntil([&] { return count() == 2; })) << count();
    render("library-cover-count");
    // Only the covers in sight (and their neighbours) are followed.
    EXPECT_LE(folders->coverCounts().watchedFolders().size(), 5u);
}

// Deleting a folder fades its cover while the alert asks; once it has gone, the cover
// that takes its place in the carousel shows whole, and so do the others.
TEST_F(LibraryScreensTest, AfterAFolderIsDeletedEveryCoverShowsWhole) {
    // A third folder, so that another user folder is left on both sides of the deletion's effect
    // and a cover can move into the gap.
    makeFolder("Desk|Portraits");
    auto root = open(1024, 768);
    auto folders = root->folders();
    folders->setFocusedURL(trips);
    settle();
    ASSERT_EQ(folders->centredItem()->url(), trips);
    folders->deleteFolder();
    settle();
    std::shared_ptr<platform::AlertController> alert;
    // Either screen may be the one that presents the alert, so both chains of presented
    // controllers are followed until an alert turns up or the chain ends.
    for (std::shared_ptr<platform::ViewController> from : {std::static_pointer_cast<platform::ViewController>(root),
                                                           std::static_pointer_cast<platform::ViewController>(folders)})
        for (auto screen = from; screen && !alert; screen = screen->presentedViewController())
            alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert) << "no alert asked";
    std::shared_ptr<platform::AlertAction> remove;
    for (const auto& action : alert->actions())
        if (action->title == "Delete") remove = action;
    ASSERT_TRUE(remove);
    alert->performAction(remove);
    // The folder goes on the file queue; the carousel drops it once the answer is back.
    ASSERT_TRUE(settleUntil([&] {
        // The items are read again in each pass, as the list changes when the folder goes. Both
        // conditions are needed: the folder leaves the disk before the carousel lets go of its
        // cover.
        const auto& items = folders->items();
        return !fs::exists(trips) && std::none_of(items.begin(), items.end(), [&](const auto& item) {
            return item.url() == trips;
        });
    }));
    settle();
    render("library-folder-deleted");
    const auto carousel = folders->carousel();
    // Without a visible cover the loop below would check nothing and pass.
    ASSERT_FALSE(carousel->visibleIndexes().empty());
    for (const auto index : carousel->visibleIndexes())
        EXPECT_DOUBLE_EQ(carousel->coverViewAtIndex(index)->alpha(), 1.0)
            << folders->items()[index].url() << " at " << index;
}

// A folder deleted in another screen (the sidebar) slides its cover away before the
// carousel lets it go, as one deleted from the carousel does.
TEST_F(LibraryScreensTest, AFolderDeletedElsewhereSlidesItsCoverAway) {
    auto root = open(1024, 768);
    auto folders = root->folders();
    folders->setFocusedURL(trips);
    settle();
    ASSERT_EQ(folders->centredItem()->url(), trips);
    // Kept from before the deletion, since this is the cover that has to slide away.
    const auto index = folders->carousel()->centredIndex();
    fs::remove_all(trips);
    // Stands in for the other screen: the folder is already gone from disk, and the notification
    // names the sidebar as its sender. The cover must be on its way at once, so nothing settles
    // before the next check.
    postFolderNotification(kFolderDidDeletedNotification, trips, "sidebar");
    EXPECT_TRUE(folders->carousel()->isPushedAway(index));
    ASSERT_TRUE(settleUntil([&] {
        const auto& items = folders->items();
        return std::none_of(items.begin(), items.end(), [&](const auto& item) { return item.url() == trips; });
    }));
    // After the removal the covers behind it move up and take over its index, so a pushed-away
    // state kept by index would show up here on the wrong folder.
    for (const auto shown : folders->carousel()->visibleIndexes())
        EXPECT_FALSE(folders->carousel()->isPushedAway(shown)) << shown;
}

}  // namespace
}  // namespace lumigra::library
