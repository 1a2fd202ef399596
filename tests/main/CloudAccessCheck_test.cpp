// Syncing on with the synced folder out of reach at launch: after its tries the launch
// thread waits while the user is asked over the start screen; each of the three buttons
// gives its answer, and a question nobody can answer does not hold the launch.

#include "main/launch/CloudAccessCheck.h"

#include "common/QtApplication.h"
#include "common/TestHome.h"
#include "documents/support/DocumentTestSupport.h"
#include "library/support/FakeSyncedFolderProvider.h"
#include "library/sync/SyncedFolder.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "ui/screens/cloud/CloudServices.h"

#include <gtest/gtest.h>

#include <future>

namespace lumigra {
namespace {

namespace fs = std::filesystem;
using CloudAccess = LaunchTasks::CloudAccess;

// A synced folder that can be out of reach and come back while a check is running. While present
// is false it answers nothing whatever retry says; otherwise the fake's own answer passes through.
class AwayAndBackFolder : public testing::FakeSyncedFolderProvider {
public:
    using FakeSyncedFolderProvider::FakeSyncedFolderProvider;
    std::optional<fs::path> documentsDirectory(bool retry) override {
        // The flag is read on every call, so changing it between two tries changes what the next
        // try finds.
        if (!present) return std::nullopt;
        return FakeSyncedFolderProvider::documentsDirectory(retry);
    }
    // Atomic because the test's thread writes it while the check reads it from the thread that
    // std::async starts. It begins false, so a test that wants the folder found must say so first.
    std::atomic<bool> present = false;
};

// Puts a plain screen in a window, turns syncing on with the switchable folder as provider, and
// runs the check on a second thread. The test's own thread plays the main thread: it has to keep
// pumping through settle, since the alert appears and closes there while the check waits.
class CloudAccessCheckTest : public testing::PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        testing::ensureQtApplication();
        fs::create_directories(fs::path(home) / "Sync");
        folder = std::make_shared<AwayAndBackFolder>(fs::path(home) / "Sync");
        library::SyncedFolder::setProvider(folder);
        library::SyncedFolder::setSyncEnabled(true);
        window = platform::Window::create(platform::Rect(0, 0, 800, 600));
        window->makeKeyAndVisible();
        screen = platform::ViewController::make<platform::ViewController>();
        window->setRootViewController(screen);
        // Replaces the real opening of the files application by a counter. The function captures
        // this fixture and is held by a shared object, so TearDown has to clear it before the
        // fixture is destroyed.
        CloudServices::shared().openFilesApplication = [this] { ++filesOpened; };
    }
    void TearDown() override {
        CloudServices::shared().openFilesApplication = nullptr;
        library::SyncedFolder::setProvider(nullptr);
        PrivateHomeTest::TearDown();
    }
    // Pumps the main loop and moves the frame clock on at each turn, so alert animations progress
    // while waiting. Returns false if done never came true.
    bool settle(const std::function<bool()>& done) {
        return testing::pumpUntil([&] {
            platform::FrameClock::shared().tick();
            return done();
        });
    }
    // Runs the check as the launch does, off the main thread.
    std::future<CloudAccess> check() {
        // The settings go in before std::async, which copies the check into its thread; the local
        // object may then go away. One try and no pause keep the test quick. The returned future
        // waits for the thread when destroyed, so a test must bring the check to an answer before
        // letting go of it.
        CloudAccessCheck checkAccess(screen);
        checkAccess.attempts = 1;
        checkAccess.pause = std::chrono::milliseconds(0);
        return std::async(std::launch::async, checkAccess);
    }
    // The alert on the screen once its presentation has finished; null while it is still
    // appearing, when nothing is presented, or when the presented screen is no alert. A button is
    // therefore never pressed in mid-animation.
    std::shared_ptr<platform::AlertController> shownAlert() {
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen->presentedViewController());
        return alert && !alert->isBeingPresented() ? alert : nullptr;
    }

    std::shared_ptr<AwayAndBackFolder> folder;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> screen;
    int filesOpened = 0;
};

TEST_F(CloudAccessCheckTest, AFolderFoundOnATryAsksNothing) {
    // Set before check(), because the new thread may ask for the folder at once.
    folder->present = true;
    auto answer = check();
    // A wait of zero seconds only polls. Blocking on the future here would stop the main loop that
    // a question would need in order to be shown.
    ASSERT_TRUE(settle([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), CloudAccess::reached);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(CloudAccessCheckTest, EachButtonGivesItsAnswer) {
    struct Case {
        const char* button;
        // Whether the folder returns after the question is shown and before the button is pressed.
        bool folderBackMeanwhile;
        CloudAccess answer;
        int filesOpened;
    };
    // The "try again" button appears twice because its answer depends on the folder: still away
    // gives notReached, back again gives reached. "Open Files" gives notReached too, but is told
    // apart by its count of 1.
    const Case cases[] = {
        {"Open Files", false, CloudAccess::notReached, 1},
        {"iCloud is enable, try again", false, CloudAccess::notReached, 0},
        {"iCloud is enable, try again", true, CloudAccess::reached, 0},
        {"Continue without iCloud", false, CloudAccess::declined, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.folderBackMeanwhile ? ", folder back" : ""));
        // Both are put back for each row. The third row leaves the folder present, and the fourth
        // would then be answered reached without any question to press a button on.
        folder->present = false;
        filesOpened = 0;
        auto answer = check();
        ASSERT_TRUE(settle([&] { return shownAlert() != nullptr; }));
        auto alert = shownAlert();
        EXPECT_EQ(alert->alertTitle, std::optional<std::string>("Lumigra can’t access iCloud"));
        ASSERT_EQ(alert->actions().size(), 3u);
        EXPECT_EQ(alert->preferredAction(), alert->actions()[0]);
        EXPECT_EQ(alert->actions()[2]->style, platform::AlertActionStyle::Destructive);
        // The launch waits for the answer.
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);

        // Changed while the check is held at the question, so its first try has already failed and
        // only a try made after the press can see the folder.
        folder->present = c.folderBackMeanwhile;
        std::shared_ptr<platform::AlertAction> pressed;
        for (const auto& action : alert->actions())
            if (action->title == c.button) pressed = action;
        // A title that matches no action leaves this null, which stops the test before a null
        // action is performed.
        ASSERT_TRUE(pressed);
        alert->performAction(pressed);
        // Waits for the alert to be gone as well as for the answer; otherwise the next row could
        // pick up this row's alert as its own.
        ASSERT_TRUE(settle([&] {
            return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready && !screen->presentedViewController();
        }));
        EXPECT_EQ(answer.get(), c.answer);
        EXPECT_EQ(filesOpened, c.filesOpened);
    }
}

TEST_F(CloudAccessCheckTest, NoScreenToAskFromLeavesTheQuestionUnanswered) {
    std::weak_ptr<platform::ViewController> gone = screen;
    // The window and the fixture each own the screen, so both must let go. The expired weak
    // pointer proves that nobody else keeps it alive before the check starts.
    window->setRootViewController(nullptr);
    screen.reset();
    ASSERT_TRUE(gone.expired());
    CloudAccessCheck checkAccess(gone);
    checkAccess.attempts = 1;
    checkAccess.pause = std::chrono::milliseconds(0);
    auto answer = std::async(std::launch::async, checkAccess);
    // Nobody presses anything here: the check has to finish by itself, and a check that went on
    // waiting would fail this line.
    ASSERT_TRUE(settle([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), CloudAccess::unanswered);
}

}  // namespace
}  // namespace lumigra
