// Turning the synced folder on: this machine's folders move into it under a still
// picture of the window with a "Please wait" alert, and the drawing opened last is
// followed to its new place (also when the folder got a numbered name there); with the
// synced folder missing nothing moves and the drawing stays where it was.

#include "main/launch/StartCloudViewController.h"

#include "common/QtApplication.h"
#include "documents/support/DocumentTestSupport.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/records/FolderInfo.h"
#include "library/support/FakeSyncedFolderProvider.h"
#include "library/sync/SyncedFolder.h"
#include "app/coredata/CoreDataManager.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

// Two routes into the same move are checked on throwaway folders under the test home. The table
// test calls the static move directly and compares the disk with the remembered last drawing. The
// screen test goes through a window: cover, alert, move, then fade. Both need the folder provider
// set and syncing switched on before the move starts, since that state is shared by the whole
// process rather than held by the screen.
class StartCloudScreenTest : public testing::DocumentTest {
protected:
    // The base set-up comes first because the synced path is built from its home. Pinning the
    // device name to "Desk" keeps this machine's real name out of the results and matches the
    // "Desk|" prefix of the folders made below.
    void SetUp() override {
        DocumentTest::SetUp();
        testing::ensureQtApplication();
        library::setDeviceNameOverride("Desk");
        library::FolderInfo::registerEntity();
        CoreDataManager::resetSharedManager();
        local = library::LibraryLayout::localDocumentsDirectory();
        synced = fs::path(home) / "Sync";
    }
    // The provider and the device name are static settings that outlive the fixture, so they are
    // put back here or the next test would inherit them.
    void TearDown() override {
        library::SyncedFolder::setProvider(nullptr);
        CoreDataManager::resetSharedManager();
        library::setDeviceNameOverride(std::nullopt);
        DocumentTest::TearDown();
    }
    // Writes plain text, not a readable drawing, which is enough for tests that only move files
    // and look for them. The temporary stream closes at the end of its statement, so the file is
    // complete on return.
    static fs::path makeDrawing(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "drawing";
        return path;
    }
    fs::path local, synced;
};

TEST_F(StartCloudScreenTest, TheLastDrawingFollowsItsFolderIntoTheSyncedFolder) {
    struct Case {
        const char* name;
        // A clash needs the synced folder to exist: making the clashing drawing would create that
        // folder even in a row meant to lack it.
        bool syncedFolderExists, clash, lastInFolder;
    };
    const Case cases[] = {
        {"plain move", true, false, true},
        {"the synced folder already holds one of the name", true, true, true},
        {"last drawing outside the folders", true, false, false},
        {"synced folder missing", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share these paths. Without the wipe, the "Desk|Sketches" moved by the first row
        // would still be in the synced folder and turn the third row into a clash.
        fs::remove_all(local);
        fs::remove_all(synced);
        const fs::path outside = fs::path(home) / "Elsewhere" / "Loose.lmz";
        const auto inFolder = makeDrawing(local / "Desk|Sketches" / "Cat.lmz");
        makeDrawing(outside);
        if (c.syncedFolderExists) fs::create_directories(synced);
        // Only the folder name collides. The different file name shows afterwards whether the
        // other folder's content survived.
        if (c.clash) makeDrawing(synced / "Desk|Sketches" / "Theirs.lmz");
        // A missing folder is what the directory provider reports as none.
        library::SyncedFolder::setProvider(c.syncedFolderExists
                                               ? std::shared_ptr<library::SyncedFolderProvider>(
                                                     std::make_shared<testing::FakeSyncedFolderProvider>(synced))
                                               : std::make_shared<library::LocalFolderProvider>());
        library::SyncedFolder::setSyncEnabled(true);
        Document::setLastOpenedDocumentURL(c.lastInFolder ? inFolder : outside);

        const auto last = StartCloudViewController::moveLocalFilesToCloud();

        ASSERT_TRUE(last);
        EXPECT_TRUE(fs::exists(*last));
        // The new place must be stored as well as returned, or the two would disagree about which
        // drawing to reopen.
        EXPECT_EQ(Document::lastOpenedDocumentURL(), last);
        if (!c.syncedFolderExists) {
            EXPECT_EQ(*last, inFolder);
            continue;
        }
        EXPECT_FALSE(fs::exists(local / "Desk|Sketches")) << "the folder stayed on this machine";
        if (!c.lastInFolder) {
            EXPECT_EQ(*last, outside);
            continue;
        }
        EXPECT_EQ(last->filename(), "Cat.lmz");
        // The path is synced/folder/Cat.lmz, so two steps up give the synced folder whatever name
        // the folder got there.
        EXPECT_EQ(last->parent_path().parent_path(), synced);
        if (c.clash) {
            EXPECT_NE(last->parent_path(), synced / "Desk|Sketches");
            EXPECT_TRUE(fs::exists(synced / "Desk|Sketches" / "Theirs.lmz"));
        }
    }
}

TEST_F(StartCloudScreenTest, ThePictureWaitsUnderItsAlertThenFadesOverTheNewScreens) {
    fs::create_directories(synced);
    library::SyncedFolder::setProvider(std::make_shared<testing::FakeSyncedFolderProvider>(synced));
    library::SyncedFolder::setSyncEnabled(true);
    makeDrawing(local / "Desk|Sketches" / "Cat.lmz");

    auto window = platform::Window::create(platform::Rect(0, 0, 800, 600));
    window->makeKeyAndVisible();
    auto before = platform::ViewController::make<platform::ViewController>();
    before->view()->setBackgroundColor(platform::ViewColor::rgb(250, 120, 0));
    window->setRootViewController(before);

    // The cover is made while the old screen is still the window's root, and only then takes its
    // place.
    auto cover = StartCloudViewController::startCloudViewController(window);
    window->setRootViewController(cover);
    ASSERT_TRUE(testing::pumpUntil([&] {
        platform::FrameClock::shared().tick();
        auto shown = cover->presentedViewController();
        return shown && !shown->isBeingPresented();
    }));
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(cover->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle, "Cloud settings");
    EXPECT_EQ(alert->message, "Please wait");
    if (const char* folder = std::getenv("LUMIGRA_ALERT_RENDERS")) {
        fs::create_directories(folder);
        window->layoutIfNeeded();
        platform::ViewRenderer::writePNG(*window, QString::fromStdString((fs::path(folder) / "start-cloud.png").string()));
    }

    std::optional<fs::path> reopened;
    bool finished = false;
    // By the time this runs the alert must be gone. The new root goes in before the fade starts,
    // so the picture uncovers finished screens.
    cover->moveLibrary([&](std::optional<fs::path> last) {
        finished = true;
        reopened = last;
        EXPECT_FALSE(cover->presentedViewController()) << "the alert is still up";
        window->setRootViewController(before);  // the rebuilt screens
        cover->transitionOut();
    });
    ASSERT_TRUE(testing::pumpUntil([&] {
        platform::FrameClock::shared().tick();
        return finished;
    }));
    EXPECT_FALSE(reopened);  // nothing was opened before the switch
    EXPECT_TRUE(fs::exists(synced / "Desk|Sketches" / "Cat.lmz"));
    // Checked before the clock ticks again, because further ticks let the fade finish and take the
    // picture off the window.
    EXPECT_EQ(cover->view()->superview().get(), window.get()) << "the picture is not over the new screens";
    ASSERT_TRUE(testing::pumpUntil([&] {
        platform::FrameClock::shared().tick();
        return !cover->view()->superview();
    }));
    EXPECT_EQ(window->rootViewController(), before);
}

}  // namespace
}  // namespace lumigra
