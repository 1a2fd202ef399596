// The cloud settings: the full screen the toolkit's cloud entry shows reports the sync
// preference however it is closed and starts the move into the synced folder when it
// ends up on; the folder panel's switch sets and clears a folder's ".hidden" marker; a
// folder of another machine only says whose it is; the folders screen offers the panel
// for the folders of a synced library only.

#include "library/screens/cloudsettings/CloudSettingsViewController.h"
#include "library/screens/files/FilesTitleBar.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/sync/LibraryCloudMove.h"
#include "platform/view/controls/Button.h"
#include "support/FakeSyncedFolderProvider.h"
#include "tests/common/MainLoop.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"
#include "support/LibraryFixture.h"
#include "tests/common/QtApplication.h"
#include "tests/common/KeepRender.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/cloud/CloudServices.h"
#include "ui/screens/presentation/CenteredPresentationController.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

// Opens the cloud settings in their several forms, works their controls as a person would, and
// checks what reaches the sync preference and the folders on disk. The full screen is presented
// from a plain root and closed in four ways; the small panels are shown alone by show(), or opened
// from the folders and files screens. Sync state, provider and cloud services are shared by the
// whole process, so the tests set them before making a screen and set the preference again for
// each case. Where a screen is presented, the clock is pumped until the animation ends before
// anything is pressed.
class CloudSettingsTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
    }
    // Shows the panel in a window of its size and writes what a person sees.
    void show(const std::shared_ptr<CloudSettingsViewController>& panel, const std::string& name) {
        window = platform::Window::create(platform::Rect(0, 0, 320, 150));
        window->setRootViewController(panel);
        // The panel's view has been loaded and laid out by the time show() returns, so the tests
        // look at its controls and titles only after this call.
        window->makeKeyAndVisible();
        testing::keepRender(*window, name, 2);
    }
    std::shared_ptr<platform::Window> window;
};

// However the full screen goes away, the entry hears the preference's final value; on
// starts the move of the library into the synced folder.
TEST_F(CloudSettingsTest, TheSyncScreenReportsThePreferenceHoweverItCloses) {
    // The provider points at a folder under the test's own home, so turning syncing on touches no
    // real synced folder.
    SyncedFolder::setProvider(std::make_shared<testing::FakeSyncedFolderProvider>(std::filesystem::path(home) / "Sync"));
    std::filesystem::create_directories(std::filesystem::path(home) / "Sync");
    LibraryCloudMove::installCloudServices();
    int moves = 0;
    // Set after installCloudServices(), so this counter is the function in place when the screen
    // closes and no library is moved.
    CloudServices::shared().prepareRootViewController = [&] { ++moves; };
    struct Case {
        const char* name;
        // Each action must lead to the screen closing by itself or by an explicit dismiss, as the
        // loop waits for the root to have nothing presented.
        std::function<void(CloudSettingsViewController&)> act;
        bool syncOn;
    };
    const std::vector<Case> cases = {
        {"closed untouched", [](CloudSettingsViewController& s) { ViewControllerUtils::dismiss(s); }, false},
        {"switched on, then closed", [](CloudSettingsViewController& s) {
             // The state is set first and the event sent after it, so a handler that reads the
             // switch finds the new value.
             s.control->setOn(true);
             s.control->sendActionsForControlEvents(platform::ControlEventValueChanged);
             ViewControllerUtils::dismiss(s);
         }, true},
        {"Turn On", [](CloudSettingsViewController& s) { s.enableButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside); }, true},
        {"Not Now", [](CloudSettingsViewController& s) { s.disableButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left syncing on and the counter at one; both go back so that
        // every row starts from off.
        SyncedFolder::setSyncEnabled(false);
        moves = 0;
        auto root = platform::ViewController::make();
        window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Pumps the real main loop and moves the virtual clock together, since presenting and
        // dismissing need both.
        auto settle = [&](const std::function<bool()>& done) {
            return testing::pumpMainLoopUntil([&] {
                platform::FrameClock::shared().advance(0.05);
                window->layoutIfNeeded();
                return done();
            });
        };
        ViewControllerUtils::presentCloudSettingsWithSourceView(*root, nullptr);
        auto settings = std::dynamic_pointer_cast<CloudSettingsViewController>(root->presentedViewController());
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->style(), CloudSettingsStyle::Full);
        EXPECT_TRUE(std::dynamic_pointer_cast<CenteredPresentationController>(settings->presentationController()));
        // The action waits until the screen has fully arrived, so that no dismissal starts in the
        // middle of the presentation.
        ASSERT_TRUE(settle([&] { return !settings->isBeingPresented(); }));
        if (c.syncOn) testing::keepRender(*window, "cloud-settings-sync");
        // The switch must open with the stored preference, which was just set to off.
        EXPECT_FALSE(settings->control->isOn());
        c.act(*settings);
        // The preference is read only after the screen is gone, because closing is what reports
        // the final value.
        ASSERT_TRUE(settle([&] { return !root->presentedViewController(); }));
        EXPECT_EQ(SyncedFolder::isSyncEnabled(), c.syncOn);
        // Exactly one move when syncing ends up on: flipping the switch and then closing must not
        // count twice.
        EXPECT_EQ(moves, c.syncOn ? 1 : 0);
    }
    // The installed function holds a reference to the local counter, so the shared services are
    // emptied before this test returns.
    CloudServices::shared() = {};
}

