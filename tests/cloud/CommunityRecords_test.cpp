// The community's record wrappers, categories, badges, paging and the reading of votes.

#include "cloud/community/Activity.h"
#include "cloud/community/BadgeRules.h"
#include "cloud/community/CommunityCategory.h"
#include "cloud/community/CommunityImage.h"
#include "cloud/community/CommunityReport.h"
#include "cloud/community/CommunityUser.h"
#include "cloud/community/CommunityVotes.h"
#include "cloud/community/GalleryPaging.h"
#include "cloud/community/ConfigurationRecordFetcher.h"
#include "cloud/community/TutorialVideo.h"
#include "cloud/core/RecordSchema.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/support/RecordingBackend.h"
#include "cloud/support/Waiting.h"
#include "common/ExternalTool.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {

using namespace cloud;

// Checks the community's data layer, from values computed out of single records up to asynchronous
// reads and writes against an embedded store. The plain tests build records or numbers in memory
// and compare what the wrappers, queries and rules make of them. The fixture tests put a counting,
// failure-injecting backend between the database and the store, so they can tell a kept answer
// from a repeated read. Their callbacks fulfil promises that the test waits on before it looks at
// results or counters.
TEST(CommunityImage, DecodesPercentEncodedTextAndCountsWithDefaults) {
    CloudRecord record{"Images", "A", {}, {}};
    // The escapes are UTF-8 bytes: %20 is a space and %C3%B6 together make the one letter ö, so
    // decoding must work on bytes, not on single characters.
    record.set("name", std::string("Ada%20L%C3%B6w"));
    // The escape is cut short after one hex digit. The whole title then reads as absent, rather
    // than as raw or half-decoded text.
    record.set("title", std::string("broken%E"));
    record.set("voteCount", std::int64_t{12});
    auto image = CommunityImage::imageWithRecord(record);
    EXPECT_EQ(image.userName(), "Ada Löw");
    EXPECT_EQ(image.title(), std::nullopt);
    EXPECT_EQ(image.voteCount(), 12);
    EXPECT_EQ(image.thumbnailFile(), "");

    // Without a record the wrapper still answers: counts fall back to 0 and texts to nullopt, so
    // callers need no separate check for a missing record.
    auto empty = CommunityImage::imageWithRecord(std::nullopt);
    EXPECT_EQ(empty.voteCount(), 0);
    EXPECT_EQ(empty.userName(), std::nullopt);

    CloudRecord userRecord{"Users", "U", {}, {}};
    // The two counters are easy to swap: on a user record likeCount holds the votes received,
    // while voteCount holds the votes the user gave. The field for posts is left out here and
    // reads as 0.
    userRecord.set("likeCount", std::int64_t{7});
    userRecord.set("voteCount", std::int64_t{2});
    auto user = CommunityUser::userWithRecord(userRecord);
    EXPECT_EQ(user.receivedVoteCount(), 7);
    EXPECT_EQ(user.postedVoteCount(), 2);
    EXPECT_EQ(user.postCount(), 0);
}

TEST(CommunityBadges, CountsEarnTheirBadges) {
    // Each threshold is tested on both sides: 19 still earns like.L1 and 20 is the first like.L2,
    // as 99 and 100 are for L2 and L3. A count of 0 earns no badge, which is an empty identifier.
    const std::vector<std::pair<std::int64_t, const char*>> votes = {{0, ""}, {1, "like.L1"}, {19, "like.L1"}, {20, "like.L2"},
                                                                     {99, "like.L2"}, {100, "like.L3"}};
    for (auto [count, badge] : votes) EXPECT_EQ(badgeIdentifierForVoteCount(count), badge) << count;
    // The post levels have limits of their own, with 10, 20 and 50 starting L2, L3 and L4. A
    // negative count gives no badge instead of falling into the lowest level.
    const std::vector<std::pair<std::int64_t, const char*>> posts = {{-1, ""}, {9, "post.L1"}, {10, "post.L2"}, {20, "post.L3"},
                                                                     {49, "post.L3"}, {50, "post.L4"}};
    for (auto [count, badge] : posts) EXPECT_EQ(badgeIdentifierForPostCount(count), badge) << count;
}

