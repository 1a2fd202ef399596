// Requests from outside wait until the app is in front with the library on screen: a
// block runs at once only then; blocks that waited run in the order they came, on the
// main queue, once both hold, and never while the start screen is up.

#include "main/ActiveCondition.h"
#include "main/AppDelegate.h"

#include "common/MainLoop.h"
#include "common/QtApplication.h"
#include "common/TestHome.h"
#include "library/screens/files/FilesNavigationController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "platform/view/controllers/ViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumigra {
namespace {

class ActiveConditionTest : public testing::PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        testing::ensureQtApplication();
    }
};

// Lets the main queue run a few turns, for blocks that must not run.
void settle() {
    int turns = 0;
    testing::pumpMainLoopUntil([&] { return ++turns > 20; });
}

TEST_F(ActiveConditionTest, ABlockRunsAtOnceOnlyWithTheAppInFrontAndTheLibraryShown) {
    struct Case {
        const char* name;
        bool applicationActive, showsLibrary, runsAtOnce;
    };
    const Case cases[] = {
        {"app not in front", false, true, false},
        {"another root screen", true, false, false},
        {"neither", false, false, false},
        {"both", true, true, true},
    };
    for (const auto& c : cases) {
        ActiveCondition condition;
        condition.setActive(c.applicationActive, c.showsLibrary);
        EXPECT_EQ(condition.isActive(), c.runsAtOnce) << c.name;
        bool ran = false;
        condition.waitUntilActiveAndPerformBlock([&] { ran = true; });
        EXPECT_EQ(ran, c.runsAtOnce) << c.name;
        settle();
        EXPECT_EQ(ran, c.runsAtOnce) << c.name << ": a waiting block ran before the condition held";
        // Both holding at last runs what waited.
        condition.setActive(true, true);
        EXPECT_TRUE(testing::pumpMainLoopUntil([&] { return ran; })) << c.name;
        condition.waitUntilActiveAndPerformBlock(nullptr);  // an empty block is no request
        EXPECT_EQ(condition.waitingCount(), 0u) << c.name;
    }
}

TEST_F(ActiveConditionTest, WaitingBlocksRunInOrderAndLaterOnesQueueBehindThem) {
    ActiveCondition condition;
    std::vector<std::string> ran;
    condition.waitUntilActiveAndPerformBlock([&] { ran.push_back("file"); });
    condition.setActive(true, false);  // in front, but the start screen is still up
    condition.waitUntilActiveAndPerformBlock([&] { ran.push_back("last drawing"); });
    settle();
    EXPECT_TRUE(ran.empty());

    condition.setActive(true, true);
    // Asked while the others have not run yet: it goes after them, not before.
    condition.waitUntilActiveAndPerformBlock([&] { ran.push_back("link"); });
    EXPECT_TRUE(ran.empty()) << "a block overtook the ones waiting before it";
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"file", "last drawing", "link"}));

    // Nothing waits any more: the next one runs at once.
    condition.waitUntilActiveAndPerformBlock([&] { ran.push_back("now"); });
    EXPECT_EQ(ran.back(), "now");
}

TEST_F(ActiveConditionTest, ABlockThatLeavesTheLibraryHoldsBackTheRest) {
    ActiveCondition condition;
    std::vector<int> ran;
    condition.waitUntilActiveAndPerformBlock([&] {
        ran.push_back(1);
        condition.setActive(true, false);  // e.g. an alert screen became the root
    });
    condition.waitUntilActiveAndPerformBlock([&] { ran.push_back(2); });
    condition.setActive(true, true);
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return !ran.empty(); }));
    settle();
    EXPECT_EQ(ran, std::vector<int>{1});
    condition.setActive(true, true);
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return ran.size() == 2; }));
}

TEST_F(ActiveConditionTest, TheLibraryIsItsRootSplitViewOrAFoldersFilesStack) {
    EXPECT_TRUE(AppDelegate::showsLibrary(library::RootSplitViewController::create().get()));
    EXPECT_TRUE(AppDelegate::showsLibrary(library::FilesNavigationController::create().get()));
    EXPECT_FALSE(AppDelegate::showsLibrary(platform::ViewController::make<platform::ViewController>().get()));
    EXPECT_FALSE(AppDelegate::showsLibrary(nullptr));
}

}  // namespace
}  // namespace lumigra
