// Syncing on with the synced folder gone: the library stays on this machine and the
// user is told; "Try Again" with the folder back moves what was made here into it, and
// with it still gone says so again.

#include "main/launch/MissingSyncedFolder.h"

#include "common/QtApplication.h"
#include "common/TestHome.h"
#include "library/disk/LibraryLayout.h"
#include "library/support/FakeSyncedFolderProvider.h"
#include "library/sync/SyncedFolder.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "documents/support/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

// A synced folder the test takes away and brings back.
class ComingAndGoingFolder : public testing::FakeSyncedFolderProvider {
public:
    using FakeSyncedFolderProvider::FakeSyncedFolderProvider;
    std::optional<fs::path> documentsDirectory(bool retry) override {
        if (!present) return std::nullopt;
        return FakeSyncedFolderProvider::documentsDirectory(retry);
    }
    bool present = false;
};

class MissingSyncedFolderTest : public testing::PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        testing::ensureQtApplication();
        folder = std::make_shared<ComingAndGoingFolder>(fs::path(home) / "Sync");
        library::SyncedFolder::setProvider(folder);
    }
    void TearDown() override {
        library::SyncedFolder::setProvider(nullptr);
        PrivateHomeTest::TearDown();
    }
    std::shared_ptr<ComingAndGoingFolder> folder;
};

TEST_F(MissingSyncedFolderTest, OnlySyncingWithoutItsFolderIsMissing) {
    struct Case {
        bool syncOn, present, missing;
    };
    for (const Case c : {Case{false, false, false}, Case{false, true, false}, Case{true, true, false}, Case{true, false, true}}) {
        library::SyncedFolder::setSyncEnabled(c.syncOn);
        folder->present = c.present;
        EXPECT_EQ(MissingSyncedFolder::isMissing(), c.missing) << "sync " << c.syncOn << ", folder " << c.present;
    }
    // The library falls back to this machine's folder meanwhile.
    EXPECT_EQ(library::LibraryLayout::documentsDirectory(), library::LibraryLayout::localDocumentsDirectory());
}

TEST_F(MissingSyncedFolderTest, TryAgainMovesOnceTheFolderIsBackAndAsksAgainWhileItIsNot) {
    library::SyncedFolder::setSyncEnabled(true);
    auto window = platform::Window::create(platform::Rect(0, 0, 800, 600));
    window->makeKeyAndVisible();
    auto root = platform::ViewController::make<platform::ViewController>();
    window->setRootViewController(root);
    int moves = 0;
    auto settle = [&](const std::function<bool()>& done) {
        return testing::pumpUntil([&] {
            platform::FrameClock::shared().tick();
            return done();
        });
    };
    auto alert = MissingSyncedFolder::presentAlert(*root, [&] { ++moves; });
    ASSERT_TRUE(alert);
    ASSERT_TRUE(settle([&] { return root->presentedViewController() == alert && !alert->isBeingPresented(); }));
    ASSERT_TRUE(alert->message);
    EXPECT_NE(alert->message->find("kept on this computer"), std::string::npos);

    // Still gone: the same question again, nothing moved.
    alert->performAction(alert->preferredAction());
    ASSERT_TRUE(settle([&] {
        auto shown = std::dynamic_pointer_cast<platform::AlertController>(root->presentedViewController());
        return shown && shown != alert && !shown->isBeingPresented();
    }));
    EXPECT_EQ(moves, 0);

    // Back: the move runs and no alert stays.
    folder->present = true;
    fs::create_directories(fs::path(home) / "Sync");
    auto again = std::static_pointer_cast<platform::AlertController>(root->presentedViewController());
    again->performAction(again->preferredAction());
    ASSERT_TRUE(settle([&] { return moves == 1 && !root->presentedViewController(); }));
    EXPECT_FALSE(MissingSyncedFolder::presentAlert(*root, nullptr)) << "nothing to say once the folder is there";
}

}  // namespace
}  // namespace lumigra
