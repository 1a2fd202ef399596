// What the folders screen follows beyond its own list: the bubble of the new-folder
// cover, the cover last centred (kept across launches), folders' appearance files
// written again (by another machine too), and another machine's folders that come and
// go with their ".hidden" marker.

#include "app/coredata/CoreDataManager.h"
#include "app/coredata/DisplayInfo.h"
#include "app/help/Help.h"
#include "app/help/HelpBubble.h"
#include "app/help/HelpCounters.h"
#include "app/help/HelpGroup.h"
#include "app/highlights/HighlightActions.h"
#include "app/sound/AudioManager.h"
#include "library/appearance/FolderSettings.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/folders/LastFocusedFolder.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "library/screens/sidebar/SidebarRowsView.h"
#include "library/screens/sidebar/SidebarViewController.h"
#include "platform/foundation/Log.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Layer.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"
#include "support/LibraryFixture.h"
#include "tests/common/MainLoop.h"
#include "tests/common/QtApplication.h"
#include "tests/common/SettleWindow.h"
#include "ui/controls/DrawablesBlendingView.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/help/HelpServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;

class FoldersScreenFollowsTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        RootSplitViewController::setFolderScreenFactory(nullptr);
    }
    void TearDown() override {
        window.reset();
        RootSplitViewController::setFolderScreenFactory(nullptr);
        AudioManager::sharedManager().terminate();
        LibraryTest::TearDown();
    }
    std::shared_ptr<RootSplitViewController> open() {
        window.reset();
        auto root = RootSplitViewController::create();
        window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
        return root;
    }
    void settle() { testing::settleWindow(*window, 30); }
    // The disk watchers report on their own threads: the main loop runs until they did.
    bool settleUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 400 && !condition(); ++i) {
            platform::RunLoop::main().runOnce();
            platform::FrameClock::shared().advance(0.02);
            window->layoutIfNeeded();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }
    static bool lists(const FoldersViewController& folders, const Path& folder) {
        return std::any_of(folders.items().begin(), folders.items().end(),
                           [&](const FolderItem& item) { return item.isUserFolder() && item.url() == folder; });
    }
    static bool lists(const SidebarViewController& sidebar, const Path& folder) {
        const auto shown = sidebar.model()->folders();
        return std::find(shown.begin(), shown.end(), folder) != shown.end();
    }
    std::optional<std::size_t> indexOf(const FoldersViewController& folders, const Path& url) {
        for (std::size_t i = 0; i < folders.items().size(); ++i)
            if (folders.items()[i].url() == url) return i;
        return std::nullopt;
    }
    std::shared_ptr<platform::Window> window;
};

TEST_F(FoldersScreenFollowsTest, AnEmptyLibraryOffersTheNewFolderCoverWhoseBubbleGoesForGoodOnceUsed) {
    CoreDataManager::resetSharedManager();
    Help::reloadForTesting();
    HelpGroup::reloadForTesting();
    HelpBubble::reloadForTesting();
    installHelp();
    auto root = open();
    auto folders = root->folders();
    auto carousel = folders->carousel();
    // Without folders the carousel opens on the cover that makes one.
    ASSERT_TRUE(folders->centredItem());
    EXPECT_EQ(folders->centredItem()->kind, FolderItem::Kind::NewFolder);
    const std::size_t placeholder = carousel->centredIndex();
    EXPECT_FALSE(ViewControllerUtils::presentedHelpBubbleIdentifier(*folders)) << "shown before the carousel moved";

    // Paged away and back, the carousel comes to rest on it: the bubble points at its plus.
    carousel->scrollToIndex(0, true);
    settle();
    EXPECT_FALSE(ViewControllerUtils::presentedHelpBubbleIdentifier(*folders)) << "shown over the trash";
    carousel->scrollToIndex(placeholder, true);
    settle();
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*folders), "folders.new-folder");
    auto cover = carousel->coverViewAtIndex(placeholder);
    ASSERT_TRUE(cover);
    EXPECT_FALSE(cover->plusIconView->isHidden());
    EXPECT_TRUE(cover->bounds().contains(cover->plusIconView->frame().center()));

    // Choosing the cover makes the folder, and the bubble goes, never to come back.
    folders->selectCentred();
    ASSERT_TRUE(settleUntil([&] { return fs::is_directory(documents / "Desk|Lumigra") && lists(*folders, documents / "Desk|Lumigra"); }));
    EXPECT_FALSE(ViewControllerUtils::presentedHelpBubbleIdentifier(*folders));
    auto info = HelpBubbleInfo::infoWithIdentifier("folders.new-folder");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isDisabled());
    // With a folder, the placeholder is gone from the carousel.
    EXPECT_TRUE(std::none_of(folders->items().begin(), folders->items().end(),
                             [](const FolderItem& i) { return i.kind == FolderItem::Kind::NewFolder; }));
    HelpServices::shared() = {};
}

