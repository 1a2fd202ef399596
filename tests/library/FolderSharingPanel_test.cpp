// The folder sharing panel: its switch sets and clears a folder's ".hidden" marker; a
// folder of another machine only says whose it is; the folders screen offers it for the
// folders of a synced library only.

#include "library/screens/FolderSharingViewController.h"
#include "library/screens/folders/FoldersViewController.h"
#include "platform/view/controls/Button.h"
#include "support/FakeSyncedFolderProvider.h"
#include "tests/common/MainLoop.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"
#include "support/LibraryFixture.h"
#include "tests/common/QtApplication.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

// These tests drive the sharing panel through changeValue() and read the outcome from the folder's
// marker on disk, the panel's labels and its handlers. The panel comes in two forms, one for a
// single folder and one for the preference applied to new folders. The last test reaches it
// through the folders screen, once with sync off and once with it on. All of them share the
// fixture's window, and animations run on virtual time.
class FolderSharingPanelTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        // With virtual time, animations move only when a test advances the clock, so results don't
        // depend on the machine's speed.
        platform::FrameClock::shared().useVirtualTime();
    }
    // Shows the panel in a window of its size and writes what a person sees.
    void show(const std::shared_ptr<FolderSharingViewController>& panel, const std::string& name) {
        window = platform::Window::create(platform::Rect(0, 0, 320, 150));
        window->setRootViewController(panel);
        window->makeKeyAndVisible();
        // Layout has to run before the picture is written, or the views would be drawn without
        // their final frames.
        window->layoutIfNeeded();
        const auto folder = std::filesystem::path(LUMIGRA_TEST_BINARY_DIR) / "renders";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(platform::ViewRenderer::writePNG(*window, QString::fromStdString((folder / (name + ".png")).string()), 2));
    }
    // Held by the fixture so that the window outlives show() and the test can go on working with
    // the panel on screen.
    std::shared_ptr<platform::Window> window;
};

TEST_F(FolderSharingPanelTest, TheSwitchSharesOrKeepsTheFolder) {
    const auto folder = makeFolder("Desk|Trips");
    // The marker is set before the panel is made, since the switch takes its starting position
    // from it.
    LibraryLayout::setFolderHidden(folder, true);
    auto panel = FolderSharingViewController::panelForFolder(folder);
    std::vector<std::string> heard;
    panel->setEnableHandler([&] { heard.push_back("on"); });
    panel->setDisableHandler([&] { heard.push_back("off"); });
    show(panel, "sharing-panel-off");
    ASSERT_TRUE(panel->control);
    EXPECT_FALSE(panel->control->isOn());
    EXPECT_EQ(panel->titleLabel->text(), "Share Folder is OFF");

    // The switch and the marker are opposites: true removes the marker, false puts it back.
    panel->changeValue(true);
    EXPECT_FALSE(LibraryLayout::isHiddenFolder(folder));
    EXPECT_EQ(panel->titleLabel->text(), "Share Folder is ON");
    panel->changeValue(false);
    EXPECT_TRUE(LibraryLayout::isHiddenFolder(folder));
    // One handler call per change, in order; opening the panel on a hidden folder calls neither.
    EXPECT_EQ(heard, (std::vector<std::string>{"on", "off"}));
}

TEST_F(FolderSharingPanelTest, AnotherMachinesFolderCannotBeChangedHere) {
    const auto folder = makeFolder("Laptop|Holidays");
    auto panel = FolderSharingViewController::panelForFolder(folder);
    show(panel, "sharing-panel-other-owner");
    // The part of the name before the bar is the owner, here Laptop rather than Desk. The panel
    // then has no switch at all, not a disabled one.
    EXPECT_FALSE(panel->control);
    EXPECT_EQ(panel->titleLabel->text(), "This folder belongs to Laptop");
    EXPECT_EQ(panel->messageLabel->text(), "You can only change its settings on this device");
}

TEST_F(FolderSharingPanelTest, ThePreferencePanelSetsWhetherNewFoldersAreShared) {
    auto panel = FolderSharingViewController::panelForShareFoldersPreference();
    show(panel, "sharing-panel-preference");
    ASSERT_TRUE(panel->control);
    // Sharing is on until someone turns it off, so this also checks the default.
    EXPECT_TRUE(panel->control->isOn());
    panel->changeValue(false);
    EXPECT_FALSE(SyncedFolder::sharesFolders());
    LibraryFileOperations::createFolder(documents / "Desk|New", nullptr);
    // The preference takes effect when a folder is created: with sharing off, the new folder gets
    // its marker straight away.
    EXPECT_TRUE(LibraryLayout::isHiddenFolder(documents / "Desk|New"));
}

TEST_F(FolderSharingPanelTest, TheFoldersScreenOffersItForTheFoldersOfASyncedLibraryOnly) {
    const auto synced = std::filesystem::path(home) / "Sync";
    makeFolder("Desk|Trips");
    // The same folder name exists in the local and the synced library, so both passes have a user
    // folder to centre.
    std::filesystem::create_directories(synced / "Desk|Trips");
    SyncedFolder::setProvider(std::make_shared<testing::FakeSyncedFolderProvider>(synced));
    for (const bool syncOn : {false, true}) {
        SCOPED_TRACE(syncOn ? "synced library" : "local library");
        // Set before the screen is created, so that it opens on the right library.
        SyncedFolder::setSyncEnabled(syncOn);
        auto folders = FoldersViewController::create();
        window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
        window->setRootViewController(folders);
        window->makeKeyAndVisible();
        auto settle = [&](const std::function<bool()>& done) {
            return testing::pumpMainLoopUntil([&] {
                // Each turn moves the virtual clock by 0.05 and lays out again before testing the
                // condition; without that, animations would never finish.
                platform::FrameClock::shared().advance(0.05);
                window->layoutIfNeeded();
                return done();
            });
        };
        ASSERT_TRUE(settle([&] { return folders->centredItem() && folders->centredItem()->isUserFolder(); }));
        EXPECT_EQ(folders->sharingButton->isHidden(), !syncOn);
        // Called directly even when the button is hidden, so the local pass proves that the method
        // itself presents nothing.
        folders->showSharing();
        auto panel = std::dynamic_pointer_cast<FolderSharingViewController>(folders->presentedViewController());
        if (!syncOn) {
            EXPECT_FALSE(panel);
            continue;
        }
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->folderURL());
        // The panel must be given the synced folder, not the local one of the same name.
        EXPECT_EQ(*panel->folderURL(), synced / "Desk|Trips");
        // Waits for the presentation to end, so the picture below shows the panel in its final
        // place.
        ASSERT_TRUE(settle([&] { return !panel->isBeingPresented(); }));
        ASSERT_TRUE(panel->control);
        panel->control->setOn(false);  // as the user flips it
        // This call writes the marker; setting the switch above gives the picture its matching
        // position.
        panel->changeValue(false);
        EXPECT_TRUE(LibraryLayout::isHiddenFolder(synced / "Desk|Trips"));
        window->layoutIfNeeded();
        const auto folder = std::filesystem::path(LUMIGRA_TEST_BINARY_DIR) / "renders";
        EXPECT_TRUE(platform::ViewRenderer::writePNG(
            *window, QString::fromStdString((folder / "sharing-panel-over-folders.png").string()), 1));
    }
}

}  // namespace
}  // namespace lumigra::library