TEST_F(CloudSettingsTest, TheSwitchSharesOrKeepsTheFolder) {
    const auto folder = makeFolder("Desk|Trips");
    // The marker means kept to this machine, so a hidden folder must open the panel with its
    // switch off.
    LibraryLayout::setFolderHidden(folder, true);
    auto panel = CloudSettingsViewController::cloudSettingsPanelViewControllerWithFolderURL(folder);
    // Records the calls in order, so the last check sees a missing, doubled or swapped handler,
    // and also one called merely by opening the panel.
    std::vector<std::string> heard;
    panel->setEnableHandler([&] { heard.push_back("on"); });
    panel->setDisableHandler([&] { heard.push_back("off"); });
    show(panel, "sharing-panel-off");
    ASSERT_TRUE(panel->control);
    EXPECT_FALSE(panel->control->isOn());
    EXPECT_EQ(panel->titleLabel->text(), "Share Folder is OFF");

    // The marker is the opposite of the switch: turning sharing on removes it, and turning it off
    // puts it back.
    panel->changeValue(true);
    EXPECT_FALSE(LibraryLayout::isHiddenFolder(folder));
    EXPECT_EQ(panel->titleLabel->text(), "Share Folder is ON");
    // Lays out the shorter title before the longer one replaces it. Without this pass the check
    // below would not show whether the label is measured anew.
    window->layoutIfNeeded();
    panel->changeValue(false);
    EXPECT_TRUE(LibraryLayout::isHiddenFolder(folder));
    // The longer title still reads on one line once the shorter one was laid out.
    window->layoutIfNeeded();
    // A title that kept the width of the shorter text would wrap to a second line and grow past
    // this height.
    EXPECT_LT(panel->titleLabel->frame().size.height, 30);
    EXPECT_EQ(heard, (std::vector<std::string>{"on", "off"}));
}

TEST_F(CloudSettingsTest, AnotherMachinesFolderCannotBeChangedHere) {
    // The part of the folder's name before the bar is its owner, and here it is another machine
    // than the Desk of the other tests.
    const auto folder = makeFolder("Laptop|Holidays");
    auto panel = CloudSettingsViewController::cloudSettingsPanelViewControllerWithFolderURL(folder);
    show(panel, "sharing-panel-other-owner");
    // The panel has no switch at all in this case rather than a disabled one, so code that uses
    // control has to check it first.
    EXPECT_FALSE(panel->control);
    EXPECT_EQ(panel->titleLabel->text(), "This folder belongs to Laptop");
    EXPECT_EQ(panel->messageLabel->text(), "You can only change its settings on this device");
}

TEST_F(CloudSettingsTest, ThePreferencePanelSetsWhetherNewFoldersAreShared) {
    // This panel belongs to no folder: its switch stands for the default given to folders made
    // later.
    auto panel = CloudSettingsViewController::cloudSettingsPanelViewControllerForShareFoldersPreference();
    show(panel, "sharing-panel-preference");
    ASSERT_TRUE(panel->control);
    EXPECT_TRUE(panel->control->isOn());
    panel->changeValue(false);
    EXPECT_FALSE(SyncedFolder::sharesFolders());
    // Made after the switch went off, so the new folder must carry the marker from the start,
    // without anyone opening its own panel.
    LibraryFileOperations::createFolder(documents / "Desk|New", nullptr);
    EXPECT_TRUE(LibraryLayout::isHiddenFolder(documents / "Desk|New"));
}

