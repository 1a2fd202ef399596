/*
 * Drives Config through fakes and reads its static queries back: device answers, the key window
 * and its traits, and a vote count fetched from a record. A test hands in a device, scene or
 * record source, asks, changes what lies behind it and asks again, so the order of the steps is
 * part of what is tested. The fixture collects logged errors, so a test can demand none or one
 * exact message.
 */
#include "app/config/Config.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "support/AppTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace lumigra;
using platform::SizeClass;
using platform::TraitCollection;

namespace {
struct FakeWindow : Config::Window {
    TraitCollection traits;
    // Read afresh on each call, so a test can change the traits of a window that Config already
    // holds.
    std::optional<TraitCollection> traitCollection() const override { return traits; }
    platform::Size size() const override { return {1024, 768}; }
};
struct FakeScene : Config::Scene {
    std::shared_ptr<Config::Window> window;
    int asked = 0;
    std::shared_ptr<Config::Window> keyWindow() const override {
        ++const_cast<FakeScene*>(this)->asked;
        return window;
    }
};
struct ConfigTest : lumigra::testing::AppTest {
    std::vector<std::string> errors;
    platform::LogSink previous;
    void SetUp() override {
        AppTest::SetUp();
        // The sink captures this fixture, so TearDown has to put the earlier one back before the
        // fixture dies. Until then messages of other levels are dropped, not passed on.
        previous = platform::setLogSink([this](platform::LogLevel level, const std::string& m) {
            if (level == platform::LogLevel::Error) errors.push_back(m);
        });
    }
    void TearDown() override {
        platform::setLogSink(previous);
        AppTest::TearDown();
    }
};
}  // namespace

TEST_F(ConfigTest, DeviceQueriesAndDurations) {
    struct Case { platform::InterfaceIdiom idiom; double height; bool small; unsigned orientation; };
    // 568 still counts as small and 569 does not. The pad is shorter than both and yet not small,
    // so the idiom decides as well as the height; the orientation value follows the idiom too.
    const Case cases[] = {
        {platform::InterfaceIdiom::Phone, 568, true, 2},
        {platform::InterfaceIdiom::Phone, 569, false, 2},
        {platform::InterfaceIdiom::Pad, 400, false, 24},
    };
    for (const auto& c : cases) {
        Config::setDevice({c.idiom, {320, c.height}, false});
        EXPECT_EQ(Config::isSmallIPhone(), c.small) << c.height;
        EXPECT_EQ(Config::defaultInterfaceOrientation(), c.orientation);
    }
    EXPECT_EQ(Config::fastAnimationDuration() * 2, Config::defaultAnimationDuration());
    EXPECT_EQ(Config::slowAnimationDuration(), Config::defaultAnimationDuration() * 2);
    EXPECT_EQ(Config::suiteName(), "com.nimbrel.lumigra");
    EXPECT_EQ(Config::bundleVersion(), "1");  // from the built-in Info.plist
}

TEST_F(ConfigTest, KeyWindowIsKeptOnceSeenButAMissingOneIsAskedAgain) {
    auto scene = std::make_shared<FakeScene>();
    Config::setCurrentScene(scene);
    EXPECT_EQ(Config::keyWindow(), nullptr);  // launch asked before the window existed
    auto first = std::make_shared<FakeWindow>();
    scene->window = first;
    EXPECT_EQ(Config::keyWindow(), first);
    scene->window = std::make_shared<FakeWindow>();  // another window becomes key
    // A null answer was not kept, but a found window is, whatever the scene says later.
    EXPECT_EQ(Config::keyWindow(), first);

    first->traits.horizontalSizeClass = SizeClass::Compact;
    EXPECT_TRUE(Config::isVerticalDisplay());
    EXPECT_TRUE(platform::DisplayTraits::isVerticalDisplay());  // the toolkit's question follows Config
    first->traits.horizontalSizeClass = SizeClass::Regular;
    first->traits.interfaceStyle = platform::InterfaceStyle::Dark;
    EXPECT_FALSE(Config::isVerticalDisplay());
    EXPECT_TRUE(Config::isDarkMode());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConfigTest, TraitsOffTheMainThreadAndWaitersFollowTheFirstMainThreadQuery) {
    // Starts filled, so the empty result below can only come from the thread's assignment.
    std::optional<TraitCollection> offMain = TraitCollection{};
    std::thread([&] { offMain = Config::traitCollection(); }).join();
    EXPECT_FALSE(offMain);
    EXPECT_EQ(errors, std::vector<std::string>{"No trait collection"});

    // ranOnMain is written before ran, so once ran reads true the other flag is final.
    std::atomic<bool> ran{false}, ranOnMain{false};
    Config::waitUntilTraitCollectionAvailableAndPerformBlock([&] {
        ranOnMain = platform::isMainThread();
        ran = true;
    });
    // The condition never holds, so the loop runs to its time limit and a block released too early
    // would show itself.
    platform::RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_FALSE(ran.load());  // no window yet

    auto scene = std::make_shared<FakeScene>();
    scene->window = std::make_shared<FakeWindow>();
    Config::setCurrentScene(scene);
    ASSERT_TRUE(Config::traitCollection());  // the main-thread query wakes the waiter
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return ran.load(); }, 5));
    EXPECT_TRUE(ranOnMain.load());
    std::thread([&] { offMain = Config::nullableTraitCollection(); }).join();
    EXPECT_TRUE(offMain);
}

TEST_F(ConfigTest, PopularVotesStayThreeUntilTheRecordAnswers) {
    std::function<void(std::optional<platform::Dictionary>)> answer;
    std::vector<std::string> wanted;
    // Keeps the callback instead of calling it, so the test decides when the record arrives. Until
    // then the query has to return 3 without waiting.
    Config::setRecordFetcher([&](const std::string& name, const std::vector<std::string>& keys, auto perRecord) {
        EXPECT_EQ(name, "F049FC8A-4DE0-3072-190D-6034C987D75B");
        wanted = keys;
        answer = perRecord;
    });
    EXPECT_EQ(Config::communityPopularVotes(), 3);
    ASSERT_TRUE(answer);
    EXPECT_EQ(wanted, std::vector<std::string>{"popularVotes"});
    answer(std::nullopt);  // missing record: unchanged
    EXPECT_EQ(Config::communityPopularVotes(), 3);
    answer(platform::Dictionary{{"popularVotes", 12}});
    EXPECT_EQ(Config::communityPopularVotes(), 12);
}
