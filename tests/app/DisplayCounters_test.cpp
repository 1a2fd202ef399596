/*
 * Checks that display counters count up, switch off, reset and outlive the stack that made them. A
 * counter is looked up by kind and identifier, changed in memory, and reaches the file through a
 * save of the shared context or through the save that disabling queues on the run loop. Reading a
 * stored count discards the shared manager, and unsaved changes with it, so each test saves or
 * drains the run loop first.
 */
#include "app/coredata/AlertSilencing.h"
#include "app/coredata/CoreDataManager.h"
#include "app/coredata/DisplayInfo.h"
#include "platform/foundation/RunLoop.h"
#include "support/AppTest.h"
#include "ui/alerts/AlertUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace lumigra;

namespace {
struct DisplayCounters : lumigra::testing::AppTest {
    bool save() { return CoreDataManager::sharedManager().saveContextWithError(); }
    // Gives -1 when there is no record, which keeps a missing counter apart from one stored at 0.
    std::int64_t storedCount(const std::string& entity, const std::string& identifier) {
        // A second look through a fresh stack sees only what reached the file.
        CoreDataManager::resetSharedManager();
        auto found = CoreDataManager::sharedManager().persistentContext()->fetch(
            {entity, platform::Predicate::equal("identifier", identifier)});
        return found->empty() ? -1 : found->front()->value("displayCount").integerValue();
    }
};
}  // namespace

TEST_F(DisplayCounters, LookupMakesOneUnsavedRecordAndCountsSurviveASave) {
    auto first = HelpGroupInfo::infoWithIdentifier("canvas");
    auto second = HelpGroupInfo::infoWithIdentifier("canvas");
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);  // the fetch sees the unsaved insert
    EXPECT_EQ(first->displayCount(), 0);
    first->increment();
    first->setHelpIdentifier("card-2");
    // This lookup also inserts an AlertInfo record, which the save below writes; that is why its
    // stored count ends as 0 and not -1.
    EXPECT_NE(AlertInfo::infoWithIdentifier("canvas"), nullptr);  // each kind counts apart
    ASSERT_TRUE(save());
    EXPECT_EQ(storedCount("HelpGroupInfo", "canvas"), 1);
    EXPECT_EQ(HelpGroupInfo::infoWithIdentifier("canvas")->helpIdentifier(), "card-2");
    EXPECT_EQ(storedCount("AlertInfo", "canvas"), 0);
}

TEST_F(DisplayCounters, DisabledCountersStayDisabledAndASecondDisableSavesNothing) {
    auto info = AlertInfo::infoWithIdentifier("delete-layer");
    info->increment();
    info->disable();
    EXPECT_TRUE(info->isDisabled());
    info->increment();
    EXPECT_EQ(info->displayCount(), DisplayInfo::kDisabledCount);
    platform::RunLoop::main().runUntilIdle();  // the save runs on the context's queue
    auto context = CoreDataManager::sharedManager().persistentContext();
    EXPECT_FALSE(context->hasChanges());
    info->disable();
    // Asked before the run loop turns again, so it shows that the second disable left the record
    // untouched, not that a save has already cleaned it.
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(storedCount("AlertInfo", "delete-layer"), DisplayInfo::kDisabledCount);
}