TEST_F(CloudSettingsTest, TheFoldersScreenOffersItForTheFoldersOfASyncedLibraryOnly) {
    const auto synced = std::filesystem::path(home) / "Sync";
    makeFolder("Desk|Trips");
    // The same folder name exists in the local library and in the synced one, so the screen has a
    // folder to centre in both rounds and the path tells which library it came from.
    std::filesystem::create_directories(synced / "Desk|Trips");
    SyncedFolder::setProvider(std::make_shared<testing::FakeSyncedFolderProvider>(synced));
    for (const bool syncOn : {false, true}) {
        SCOPED_TRACE(syncOn ? "synced library" : "local library");
        SyncedFolder::setSyncEnabled(syncOn);
        auto folders = FoldersViewController::create();
        window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
        window->setRootViewController(folders);
        window->makeKeyAndVisible();
        auto settle = [&](const std::function<bool()>& done) {
            return testing::pumpMainLoopUntil([&] {
                platform::FrameClock::shared().advance(0.05);
                window->layoutIfNeeded();
                return done();
            });
        };
        // The sharing button and showSharing() concern the centred folder, so the test waits until
        // a user folder is there; the list is filled after the window is shown.
        ASSERT_TRUE(settle([&] { return folders->centredItem() && folders->centredItem()->isUserFolder(); }));
        EXPECT_EQ(folders->sharingButton->isHidden(), !syncOn);
        // Called directly even when the button is hidden, so a local library is refused by the
        // method itself and not only by the missing button.
        folders->showSharing();
        auto panel = std::dynamic_pointer_cast<CloudSettingsViewController>(folders->presentedViewController());
        if (!syncOn) {
            EXPECT_FALSE(panel);
            continue;
        }
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->folderURL());
        // The panel must hold the synced copy; the local folder of the same name would get the
        // marker in the wrong library.
        EXPECT_EQ(*panel->folderURL(), synced / "Desk|Trips");
        ASSERT_TRUE(settle([&] { return !panel->isBeingPresented(); }));
        ASSERT_TRUE(panel->control);
        // changeValue() is given the new value as an argument, so the switch is set by hand to
        // match it in the picture kept below.
        panel->control->setOn(false);  // as the user flips it
        panel->changeValue(false);
        EXPECT_TRUE(LibraryLayout::isHiddenFolder(synced / "Desk|Trips"));
        testing::keepRender(*window, "sharing-panel-over-folders");
    }
}

// The files screen offers the same panel, for the user folders of a synced library only
// (neither a local library nor the trash offers it): on a wide window from its cover's
// cloud button alone, on a narrow one, which shows no cover, from the bar's Sharing button.
TEST_F(CloudSettingsTest, TheFilesScreenOffersItForAUserFolderOfASyncedLibrary) {
    const auto synced = std::filesystem::path(home) / "Sync";
    std::filesystem::create_directories(synced / "Desk|Trips");
    SyncedFolder::setProvider(std::make_shared<testing::FakeSyncedFolderProvider>(synced));
    struct Case {
        bool syncOn;
        std::filesystem::path folder;
        // Whether the panel is offered depends on the library and the folder; the width only
        // decides which button offers it.
        bool offered;
        double width;
    };
    // The trash is named like any other folder, by title and device, and lies in the synced
    // library, so neither its owner nor its place rules it out.
    const auto trash = synced / fileNameWithTitle(kTrashFolderName, deviceName());
    // The same three folders are tried at both widths: a local one, a synced one and the synced
    // trash. Only the synced user folder gets the panel.
    for (const auto& c : std::vector<Case>{{false, documents / "Desk|Trips", false, 1024},
                                           {true, synced / "Desk|Trips", true, 1024},
                                           {true, trash, false, 1024},
                                           {false, documents / "Desk|Trips", false, 480},
                                           {true, synced / "Desk|Trips", true, 480},
                                           {true, trash, false, 480}}) {
        SCOPED_TRACE(c.folder.string() + (c.syncOn ? " synced " : " local ") + std::to_string(int(c.width)));
        // Set before the screen is made, so that it is built for the right kind of library.
        SyncedFolder::setSyncEnabled(c.syncOn);
        // Does nothing for a folder that is already there, so the second round at the narrow width
        // can repeat the paths of the first.
        std::filesystem::create_directories(c.folder);
        auto files = FilesViewController::make(c.folder);
        window = platform::Window::create(platform::Rect(0, 0, c.width, 768));
        window->setRootViewController(files);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        // Any limit between 480 and 1024 would tell the two widths of the table apart.
        const bool wide = c.width > 800;
        const auto& cloud = files->folderCover().view()->cloudButton;
        EXPECT_EQ(!files->titleBar()->sharingButton->isHidden(), c.offered && !wide) << "the bar's Sharing button";
        // The cover must be visible as well as its button: a narrow window hides the whole cover,
        // whatever the state of the button inside it.
        EXPECT_EQ(!files->folderCover().view()->isHidden() && !cloud->isHidden(), c.offered && wide) << "the cover's cloud button";
        // The action is sent whether or not the button is hidden, so the rows without an offer
        // also prove that the handler opens nothing.
        if (wide) cloud->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        else files->titleBar()->sharingButton->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        auto panel = std::dynamic_pointer_cast<CloudSettingsViewController>(files->presentedViewController());
        // Checks both directions at once: a panel where none is offered fails as much as a missing
        // one.
        ASSERT_EQ(bool(panel), c.offered);
        if (!panel) continue;
        // The panel is used only after it has arrived; then turning the value off must mark this
        // very folder on disk.
        ASSERT_TRUE(testing::pumpMainLoopUntil([&] {
            platform::FrameClock::shared().advance(0.05);
            window->layoutIfNeeded();
            return !panel->isBeingPresented();
        }));
        panel->changeValue(false);
        EXPECT_TRUE(LibraryLayout::isHiddenFolder(c.folder));
    }
}

}  // namespace
}  // namespace lumigra::library