TEST(CommunityCategory, CategoriesSelectWhatTheirTabsPromise) {
    // A fixed clock keeps the ages exact: now is day 10 in milliseconds and the cutoff handed to
    // the categories is day 9. A drawing aged two days is dated day 8 and lies before the cutoff;
    // one aged 1000 ms lies after it.
    const Timestamp now{10 * 86'400'000LL};
    const Timestamp dayAgo{now.milliseconds - 86'400'000LL};
    // Age is in milliseconds before now. Every field the queries may compare is set explicitly, so
    // a result turns on the arguments and not on how a missing field is matched.
    auto drawing = [&](std::int64_t age, std::int64_t votes, std::int64_t hidden, std::int64_t featured) {
        CloudRecord r{"Images", makeRecordName(), {}, {}};
        r.set("createdAt", Timestamp{now.milliseconds - age});
        r.set("voteCount", votes);
        r.set("hidden", hidden);
        r.set("reported", std::int64_t{0});
        r.set("featured", featured);
        r.set("inspiring", std::int64_t{0});
        r.set("user", RecordReference{"someone"});
        return r;
    };
    // The last argument is the vote count "Popular" asks for, and it is inclusive: below, 3 votes
    // are enough and 2 are not.
    auto categories = CommunityCategory::allCategories({"Users", "me"}, {}, dayAgo, 3);
    // An unknown identifier throws instead of returning false; otherwise a misspelt name would let
    // the EXPECT_FALSE checks pass. The query is dereferenced, so ask only for categories that
    // have one.
    auto in = [&](const char* identifier, const CloudRecord& r) {
        for (const auto& c : categories)
            if (c.identifier == identifier) return matches(r, *c.query);
        throw std::runtime_error("no category");
    };
    ASSERT_EQ(categories.size(), 7u);
    EXPECT_EQ(categories.back().identifier, "Liked");
    // Within the day before: neither in "New" nor in "Popular".
    EXPECT_FALSE(in("New", drawing(1000, 5, 0, 0)));
    EXPECT_FALSE(in("Popular", drawing(1000, 5, 0, 0)));
    EXPECT_TRUE(in("New", drawing(2 * 86'400'000LL, 0, 0, 0)));
    EXPECT_TRUE(in("Popular", drawing(2 * 86'400'000LL, 3, 0, 0)));
    EXPECT_FALSE(in("Popular", drawing(2 * 86'400'000LL, 2, 0, 0)));
    // "Popular" wants hidden == 0, the others hidden != 1.
    EXPECT_FALSE(in("Popular", drawing(2 * 86'400'000LL, 5, 2, 0)));
    EXPECT_TRUE(in("New", drawing(2 * 86'400'000LL, 5, 2, 0)));
    // One field separates two tabs: featured == 2 puts a drawing in "Pro" and 1 puts it in
    // "Featured", so neither may test for merely non-zero. Both accept a drawing made just now,
    // unlike "New" and "Popular".
    EXPECT_TRUE(in("Pro", drawing(0, 0, 0, 2)));
    EXPECT_FALSE(in("Featured", drawing(0, 0, 0, 2)));
    EXPECT_TRUE(in("Featured", drawing(0, 0, 0, 1)));
    EXPECT_FALSE(in("Featured", drawing(0, 0, 1, 1)));
}