TEST_F(FoldersScreenFollowsTest, TheCoverLastCentredIsWhereTheNextCarouselOpens) {
    const auto trips = makeFolder("Desk|Trips"), sketches = makeFolder("Desk|Sketches"), notes = makeFolder("Desk|Notes");
    for (const Path& chosen : {sketches, notes, LibraryLayout::trashURL()}) {
        SCOPED_TRACE(chosen.filename().string());
        auto root = open();
        auto folders = root->folders();
        const auto index = indexOf(*folders, chosen);
        ASSERT_TRUE(index);
        folders->carousel()->scrollToIndex(*index, true);
        settle();
        EXPECT_EQ(lastFocusedFolderURL(), chosen);
        // A new carousel (the next launch) opens on it.
        auto again = open();
        ASSERT_TRUE(again->folders()->centredItem());
        EXPECT_EQ(again->folders()->centredItem()->url(), chosen);
    }
    // A folder gone since opens the carousel on the first folder as before.
    setLastFocusedFolderURL(documents / "Desk|Gone");
    auto root = open();
    ASSERT_TRUE(root->folders()->centredItem());
    EXPECT_TRUE(root->folders()->centredItem()->isUserFolder());
    (void)trips;
}

// The window growing and shrinking back keeps the same cover in the middle (and the
// shortcut bar's tab with it), whichever cover it is.
TEST_F(FoldersScreenFollowsTest, TheCentredCoverStaysCentredWhileTheWindowChangesSize) {
    const auto trips = makeFolder("Desk|Trips"), sketches = makeFolder("Desk|Sketches");
    auto root = open();
    auto folders = root->folders();
    for (const Path& chosen : {trips, sketches}) {
        SCOPED_TRACE(chosen.filename().string());
        const auto index = indexOf(*folders, chosen);
        ASSERT_TRUE(index);
        folders->carousel()->scrollToIndex(*index, true);
        settle();
        for (const platform::Rect frame : {platform::Rect(0, 0, 1200, 860), platform::Rect(0, 0, 1024, 768),
                                           platform::Rect(0, 0, 500, 760), platform::Rect(0, 0, 1024, 768)}) {
            SCOPED_TRACE(frame.width());
            window->setFrame(frame);
            settle();
            ASSERT_TRUE(folders->centredItem());
            EXPECT_EQ(folders->centredItem()->url(), chosen);
            EXPECT_EQ(folders->carousel()->centredIndex(), *index);
            EXPECT_EQ(lastFocusedFolderURL(), chosen);
        }
    }
    // A cover asked for between a resize and the layout that follows (as the settings'
    // flip back asks for the edited folder) is the one the layout centres.
    auto carousel = folders->carousel();
    const auto frame = carousel->frame();
    for (const Path& chosen : {trips, sketches}) {
        SCOPED_TRACE(chosen.filename().string());
        const auto index = indexOf(*folders, chosen);
        ASSERT_TRUE(index);
        carousel->setFrame({frame.minX(), frame.minY(), frame.width() + 176, frame.height() + 92});
        carousel->scrollToIndex(*index, false);
        carousel->layoutIfNeeded();
        EXPECT_EQ(carousel->centredIndex(), *index);
        carousel->setFrame(frame);
        carousel->layoutIfNeeded();
        EXPECT_EQ(carousel->centredIndex(), *index);
    }
}