TEST_F(DisplayCounters, DontDisplayAgainSilencesAnAlertForGoodAcrossLaunches) {
    // A copy of the shared hooks, which the install call replaces; it goes back at the end so
    // later tests find them as they were.
    const auto previous = AlertUtils::silencing();
    installAlertSilencing();
    const std::string identifier = "AlertIdentifierFingerActionNothing";
    auto alert = AlertUtils::alertControllerWithIdentifier(identifier, nullptr);
    ASSERT_TRUE(alert);
    std::vector<std::string> titles;
    for (const auto& action : alert->actions()) titles.push_back(action->title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Open Settings", "Cancel", "Don't display again"}));
    alert->performAction(alert->actions().back());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(AlertUtils::alertControllerWithIdentifier(identifier, nullptr));
    // A new launch reads the choice back from the store.
    EXPECT_EQ(storedCount("AlertInfo", identifier), DisplayInfo::kDisabledCount);
    EXPECT_FALSE(AlertUtils::alertControllerWithIdentifier(identifier, nullptr));
    AlertUtils::silencing() = previous;
}

TEST_F(DisplayCounters, ResetClearsEveryKindButTheBaseAndWritesNothingBack) {
    DisplayInfo::infoWithIdentifier("base")->increment();
    auto group = HelpGroupInfo::infoWithIdentifier("g");
    auto bubble = HelpBubbleInfo::infoWithIdentifier("b");
    group->increment();
    bubble->increment();
    ASSERT_TRUE(save());
    // Changes made before the reset and not saved yet, and a counter made just before it.
    group->increment();
    // Never saved before the reset, so its -1 below shows that pending inserts are dropped as well
    // as stored rows.
    auto alert = AlertInfo::infoWithIdentifier("a");
    alert->increment();

    CoreDataManager::sharedManager().resetDisplayInfo();
    platform::RunLoop::main().runUntilIdle();
    // The save after this must still succeed, and must not bring the deleted record back.
    group->increment();  // a screen still holding the old counter
    ASSERT_TRUE(save());

    // The lookup inserts a new unsaved record at 0. The next line discards it with the old stack
    // and so finds -1 in the file.
    EXPECT_EQ(HelpGroupInfo::infoWithIdentifier("g")->displayCount(), 0);
    EXPECT_EQ(storedCount("HelpGroupInfo", "g"), -1);
    EXPECT_EQ(storedCount("HelpBubbleInfo", "b"), -1);
    EXPECT_EQ(storedCount("AlertInfo", "a"), -1);
    EXPECT_EQ(storedCount("DisplayInfo", "base"), 1);
}

TEST_F(DisplayCounters, HelpBubbleCountersTellTheirBubble) {
    struct Shown { std::vector<std::string> ids; };
    // Static because the lambda that fills it captures nothing. It outlives the test, so it is
    // cleared first in case the test is repeated in one process.
    static Shown shown;
    shown.ids.clear();
    HelpBubbleInfo::setBubbleLookup([](const std::string& id) {
        // The pointer only has to be non-null here and is never read as a HelpBubble. The deleter
        // casts it back so that delete gets the type that new made.
        return id == "known" ? std::shared_ptr<HelpBubble>(reinterpret_cast<HelpBubble*>(new int(1)),
                                                            [](HelpBubble* p) { delete reinterpret_cast<int*>(p); })
                             : nullptr;
    });
    HelpBubbleInfo::setPreventsDisplayAction([](HelpBubble&) { shown.ids.push_back("known"); });
    auto known = HelpBubbleInfo::infoWithIdentifier("known");
    EXPECT_TRUE(known->helpBubble());
    known->increment();
    HelpBubbleInfo::infoWithIdentifier("unknown")->increment();
    EXPECT_EQ(shown.ids, std::vector<std::string>{"known"});
    EXPECT_EQ(known->displayCount(), 1);
    HelpBubbleInfo::setBubbleLookup(nullptr);
    HelpBubbleInfo::setPreventsDisplayAction(nullptr);
}

// Run by the next test as a second process on the same home: one display of "shared".
TEST(DisplayCountersHelper, IncrementInAnotherProcess) {
    const char* home = std::getenv("LUMIGRA_COUNTER_HOME");
    if (!home) GTEST_SKIP() << "runs only as the helper of CountsAddUpAcrossProcesses";
    // Has to come before the lookup, so that the counter is read from the calling test's home.
    platform::AppPaths::setHomeOverride(std::string(home));
    auto info = HelpGroupInfo::infoWithIdentifier("shared");
    ASSERT_TRUE(info);
    info->increment();
    ASSERT_TRUE(CoreDataManager::sharedManager().saveContextWithError());
}

TEST_F(DisplayCounters, CountsAddUpAcrossProcesses) {
    auto info = HelpGroupInfo::infoWithIdentifier("shared");
    info->increment();
    // The record must be in the file before the helpers start, so that they raise this one from 1
    // to 2 and then to 3.
    ASSERT_TRUE(save());
    // The path names this process by its number, since /proc/self would mean the shell that runs
    // the command. The filter keeps the child to the helper test, so it does not start children of
    // its own.
    std::string command = "LUMIGRA_COUNTER_HOME=" + lumigra::testing::shellQuoted(home) +
                          " /proc/" + std::to_string(getpid()) + "/exe --gtest_filter=DisplayCountersHelper.* > /dev/null";
    // A failed assertion in the helper gives a non-zero exit. A skipped helper also exits with 0,
    // so it is the count of 3 below that proves both increments happened.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(std::system(command.c_str()), 0);
    // The record this process holds has no changes: a fetch brings the other writes in.
    EXPECT_EQ(HelpGroupInfo::infoWithIdentifier("shared")->displayCount(), 3);
    EXPECT_EQ(info->displayCount(), 3);
}