TEST(GalleryPaging, TheNextPageFollowsTheAxisTheLayoutScrolls) {
    struct Case {
        ScrollAxis axis;
        ScrollMeasures m;
        bool running, cursor, wanted;
    };
    // Vertical: scrolled to the bottom, not sideways at all.
    ScrollMeasures bottom{0, 900, 320, 500, 0, 0, 320, 1390};
    // The same measures with the axes exchanged: 900 + 500 = 1400 passes the content's 1390, now
    // sideways.
    ScrollMeasures right{900, 0, 500, 320, 0, 0, 1390, 320};
    ScrollMeasures top{0, 0, 320, 500, 0, 0, 320, 1390};
    // In the fourth case the width already reaches the content's edge (0 + 320 = 320), yet no page
    // is wanted, because nothing has scrolled along that axis. The last two cases keep the
    // position that wanted a page and show that a running fetch or a missing cursor each rules it
    // out.
    const std::vector<Case> cases = {
        {ScrollAxis::Vertical, bottom, false, true, true},   {ScrollAxis::Vertical, top, false, true, false},
        {ScrollAxis::Horizontal, right, false, true, true},  {ScrollAxis::Horizontal, bottom, false, true, false},
        {ScrollAxis::Vertical, bottom, true, true, false},   {ScrollAxis::Vertical, bottom, false, false, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(wantsNextPage(cases[i].axis, cases[i].m, cases[i].running, cases[i].cursor), cases[i].wanted) << "case " << i;
}

TEST(Activity, TitlesArePlainTextOrTitlesByLanguage) {
    // Returns the plain title and the localized one side by side, since the same text may give
    // different answers for the two.
    auto title = [](std::string text, const char* language) {
        CloudRecord r{"Activity", "A", {}, {}};
        r.set("title", std::move(text));
        auto a = Activity::activityWithRecord(r, language);
        return std::pair(a.title(), a.localizedTitle());
    };
    // The plain title stays English whatever the language; only the localized one follows it. A
    // language without an entry, such as "de" below, falls back to the English title.
    EXPECT_EQ(title(R"({"en": "Cat", "fr": "Chat"})", "fr"), std::pair(std::optional<std::string>("Cat"), std::optional<std::string>("Chat")));
    EXPECT_EQ(title(R"({"en": "Cat", "fr": "Chat"})", "de").second, "Cat");
    EXPECT_EQ(title("Just a cat", "fr").second, "Just a cat");
    // Valid JSON that is not an object of languages counts as plain text and is kept as written.
    EXPECT_EQ(title(R"(["a", "b"])", "en").first, R"(["a", "b"])");
    EXPECT_EQ(Activity::activityWithRecord({"Activity", "B", {}, {}}, "en").title(), std::nullopt);
    EXPECT_TRUE(Activity::newActivitiesQuery(std::nullopt).conditions.empty());
    // The comparison is strict, so an activity dated exactly at the given time is not fetched
    // again as new.
    EXPECT_EQ(Activity::newActivitiesQuery(Timestamp{5}).conditions.at(0).op, CompareOp::Greater);
}

// The members build on one another in declaration order: folder, store, recorder, database. Keep
// that order, which also makes the folder the last to be destroyed. Calls made directly on the
// store bypass the recorder and do not change its counters.
class CommunityStoreTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    std::shared_ptr<EmbeddedDatabaseBackend> store = EmbeddedDatabaseBackend::open((folder.path() / "c").string());
    std::shared_ptr<RecordingBackend> recording = std::make_shared<RecordingBackend>(store);
    std::shared_ptr<PublicDatabase> database = std::make_shared<PublicDatabase>(recording);
};

TEST_F(CommunityStoreTest, AUsersVotesComeAcrossPagesNewestFirstInOneCompletionSharedByEveryCaller) {
    for (int i = 0; i < 250; ++i) {
        CloudRecord image{"Images", makeRecordName(), {}, {}};
        image.set("createdAt", Timestamp{i});
        ASSERT_TRUE(store->importRecords({image}));
        CloudRecord vote{"Votes", "", {}, {}};
        vote.set("image", RecordReference{image.recordName});
        // Every vote gets its own time, so the strict newest-first comparison below has no ties to
        // trip over.
        vote.set("createdAt", Timestamp{1000 + i});
        ASSERT_TRUE(store->save(vote));
    }
    CommunityVotes votes(database);
    // A promise can be set only once and throws on a second attempt, so these also catch a
    // callback that is called twice.
    std::promise<std::vector<CommunityVote>> first, second;
    auto f1 = first.get_future(), f2 = second.get_future();
    votes.fetchUserVotes([&](const std::vector<CommunityVote>& v) { first.set_value(v); });
    // Asked before the first answer has been waited for, so this caller has to join the reading
    // under way. Two separate readings would make ten queries instead of five.
    votes.fetchUserVotes([&](const std::vector<CommunityVote>& v) { second.set_value(v); });
    auto a = waitFor(f1), b = waitFor(f2);
    ASSERT_EQ(a.size(), 250u);
    EXPECT_EQ(b.size(), 250u);
    EXPECT_EQ(recording->queries, 5) << "one reading of five pages for both callers";
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_GT(a[i - 1].creationDate()->milliseconds, a[i].creationDate()->milliseconds);

    // After the list has been read, a further call gets the kept 250 votes, and the query count
    // stays at 5.
    std::promise<std::size_t> third;
    auto f3 = third.get_future();
    votes.fetchUserVotes([&](const std::vector<CommunityVote>& v) { third.set_value(v.size()); });
    EXPECT_EQ(waitFor(f3), 250u);
    EXPECT_EQ(recording->queries, 5);
}

TEST_F(CommunityStoreTest, AFailedUserLookupIsReportedAndAskedAgainNeverReplacedByASharedUser) {
    // Makes just the next user lookup fail; the one after it reaches the store again.
    recording->userFailures = 1;
    auto ask = [&] {
        std::promise<std::pair<std::optional<RecordID>, std::optional<CloudError>>> answer;
        auto future = answer.get_future();
        database->fetchUserRecordID([&](const std::optional<RecordID>& id, const std::optional<CloudError>& error) {
            answer.set_value({id, error});
        });
        return waitFor(future);
    };
    auto failed = ask();
    EXPECT_FALSE(failed.first);
    ASSERT_TRUE(failed.second);
    auto recovered = ask();
    ASSERT_TRUE(recovered.first);
    EXPECT_FALSE(recovered.second);
    EXPECT_EQ(recovered.first->recordName, store->currentUserRecordName().value());
    // This third call returns the same user without a lookup, which is why the count below is 2
    // and not 3.
    EXPECT_EQ(ask().first, recovered.first);
    EXPECT_EQ(recording->userLookups, 2) << "asked again after the failure, then kept";

    // Votes wait for the user: without one, callers get an empty list and nothing is kept.
    CommunityVotes votes(std::make_shared<PublicDatabase>(recording));
    // The votes get a new PublicDatabase because the fixture's one already keeps its user and
    // would never meet this failure.
    recording->userFailures = 1;
    std::promise<std::size_t> none;
    auto noneFuture = none.get_future();
    votes.fetchUserVotes([&](const std::vector<CommunityVote>& v) { none.set_value(v.size()); });
    EXPECT_EQ(waitFor(noneFuture), 0u);
    // Both attempts yield 0 votes, the first for want of a user and the second because the user
    // has none. Only the query count tells them apart, so it is taken between the two.
    int queriesBefore = recording->queries;
    std::promise<std::size_t> later;
    auto laterFuture = later.get_future();
    votes.fetchUserVotes([&](const std::vector<CommunityVote>& v) { later.set_value(v.size()); });
    EXPECT_EQ(waitFor(laterFuture), 0u);
    EXPECT_EQ(recording->queries, queriesBefore + 1) << "the failed attempt kept nothing, so the next one reads";
}

TEST_F(CommunityStoreTest, AReportIsSentWithoutItsTextInTheLog) {
    CloudRecord image{"Images", makeRecordName(), {}, {}};
    ASSERT_TRUE(store->importRecords({image}));
    const CloudRecord* saved = &image;
    std::vector<std::string> lines;
    std::mutex mutex;
    // The sink may be called from another thread, hence the lock. It refers to locals of this
    // test, so the previous sink has to be put back before they go.
    auto previous = platform::setLogSink([&](platform::LogLevel, const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    auto report = CommunityReport::reportWithImageReference({saved->recordName}, {"me"}, "my neighbour's secret");
    std::promise<std::optional<CloudError>> done;
    auto future = done.get_future();
    report.send(*database, [&](const std::optional<CloudError>& error) { done.set_value(error); });
    auto error = waitFor(future);
    platform::setLogSink(previous);
    EXPECT_EQ(error->code, CloudErrorCode::PermissionDenied) << "the reporter is the signed-in user, not a name sent along";

    auto own = CommunityReport::reportWithImageReference({saved->recordName}, {store->currentUserRecordName().value()}, "my neighbour's secret");
    std::promise<std::optional<CloudError>> sent;
    auto sentFuture = sent.get_future();
    // The same list goes on collecting, so the refused report and the accepted one are both
    // checked. The expected two lines mean one per send, each logged before the sink is restored.
    previous = platform::setLogSink([&](platform::LogLevel, const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    own.send(*database, [&](const std::optional<CloudError>& e) { sent.set_value(e); });
    EXPECT_FALSE(waitFor(sentFuture));
    platform::setLogSink(previous);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(CommunityStoreTest, ReadsTheRemoteConfigurationAndTutorialVideos) {
    // The app's one remote configuration reads its record through this fetcher.
    auto fetch = configurationRecordFetcher(database);
    // Asks for the single field anew each time and blocks until the answer comes. An empty
    // optional means there was no record, which differs from a dictionary lacking the field.
    auto read = [&] {
        std::promise<std::optional<platform::Dictionary>> answer;
        auto future = answer.get_future();
        fetch(Config::remoteConfigRecordName(), {"popularVotes"},
              [&](std::optional<platform::Dictionary> fields) { answer.set_value(std::move(fields)); });
        return waitFor(future);
    };
    EXPECT_FALSE(read()) << "no record yet";

    CloudRecord record{"Configuration", Config::remoteConfigRecordName(), {}, {}};
    record.set("popularVotes", std::int64_t{11});
    ASSERT_TRUE(store->importRecords({record}));
    // The same fetcher now finds the record, so the earlier miss must not have been remembered.
    const auto fields = read();
    ASSERT_TRUE(fields);
    ASSERT_TRUE(fields->count("popularVotes"));
    EXPECT_EQ(fields->at("popularVotes").integerValue(), 11);

    auto asset = store->uploadAsset("movie bytes");
    CloudRecord video{TutorialVideo::recordType(), "", {}, {}};
    video.set("identifier", std::string("layers"));
    // The record carries only the asset's hash and an empty path. The file path compared at the
    // end therefore has to be resolved from the hash when the video is fetched.
    video.set("videoFile", AssetRef{asset->hash, {}});
    ASSERT_TRUE(store->importRecords({video}));
    std::promise<std::string> found;
    auto f3 = found.get_future();
    TutorialVideo::fetch(*database, "layers", [&](const TutorialVideo& v) { found.set_value(v.videoFile()); }, nullptr);
    EXPECT_EQ(waitFor(f3), asset->filePath);
}

}  // namespace
}  // namespace lumigra::testing
