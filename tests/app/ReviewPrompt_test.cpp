// The review prompt: asked once, on the fourth return to the drawings of a build, counted
// again from 0 after a restart or in a new build; the review page opens only when it is a
// configured web address.

#include "app/config/Config.h"
#include "app/review/StoreKitManager.h"
#include "platform/foundation/UserDefaults.h"

#include "common/TestHome.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

class ReviewPromptTest : public testing::PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        // Drops a manager left by an earlier test, so the next shared() makes one that starts from
        // this test's own stored record.
        StoreKitManager::resetShared();
        // Both outside effects are replaced: requests are counted in asked and addresses collected
        // in opened, so no prompt or page appears.
        StoreKitManager::askForReview.replace([this](auto, auto&&...) { ++asked; });
        StoreKitManager::openPage.replace([this](auto, const std::string& url) {
            opened.push_back(url);
            // Reports success, so a false from requestReview means the address was turned down
            // before it got here.
            return true;
        });
    }
    void TearDown() override {
        StoreKitManager::resetShared();
        PrivateHomeTest::TearDown();
    }
    // Writes the record in the form the manager keeps it, to set up what an earlier launch or
    // build left behind.
    static void store(const std::string& version, long long count) {
        platform::Dictionary stored;
        stored["version"] = platform::Value(version);
        stored["interactionCount"] = platform::Value(count);
        platform::UserDefaults::standard().setObject("review-info", platform::Value(stored));
    }

    int asked = 0;
    std::vector<std::string> opened;
};

TEST_F(ReviewPromptTest, AsksOnceOnTheFourthReturnOfALaunchAndStoresEveryCount) {
    auto& manager = StoreKitManager::shared();
    // The fourth return, index 3, raises the number to 1. It stays there through the seventh,
    // while the stored count goes on rising to 7.
    const int askedAfter[] = {0, 0, 0, 1, 1, 1, 1};
    for (int call = 0; call < 7; ++call) {
        manager.checkForReview();
        EXPECT_EQ(asked, askedAfter[call]) << "after return " << call + 1;
        // Read back after each return, so a count kept in memory and written only at the end would
        // fail.
        const auto stored = platform::UserDefaults::standard().objectForKey("review-info");
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["interactionCount"].integerValue(), call + 1);
        EXPECT_EQ(*(*stored)["version"].asString(), Config::bundleVersion());
    }
}

TEST_F(ReviewPromptTest, TheStoredCountIsTakenOnlyForThisBuildAndBelowTheRequest) {
    // Here read is the count a newly made manager must report for the stored version and count.
    struct Case {
        std::string version;
        long long count;
        std::int64_t read;
    } cases[] = {
        {Config::bundleVersion(), 2, 2},
        {Config::bundleVersion(), 4, 0},   // asked in the last launch: start again
        {Config::bundleVersion(), 7, 0},
        {Config::bundleVersion(), -3, 0},  // a hand-edited count
        {"0.0.1-older", 3, 0},             // another build
    };
    for (const auto& c : cases) {
        store(c.version, c.count);
        // Plays a restart: the present manager holds its count in memory, and only a new one takes
        // up the stored record.
        StoreKitManager::resetShared();
        EXPECT_EQ(StoreKitManager::shared().reviewInfo().interactionCount(), c.read) << c.version << " " << c.count;
        // The version is this build's even when the record came from another, so later counts
        // belong to this build.
        EXPECT_EQ(StoreKitManager::shared().reviewInfo().version(), Config::bundleVersion());
    }
    // Three returns stored: the next one asks.
    store(Config::bundleVersion(), 3);
    // Three is the highest count still taken over: the next return makes it 4 and asks, whereas a
    // stored 4 would be read as 0.
    StoreKitManager::resetShared();
    StoreKitManager::shared().checkForReview();
    EXPECT_EQ(asked, 1);
}

TEST_F(ReviewPromptTest, TheReviewPageOpensOnlyWhenAWebAddressIsSet) {
    // Nothing is configured yet, and that alone must be enough to open no page.
    EXPECT_FALSE(StoreKitManager::shared().requestReview());
    // These are two schemes that are not web addresses, a text with no scheme, and a web scheme
    // without a host.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "not an address", "https://"}) {
        platform::UserDefaults::standard().setObject("review-page-url", platform::Value(std::string(refused)));
        EXPECT_FALSE(StoreKitManager::shared().requestReview()) << refused;
    }
    platform::UserDefaults::standard().setObject("review-page-url", platform::Value(std::string("https://example.org/lumigra/review")));
    EXPECT_TRUE(StoreKitManager::shared().requestReview());
    // The single entry shows that none of the refused addresses reached openPage, and that the
    // good one was passed on unchanged.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/lumigra/review"}));
}

}  // namespace
}  // namespace lumigra