TEST_F(FoldersScreenFollowsTest, ACoverIsRebuiltOnlyWhenItsAppearanceFileChanged) {
    const auto folder = makeFolder("Desk|Trips");
    FolderSettings::settingsOfFolder(folder).saveBackgroundSettings(FolderSettings::settingsWithHexColor("336699"));
    std::vector<std::string> reloads;
    auto previous = platform::setLogSink([&](platform::LogLevel, const std::string& message) {
        if (message.rfind("Reloading ", 0) == 0) reloads.push_back(message);
    });
    auto root = open();
    auto folders = root->folders();
    auto carousel = folders->carousel();
    const auto index = indexOf(*folders, folder);
    ASSERT_TRUE(index);
    ASSERT_EQ(carousel->centredIndex(), *index);
    const auto file = *LibraryLayout::settingsURLOfFolder(folder);

    // Touched (its permissions), not written: the same file of the same date.
    fs::permissions(file, fs::perms::others_read, fs::perm_options::remove);
    settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    settle();
    EXPECT_TRUE(reloads.empty());
    EXPECT_EQ(carousel->contentAtIndex(*index).settings.hexColor(), "336699");

    // Another machine gives the folder a new colour through the synced folder: a new
    // appearance file takes the old one's place.
    const Path written = folder / ".folder-hex-cc3300.png";
    fs::copy_file(file, written);
    fs::remove(file);
    EXPECT_TRUE(settleUntil([&] { return carousel->contentAtIndex(*index).settings.hexColor() == "cc3300"; }));
    platform::setLogSink(previous);
}

