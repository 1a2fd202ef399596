// The folder settings screen headless: its grid layouts against their numbers, the
// choices it offers and which one it marks and scrolls to, its keys, and what Save and
// Cancel leave on disk and tell the other screens.

#include "library/disk/LibraryLayout.h"
#include "library/screens/common/LibraryNotifications.h"
#include "library/screens/settings/CompactSettingsLayout.h"
#include "library/screens/settings/FolderSettingsCell.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "library/screens/settings/IPadSettingsLayout.h"
#include "library/screens/settings/IPhoneSettingsLayout.h"
#include "documents/DocumentTypes.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/text/TextField.h"
#include "support/LibraryFixture.h"
#include "support/PreviewDrawing.h"
#include "tests/common/KeyPresses.h"
#include "tests/common/QtApplication.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace lumigra::library {
namespace {

using platform::EdgeInsets;
using platform::Rect;

// The fit is worked out from the strip's height and width alone, so it is checked here without a
// view. A case gives the number of rows and columns and the space left around them.
TEST(FolderSettingsLayouts, TheWideLayoutFitsRowsAndColumnsToTheStrip) {
    struct Case {
        double height, width;
        unsigned long rows, columns;
        EdgeInsets inset;
    };
    // The numbers follow from 50 points at each side and gaps of 35. Four columns in 1024 leave
    // (1024 - 100 - 105) / 4, about 205 points an item, and 154 in height at 4:3. Two rows then
    // take 154 + 35 + 154 = 343, which leaves 57 of 400 and 8 of 351. Three columns in 800 give
    // 210 by 158, so 160 leaves 2.
    const Case cases[] = {
        // Tall: two rows of three are too big, four columns fit; 57 points left over.
        {400, 1024, 2, 4, {10, 50, 47, 50}},
        // Just over 350: two rows of four leave 8 points, shared above and below.
        {351, 1024, 2, 4, {4, 50, 4, 50}},
        // Short on a 1024-point screen: one row of four from the start.
        {300, 1024, 1, 4, {10, 50, 136, 50}},
        // Short on a narrower screen: one row of three.
        {300, 800, 1, 3, {10, 50, 132, 50}},
        {160, 800, 1, 3, {1, 50, 1, 50}},
        // Nothing fits: the last try (one row of four) stands with what it overflows.
        {150, 1024, 1, 4, {-2, 50, -2, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " × " + std::to_string(c.width));
        const auto fit = IPadSettingsLayout::fitFor(c.height, c.width);
        EXPECT_EQ(fit.rows, c.rows);
        EXPECT_EQ(fit.columns, c.columns);
        EXPECT_EQ(fit.inset, c.inset);
    }
}

// Runs each layout inside a real collection view of the given size. Three frames are enough to
// show the item size, the gap and the direction in which the items are filled in.
TEST(FolderSettingsLayouts, ItemFramesFollowEachLayoutsNumbers) {
    testing::ensureQtApplication();
    struct Case {
        const char* name;
        std::shared_ptr<GridLayout> layout;
        Rect bounds;
        Rect first, second, third;
        EdgeInsets contentInset;
    };
    // For the compact layout the height decides: 200 less 8 above and below is 184, and 4:3 of
    // that is 245 wide, so with a gap of 35 the next items start at 280 and 560. For the phone the
    // width decides: (375 - 100 - 35) / 2 gives squares of 120, and the second row starts at 155.
    const Case cases[] = {
        // 300 high: one row; 154 points tall after the 10 + 136 inset, 4:3 wide.
        {"wide, one row", IPadSettingsLayout::make(), {0, 0, 1024, 300}, {0, 0, 205, 154}, {240, 0, 205, 154},
         {480, 0, 205, 154}, {10, 50, 136, 50}},
        // 400 high: two rows (a column is filled top down), 154 points each.
        {"wide, two rows", IPadSettingsLayout::make(), {0, 0, 1024, 400}, {0, 0, 205, 154}, {0, 189, 205, 154},
         {240, 0, 205, 154}, {10, 50, 47, 50}},
        {"compact", CompactSettingsLayout::make(), {0, 0, 600, 200}, {0, 0, 245, 184}, {280, 0, 245, 184},
         {560, 0, 245, 184}, {8, 50, 8, 50}},
        // Two square items a row, scrolling down.
        {"phone", IPhoneSettingsLayout::make(), {0, 0, 375, 600}, {0, 0, 120, 120}, {155, 0, 120, 120},
         {0, 155, 120, 120}, {8, 50, 8, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = platform::CollectionView::create(c.bounds, c.layout);
        // Twelve items are more than the strips show at once, and each must have a frame all the
        // same.
        view->numberOfItemsProvider = [](platform::CollectionView&, long) { return 12L; };
        view->layoutIfNeeded();
        c.layout->prepareLayout();
        const auto& frames = c.layout->frames();
        ASSERT_EQ(frames.size(), 12u);
        EXPECT_EQ(frames[0], c.first);
        EXPECT_EQ(frames[1], c.second);
        EXPECT_EQ(frames[2], c.third);
        // The inset is read from the view, not from the layout, so this shows that the layout has
        // passed it on.
        EXPECT_EQ(view->contentInset(), c.contentInset);
    }
}

// Puts the screen in a window with a navigation stack and plays the part of the running program.
// Animations move only when settle advances the virtual clock, and work from the file queue lands
// only when settle runs the main loop. The updated list collects the folder from each update
// notice the screen causes.
class FolderSettingsScreenTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        folder = makeFolder("Desk|Sketches");
        other = makeFolder("Desk|Trips");
        // The three drawings differ in their red alone: 60, 120 and 180.
        for (int n = 1; n <= 3; ++n)
            testing::makePreviewDrawing(folder / ("Drawing " + std::to_string(n) + ".lmt"), 160, 120,
                                        std::uint8_t(60 * n), 120, 80);
        updates = platform::NotificationCenter::defaultCenter().addObserver(
            kFolderDidUpdateNotification, nullptr,
            [this](const platform::Notification& note) { updated.push_back(FolderNotice::from(note).folder); });
    }
    // The observer's block writes into this fixture, so it is removed first; the window goes next,
    // before the base class clears up.
    void TearDown() override {
        updates.remove();
        window.reset();
        LibraryTest::TearDown();
    }
    // The screen pushed over a plain screen, in a 1024 × 768 window.
    std::shared_ptr<FolderSettingsViewController> show(const Path& edited) {
        // The plain screen underneath gives the navigation something to go back to. Closing the
        // settings screen brings it to the top, which is what shown looks at.
        below = platform::ViewController::make<platform::ViewController>();
        navigation = platform::NavigationController::create(below);
        navigation->setNavigationBarHidden(true);
        window = platform::Window::create(Rect(0, 0, 1024, 768));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        auto screen = FolderSettingsViewController::create(edited);
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // What the file queue sent back lands, and the animations end.
    void settle() {
        // Thirty rounds of 0.05 make 1.5 seconds of virtual time. In each round the loop delivers
        // first, then the clock moves whatever that started, and the layout comes last to take in
        // both. It needs the window, so show must have been called.
        for (int i = 0; i < 30; ++i) {
            platform::RunLoop::main().runOnce();
            platform::FrameClock::shared().advance(0.05);
            window->layoutIfNeeded();
        }
    }
    // The file work runs on a queue of its own: waits for what it sends back.
    bool settleUntil(const std::function<bool()>& condition) {
        // Virtual time cannot hurry a real queue, so each round also sleeps for 2 ms. A condition
        // that already holds costs no round at all.
        for (int i = 0; i < 400 && !condition(); ++i) {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more because the loop ends on its count without looking at what the last
        // round brought.
        return condition();
    }
    bool shown(const std::shared_ptr<FolderSettingsViewController>& screen) const {
        return navigation->topViewController() == screen;
    }
    // A folder's background is kept in files whose names start with ".folder", and the choice is
    // part of the name. Comparing the names is therefore enough to notice a changed background.
    static std::vector<std::string> backgroundFiles(const Path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with(".folder")) names.push_back(entry.path().filename().string());
        return names;
    }

    Path folder, other;
    // A notice need not name a folder, so the entries are optional.
    std::vector<std::optional<Path>> updated;
    platform::NotificationObserver updates;
    std::shared_ptr<platform::ViewController> below;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<platform::Window> window;
};

// The folder's own drawings lead the choices, in the order in which the library lists them, and
// the built-in ones follow.
TEST_F(FolderSettingsScreenTest, TheFoldersDrawingsComeFirstAsTheFolderListsThem) {
    // A hidden drawing is one of them too.
    testing::makePreviewDrawing(folder / ".Hidden.lmt", 160, 120, 10, 10, 10);
    std::vector<std::string> listed;
    // The expected order comes from the library's own listing and file filter and is not sorted
    // here, so the two cannot drift apart.
    for (const auto& entry : LibraryLayout::contentsOfDirectory(folder))
        if (filePredicate(entry)) listed.push_back(entry.filename().string());
    ASSERT_EQ(listed.size(), 4u);
    auto screen = FolderSettingsViewController::create(folder);
    const auto set = screen->drawingSet();
    // Three drawings from SetUp and the hidden one make 4, and then come the five built-in ones,
    // so "1" is at index 4 and "5" at index 8.
    ASSERT_EQ(set.size(), 4u + 5u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(set[i].backgroundType(), "user");
        EXPECT_EQ(set[i].userDrawing(), listed[i]);
    }
    EXPECT_EQ(set[4].drawing(), "1");
    EXPECT_EQ(set[8].drawing(), "5");
}

// The screen has two strips, and the folder's present background must be marked in the right one,
// with nothing marked in the other.
TEST_F(FolderSettingsScreenTest, TheFoldersBackgroundIsMarkedAndCentred) {
    struct Case {
        FolderSettings background;
        bool inColours;
        // Counted from 0. Colour "3" is item 2 of its strip; drawing "4" is item 6, because the
        // folder's three own drawings come before the built-in ones.
        long item;
    };
    const Case cases[] = {
        {FolderSettings::settingsWithColor("3"), true, 2},
        // The last choice scrolls as far as the strip goes.
        {FolderSettings::settingsWithPattern("8"), true, 11},
        {FolderSettings::settingsWithDrawing("4"), false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background.resultingURL().filename().string());
        // The background is written before the screen is made, since the screen is to find it in
        // the folder. Each case replaces the background of the one before.
        FolderSettings::settingsOfFolder(folder).saveBackgroundSettings(c.background);
        auto screen = show(folder);
        auto strip = c.inColours ? screen->colorsCollectionView() : screen->drawingsCollectionView();
        auto otherStrip = c.inColours ? screen->drawingsCollectionView() : screen->colorsCollectionView();
        strip->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<FolderSettingsCell>(strip->cellForItem({0, c.item}));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->isSelected());
        for (const auto& seen : otherStrip->visibleCells()) EXPECT_FALSE(seen->isSelected());
        const auto frame = strip->layoutAttributesForItemAtIndexPath({0, c.item})->frame;
        // The offset that puts the item's middle at the strip's middle: an item centred at 900 in
        // a strip 1000 wide needs 400. Near the end the strip cannot scroll that far, and its
        // largest offset is expected instead.
        const double centred = frame.midX() - strip->bounds().width() / 2;
        const double expected = std::min(centred, strip->maximumOffset().x);
        EXPECT_NEAR(strip->contentOffset().x, expected, 0.5);
        // Shows that the strip really moved, since a strip that was never scrolled starts at or
        // below 0.
        EXPECT_GT(strip->contentOffset().x, 0);
    }
}

// A colour that is not among the choices has no cell to mark. Saving must then keep it and not
// fall back to some choice that can be shown.
TEST_F(FolderSettingsScreenTest, ACustomColourMarksNothingAndSaveKeepsIt) {
    FolderSettings::settingsOfFolder(folder).saveBackgroundSettings(FolderSettings::settingsWithHexColor("12ab34"));
    const auto before = backgroundFiles(folder);
    auto screen = show(folder);
    for (const auto& strip : {screen->colorsCollectionView(), screen->drawingsCollectionView()}) {
        // Compared with the smallest offset and not with 0, because the inset in front of the
        // first item can put the start below 0.
        EXPECT_EQ(strip->contentOffset().x, strip->minimumOffset().x);
        for (const auto& cell : strip->visibleCells()) EXPECT_FALSE(cell->isSelected());
    }
    screen->validate();
    // The screen's closing and the notice may land at different times, so both are waited for.
    ASSERT_TRUE(settleUntil([&] { return !shown(screen) && !updated.empty(); }));
    EXPECT_EQ(backgroundFiles(folder), before);
    EXPECT_EQ(FolderSettings::settingsOfFolder(folder).hexColor(), "12ab34");
    // Nothing changed, and still the screens showing the folder hear of it.
    EXPECT_EQ(updated, (std::vector<std::optional<Path>>{folder}));
}

// One Save does three things: it moves the folder to its new title, writes the chosen background,
// and tells the others where the folder is now.
TEST_F(FolderSettingsScreenTest, SaveRetitlesWritesTheChoiceAndAnnouncesTheNewPlace) {
    auto screen = show(folder);
    // Calls the selection handler with the strip itself, as a tap on the first item would; that
    // item is one of the folder's own drawings.
    screen->drawingsCollectionView()->didSelectItemAtIndexPath(*screen->drawingsCollectionView(), {0, 0});
    const std::string chosen = screen->selectedSettings().userDrawing();
    // Without this check a choice that never took hold would compare equal to a background that
    // was never written.
    ASSERT_FALSE(chosen.empty());
    // Another folder has the title: this one takes the next free number.
    screen->setTitleText("Trips");
    screen->validate();
    ASSERT_TRUE(settleUntil([&] { return !shown(screen); }));
    const Path renamed = documents / "Desk|Trips 2";
    ASSERT_TRUE(std::filesystem::is_directory(renamed));
    // The screen follows its folder to the new path, and the background is found there too.
    EXPECT_EQ(screen->folderURL(), renamed);
    EXPECT_EQ(FolderSettings::settingsOfFolder(renamed).userDrawing(), chosen);
    ASSERT_FALSE(updated.empty());
    // Only the last notice is compared; it must name the new path, whatever was posted before it.
    EXPECT_EQ(updated.back(), renamed);
}

// While the title is being typed, Escape and Return belong to the text field and leave the screen
// open. The Ctrl+W shortcut closes it without saving in both states.
TEST_F(FolderSettingsScreenTest, KeysCancelOrSaveUnlessTheTitleIsBeingTyped) {
    constexpr unsigned command = platform::KeyModifierCommand;
    struct Case {
        const char* name;
        bool typing;
        platform::KeyPress press;
        bool closes, saves;
    };
    const Case cases[] = {
        {"Escape", false, testing::key(0x29, "\x1b"), true, false},
        {"Return", false, testing::key(0x28, "\r"), true, true},
        {"Ctrl+W", false, testing::key(0x1a, "w", command), true, false},
        {"Ctrl+W while typing", true, testing::key(0x1a, "w", command), true, false},
        {"Escape while typing", true, testing::key(0x29, "\x1b"), false, false},
        {"Return while typing", true, testing::key(0x28, "\r"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        updated.clear();
        auto screen = show(folder);
        // The choice is made but not yet saved, so a "pattern" background on disk afterwards can
        // only mean that the key saved it.
        screen->select(FolderSettings::settingsWithPattern("2"));
        if (c.typing) ASSERT_TRUE(screen->titleTextField()->beginEditing());
        window->sendKeyPress(c.press);
        // A cancel expects no notice, so there the count is met from the start and only the
        // closing is waited for. When the screen should stay, a full settle gives a wrong close or
        // save the time to show itself.
        if (c.closes) EXPECT_TRUE(settleUntil([&] { return !shown(screen) && updated.size() >= (c.saves ? 2u : 0u); }));
        else settle();
        EXPECT_EQ(shown(screen), !c.closes);
        EXPECT_EQ(FolderSettings::settingsOfFolder(folder).backgroundType() == "pattern", c.saves);
        EXPECT_EQ(updated.size(), c.saves ? 2u : 0u);  // the new cover, then the screen's own word
        // Puts a plain colour back, so that a pattern saved by one case is not taken for a save in
        // the next. The updated list is emptied after this, at the top of the loop.
        FolderSettings::settingsOfFolder(folder).saveBackgroundSettings(FolderSettings::settingsWithColor("1"));
    }
}

TEST_F(FolderSettingsScreenTest, TypingATitleStartsWithAllOfItChosen) {
    auto screen = show(folder);
    auto field = screen->titleTextField();
    ASSERT_EQ(field->text(), "Sketches");
    ASSERT_TRUE(field->beginEditing());
    // The title is the folder's name without "Desk|", and all eight letters of "Sketches" are
    // selected, so the first key typed replaces the whole of it.
    EXPECT_EQ(field->selectedRange(), (platform::TextRange{0, 8}));
}

}  // namespace
}  // namespace lumigra::library