TEST_F(FoldersScreenFollowsTest, BackFromTheSettingsTheCoversAndBackgroundStayUnlessSaveChangedTheFolder) {
    const auto trips = makeFolder("Desk|Trips");
    makeFolder("Desk|Notes");
    // A pattern: the background behind the carousel is a picture, not a colour.
    FolderSettings::settingsOfFolder(trips).saveBackgroundSettings(FolderSettings::settingsWithPattern("3"));
    auto root = open();
    auto folders = root->folders();
    auto carousel = folders->carousel();
    const auto index = indexOf(*folders, trips);
    ASSERT_TRUE(index);
    carousel->scrollToIndex(*index, false);
    settle();
    ASSERT_EQ(carousel->centredIndex(), *index);
    auto backgroundPicture = [&] {
        const auto front = folders->backgroundView()->frontDrawable();
        return front && std::holds_alternative<platform::Image>(*front)
                   ? std::get<platform::Image>(*front).bitmap().cacheKey()
                   : 0;
    };
    auto flipToSettings = [&] {
        root->showFolderSettings(trips);
        EXPECT_TRUE(settleUntil([&] {
            return std::dynamic_pointer_cast<FolderSettingsViewController>(root->navigation()->topViewController()) != nullptr;
        }));
        settle();
        return std::dynamic_pointer_cast<FolderSettingsViewController>(root->navigation()->topViewController());
    };
    auto backOnTheCarousel = [&] {
        return settleUntil([&] { return root->navigation()->topViewController() == folders && !carousel->isHidden(); });
    };
    // The covers as drawn on screen.
    QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&frame);
        platform::ViewRenderer::render(*window, painter);
    }
    const auto cover = carousel->coverViewAtIndex(*index);
    ASSERT_TRUE(cover);
    ASSERT_FALSE(cover->layer()->needsDisplay());
    const auto picture = backgroundPicture();
    ASSERT_NE(picture, 0);

    // Away and back without a change: the cover keeps its view and its picture (nothing
    // read or drawn again as the carousel comes back), the background its image.
    auto settings = flipToSettings();
    ASSERT_TRUE(settings);
    settings->cancel();
    EXPECT_EQ(carousel->coverViewAtIndex(*index), cover);
    EXPECT_FALSE(cover->layer()->needsDisplay());
    ASSERT_TRUE(backOnTheCarousel());
    EXPECT_EQ(carousel->coverViewAtIndex(*index), cover);
    EXPECT_EQ(cover->content().settings.pattern(), "3");
    EXPECT_EQ(backgroundPicture(), picture);

    // A colour chosen and saved: the cover and the background show it.
    settings = flipToSettings();
    ASSERT_TRUE(settings);
    const auto colour = FolderSettingsViewController::colorSet()[1];
    ASSERT_TRUE(colour.backgroundColor());
    settings->select(colour);
    settings->validate();
    ASSERT_TRUE(backOnTheCarousel());
    settle();
    const auto shown = carousel->coverViewAtIndex(*index);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->content().settings.backgroundType(), colour.backgroundType());
    ASSERT_TRUE(shown->content().settings.backgroundColor());
    EXPECT_EQ(shown->content().settings.backgroundColor()->hexRGB(), colour.backgroundColor()->hexRGB());
    const auto front = folders->backgroundView()->frontDrawable();
    ASSERT_TRUE(front && std::holds_alternative<platform::Color>(*front));
    EXPECT_EQ(std::get<platform::Color>(*front).hexRGB(), colour.backgroundColor()->hexRGB());

    // So does the folder's row in the sidebar, whose rows themselves stayed the same.
    auto rows = root->sidebar()->rowsView();
    std::optional<platform::Rect> rowFrame;
    for (const auto& section : root->sidebar()->model()->sections())
        for (const auto& row : section.rows)
            if (row.url && *row.url == trips) rowFrame = rows->frameOfRow(row);
    ASSERT_TRUE(rowFrame);
    const QImage sidebar = platform::ViewRenderer::renderToImage(*rows, 1);
    // On the cover's body, right of its tab, near the top: the row may lie partly below.
    const QPoint onCover(int(rowFrame->midX() + rowFrame->width() * 0.25), int(rowFrame->minY() + 40 - rows->contentOffset().y));
    ASSERT_TRUE(sidebar.rect().contains(onCover));
    const QColor ground = sidebar.pixelColor(onCover);
    EXPECT_EQ(ground.name().toStdString(), colour.backgroundColor()->hexRGB()) << "the row kept its old look";
}

TEST_F(FoldersScreenFollowsTest, AnotherMachinesFolderComesAndGoesWithItsMarker) {
    struct Case {
        const char* name;
        bool hides;
    };
    const Case cases[] = {{"Studio|Theirs", true}, {"Desk|Mine", false}};
    for (const auto& c : cases) makeFolder(c.name);
    auto root = open();
    auto folders = root->folders();
    auto sidebar = root->sidebar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Path folder = documents / c.name;
        ASSERT_TRUE(lists(*folders, folder));
        ASSERT_TRUE(lists(*sidebar, folder));
        // Written from outside the app, as the other machine's sync would.
        fs::create_directory(folder / ".hidden");
        if (c.hides) {
            EXPECT_TRUE(settleUntil([&] { return !lists(*folders, folder) && !lists(*sidebar, folder); }));
        } else {
            settle();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            settle();
            EXPECT_TRUE(lists(*folders, folder));
            EXPECT_TRUE(lists(*sidebar, folder));
        }
        fs::remove(folder / ".hidden");
        EXPECT_TRUE(settleUntil([&] { return lists(*folders, folder) && lists(*sidebar, folder); }));
    }
    // A folder already kept from this machine when the library opens is not listed.
    fs::create_directory(documents / "Studio|Theirs" / ".hidden");
    auto again = open();
    EXPECT_FALSE(lists(*again->folders(), documents / "Studio|Theirs"));
    EXPECT_FALSE(lists(*again->sidebar(), documents / "Studio|Theirs"));
    EXPECT_TRUE(lists(*again->folders(), documents / "Desk|Mine"));
}

}  // namespace
}  // namespace lumigra::library
