// One suite, both back ends: the embedded store and the gallery service must answer the
// public database's operations alike.

#include "cloud/core/RecordSchema.h"
#include "cloud/core/Sha256.h"
#include "cloud/database/PublicDatabase.h"
#include "cloud/support/BackendFixtures.h"
#include "cloud/support/GalleryEnvironment.h"
#include "cloud/support/RecordingBackend.h"
#include "cloud/support/Waiting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace lumigra::testing {
namespace {

using namespace cloud;

// Reads in binary mode, so the bytes come back untranslated on any platform. A file that cannot be
// opened gives an empty string rather than an exception, so a comparison with expected content
// then fails as an ordinary mismatch.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GoogleTest builds a new object of this class for each test, so the publisher, the users and the
// recorded waits start afresh every time. Being a template, it makes the members dependent names,
// which is why the test bodies reach them through this->.
template <class Fixture>
class PublicDatabaseConformance : public ::testing::Test {
protected:
    // A skip raised in SetUp keeps the test body from running, so a back end that is not available
    // shows up as skipped and not as failed.
    void SetUp() override {
        if (!fixture.available()) GTEST_SKIP() << kNoGalleryMessage;
    }

    // A database for a new user, with waits that record instead of sleeping.
    std::shared_ptr<PublicDatabase> database(std::shared_ptr<PublicDatabaseBackend> backend = nullptr) {
        RetryPolicy retry;
        // The replacement returns at once, so the tests can check delays that add up to many
        // seconds without spending them. It captures this, so a database must not wait for a retry
        // after the test object is gone. The lock covers waits added from another thread; the
        // tests read the list after the answer has come.
        retry.wait = [this](double seconds) {
            std::lock_guard lock(waitsMutex);
            waits.push_back(seconds);
            return true;
        };
        // Without a backend of its own the database gets a newly made user. Tests that count
        // requests pass a RecordingBackend instead, and the same recording wait applies to both.
        return std::make_shared<PublicDatabase>(backend ? backend : fixture.makeUser(), retry);
    }

    // The newest drawing comes first, since false asks for descending order. The filter on this
    // fixture's publisher is what lets the tests expect exact counts: drawings by others do not
    // enter the result.
    CloudQuery publisherImages() {
        return {record_types::Images, {{"user", CompareOp::Equal, RecordReference{fixture.publisher()}}}, {{"createdAt", false}}};
    }

    Fixture fixture;
    std::mutex waitsMutex;
    std::vector<double> waits;
};

using Backends = ::testing::Types<EmbeddedFixture, GalleryFixture>;
// GoogleTest calls GetName for each type in the list and puts the result in the suite's name.
// Without it the two back ends would be told apart by index, 0 and 1.
class BackendNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, EmbeddedFixture> ? "Embedded" : "Gallery";
    }
};
TYPED_TEST_SUITE(PublicDatabaseConformance, Backends, BackendNames);

TYPED_TEST(PublicDatabaseConformance, SavedVoteIsTheSignedInUsersOneVoteWhateverTheRetries) {
    CloudRecord image = this->fixture.publish({"voted", Timestamp{1'000'000}, 0, "thumb"});
    auto db = this->database();
    std::promise<std::optional<RecordID>> user;
    auto userFuture = user.get_future();
    db->fetchUserRecordID([&](const std::optional<RecordID>& id, const std::optional<CloudError>&) { user.set_value(id); });
    auto me = waitFor(userFuture);
    ASSERT_TRUE(me);

    // The vote has neither a record name nor a user. Both must come from the store, so the second
    // save below can be matched to the first only by the signed-in user and the drawing.
    CloudRecord vote{record_types::Votes, "", {}, {}};
    vote.set("image", RecordReference{image.recordName});
    vote.set("createdAt", Timestamp{2'000'000});
    auto first = saveAndWait(*db, vote);
    ASSERT_FALSE(first.error) << first.error->message;
    ASSERT_EQ(first.records.size(), 1u);
    EXPECT_EQ(first.records[0].reference("user")->recordName, me->recordName);

    // The same vote sent again (a retry after a lost answer) is the stored vote, not a second one.
    auto again = saveAndWait(*db, vote);
    ASSERT_FALSE(again.error) << again.error->message;
    EXPECT_EQ(again.records[0].recordName, first.records[0].recordName);

    // Reads the drawing and the vote back together: two saves were sent, yet voteCount must be 1,
    // so the repeat may not add to the count either.
    auto fetched = fetchAndWait(*db, {image.recordID(), first.records[0].recordID()}, std::nullopt, {});
    ASSERT_FALSE(fetched.error);
    EXPECT_EQ(fetched.records.at(image.recordID()).integer("voteCount"), 1);
    EXPECT_EQ(fetched.records.at(first.records[0].recordID()).reference("image")->recordName, image.recordName);

    // A vote that names someone else as the voter is refused and changes nothing.
    CloudRecord forged = vote;
    // A freshly made name cannot be the signed-in user's. The rest of the vote is the one accepted
    // above, so the refusal can come only from this field.
    forged.set("user", RecordReference{makeRecordName()});
    auto refused = saveAndWait(*db, forged);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, CloudErrorCode::PermissionDenied);
    EXPECT_TRUE(this->waits.empty()) << "a refusal is not retried";

    // Removal goes by the drawing's name, not the vote's, and the count must go back from 1 to 0.
    ASSERT_TRUE(db->backend().removeVote(image.recordName));
    auto afterUnvote = fetchAndWait(*db, {image.recordID()}, std::vector<std::string>{"voteCount"}, {});
    EXPECT_EQ(afterUnvote.records.at(image.recordID()).integer("voteCount"), 0);
}

TYPED_TEST(PublicDatabaseConformance, CursorsWalkEveryPageOnceEvenWhenRecordsArriveBetweenPages) {
    // Two drawings share a date, so the order needs the name to break the tie.
    std::vector<std::int64_t> dates = {5000, 4000, 4000, 3000, 2000, 1000, 900};
    // Holds the seven drawings present before the walk. The late one is left out on purpose, so
    // its turning up in a page would make the comparison of names fail.
    std::set<std::string> published;
    for (std::size_t i = 0; i < dates.size(); ++i)
        published.insert(this->fixture.publish({"page " + std::to_string(i), Timestamp{dates[i]}, 0, "t"}).recordName);
    auto db = this->database();

    std::vector<CloudRecord> seen;
    std::optional<QueryCursor> cursor;
    int pages = 0;
    // With a page size of 3 the seven drawings come as 5000, 4000, 4000, then 3000, 2000, 1000,
    // then 900, whose page carries no cursor. The bound of 10 ends the loop if a cursor keeps
    // coming back.
    do {
        auto page = queryAndWait(*db, this->publisherImages(), cursor, std::vector<std::string>{"createdAt", "title"}, {}, 3);
        ASSERT_FALSE(page.error) << page.error->message;
        EXPECT_LE(page.fetched.size(), 3u);
        seen.insert(seen.end(), page.fetched.begin(), page.fetched.end());
        cursor = page.cursor;
        // A newer drawing published after the first page belongs before the cursor: the
        // walk neither shows it nor skips or repeats anything.
        if (++pages == 1) this->fixture.publish({"late", Timestamp{9000}, 0, "t"});
    } while (cursor && pages < 10);

    EXPECT_EQ(pages, 3);
    // The set shows that nothing is missing or foreign but hides repeats; comparing the sizes
    // afterwards catches those.
    std::set<std::string> names;
    for (const auto& r : seen) names.insert(r.recordName);
    EXPECT_EQ(names, published);
    EXPECT_EQ(seen.size(), published.size());
    // The comparison must be strictly below zero, so two neighbours that rank as equal fail too.
    // For the pair dated 4000 this holds only if the name decides.
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_LT(compareRecords(seen[i - 1], seen[i], this->publisherImages().sort), 0) << "out of order at " << i;
}

TYPED_TEST(PublicDatabaseConformance, CachedFieldsAreFetchedOnceAndThenServedFromTheCache) {
    CloudRecord image = this->fixture.publish({"cached", Timestamp{7000}, 0, "thumbnail bytes"});
    // The wrapper counts the requests that reach the back end, which is how the test tells an
    // answer from the cache from one that was fetched.
    auto recording = std::make_shared<RecordingBackend>(this->fixture.makeUser());
    auto db = this->database(recording);
    const std::vector<std::string> thumbnail{"thumbnail"};
    // The thumbnail is left out of the wanted fields and passed as a cached field instead, so the
    // first answer can come without it and the completed record follows as an update.
    const std::vector<std::string> desired{"voteCount", "user", "name", "createdAt"};

    // First sight: the record comes without its thumbnail, then complete.
    auto first = queryAndWait(*db, this->publisherImages(), std::nullopt, desired, thumbnail, 0, 1);
    ASSERT_FALSE(first.error);
    ASSERT_EQ(first.fetched.size(), 1u);
    EXPECT_FALSE(first.fetched[0].has("thumbnail"));
    ASSERT_EQ(first.updated.size(), 1u);
    auto asset = first.updated[0].asset("thumbnail");
    ASSERT_TRUE(asset);
    EXPECT_EQ(fileBytes(asset->filePath), "thumbnail bytes");

    // Then the query answers it from the cache, with no request for it.
    int fetchesBefore = recording->fetches;
    // The count was taken after the update had arrived, so the fetch that brought the thumbnail is
    // already in it and any increase from here on is a new request.
    auto second = queryAndWait(*db, this->publisherImages(), std::nullopt, desired, thumbnail, 0);
    ASSERT_EQ(second.fetched.size(), 1u);
    EXPECT_TRUE(second.fetched[0].has("thumbnail"));
    EXPECT_TRUE(second.updated.empty());
    EXPECT_EQ(recording->fetches, fetchesBefore);

    // A fetch of cached fields alone is answered before returning, without the network.
    auto cachedOnly = fetchAndWait(*db, {image.recordID()}, std::nullopt, thumbnail);
    EXPECT_TRUE(cachedOnly.answeredFromCache);
    EXPECT_EQ(recording->fetches, fetchesBefore);
    EXPECT_EQ(cachedOnly.records.at(image.recordID()).recordType, record_types::Images);

    // A downloaded asset whose file went away counts as missing and is fetched again (the
    // embedded store's assets are its own files, not downloads).
    if constexpr (std::is_same_v<TypeParam, GalleryFixture>) {
        // Deletes the file while the cache has already served the record twice, so the next fetch
        // has to notice that the path leads nowhere.
        std::filesystem::remove(asset->filePath);
        auto refetched = fetchAndWait(*db, {image.recordID()}, std::nullopt, thumbnail);
        EXPECT_FALSE(refetched.answeredFromCache);
        EXPECT_EQ(fileBytes(refetched.records.at(image.recordID()).asset("thumbnail")->filePath), "thumbnail bytes");
    }
}

TYPED_TEST(PublicDatabaseConformance, SavesRetryTransientFailuresWithGrowingDelaysAndABoundedCount) {
    CloudRecord image = this->fixture.publish({"retried", Timestamp{8000}, 0, "t"});
    auto recording = std::make_shared<RecordingBackend>(this->fixture.makeUser());
    auto db = this->database(recording);
    CloudRecord vote{record_types::Votes, "", {}, {}};
    vote.set("image", RecordReference{image.recordName});

    // Two failures and then a success make three saves with two waits between them, 0.5 and 1.0
    // seconds. The delays are powers of two, so comparing the doubles exactly is sound.
    recording->failSaves(2, {CloudErrorCode::NetworkFailure, "injected"});
    auto recovered = saveAndWait(*db, vote);
    EXPECT_FALSE(recovered.error);
    EXPECT_EQ(recording->saves, 3);
    EXPECT_EQ(this->waits, (std::vector<double>{0.5, 1.0}));

    this->waits.clear();
    recording->saves = 0;
    // More failures are set up than will be used: the database gives up after the first try and
    // five retries, with delays doubling from 0.5 to 8 seconds, and passes on the last error.
    recording->failSaves(100, {CloudErrorCode::ServiceUnavailable, "injected"});
    auto exhausted = saveAndWait(*db, vote);
    ASSERT_TRUE(exhausted.error);
    EXPECT_EQ(exhausted.error->code, CloudErrorCode::ServiceUnavailable);
    EXPECT_EQ(recording->saves, 6);
    EXPECT_EQ(this->waits, (std::vector<double>{0.5, 1.0, 2.0, 4.0, 8.0}));

    this->waits.clear();
    recording->saves = 0;
    // The refusal must end the save at the first attempt: one request, no wait.
    recording->failSaves(1, {CloudErrorCode::PermissionDenied, "injected"});
    EXPECT_TRUE(saveAndWait(*db, vote).error);
    EXPECT_EQ(recording->saves, 1);
    EXPECT_TRUE(this->waits.empty());
}

TYPED_TEST(PublicDatabaseConformance, AssetsAreStoredByContent) {
    auto backend = this->fixture.makeUser();
    std::string bytes(300000, '\0');
    // The pattern runs through all values from 0 to 250, starting with a zero byte. Content cut at
    // a zero or treated as text would therefore differ in its hash and in the file read back.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 % 251);
    auto asset = backend->uploadAsset(bytes);
    ASSERT_TRUE(asset) << asset.error().message;
    EXPECT_EQ(asset->hash, sha256Hex(bytes));
    EXPECT_EQ(fileBytes(asset->filePath), bytes);
    auto again = backend->uploadAsset(bytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->hash, asset->hash);

    // One byte over the limit is enough to be refused, and the error is the size limit's own code.
    auto tooLarge = backend->uploadAsset(std::string(kMaximumAssetSize + 1, 'x'));
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.error().code, CloudErrorCode::LimitExceeded);
}

TYPED_TEST(PublicDatabaseConformance, EveryUserHasARecordOfTheirOwn) {
    auto db = this->database();
    std::promise<std::optional<RecordID>> a, b;
    auto fa = a.get_future(), fb = b.get_future();
    // Both requests go out before either is waited for, so they may overlap and must still name
    // the same user. Each callback has to run exactly once, as setting a promise twice throws.
    db->fetchUserRecordID([&](const std::optional<RecordID>& id, const std::optional<CloudError>&) { a.set_value(id); });
    db->fetchUserRecordID([&](const std::optional<RecordID>& id, const std::optional<CloudError>&) { b.set_value(id); });
    auto first = waitFor(fa), second = waitFor(fb);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_NE(first->recordName, "Unknown");

    // The user's record must already exist, with a voteCount of 0, though nothing has been saved
    // for this user.
    auto user = fetchAndWait(*db, {*first}, std::nullopt, {});
    ASSERT_EQ(user.records.count(*first), 1u);
    EXPECT_EQ(user.records.at(*first).integer("voteCount"), 0);
}

TYPED_TEST(PublicDatabaseConformance, HiddenAndReportedDrawingsAreTheirAuthorsAloneToSeeAndVoteFor) {
    CloudRecord shown = this->fixture.publish({"shown", Timestamp{30'000}, 0, ""});
    // The last two arguments mark a drawing as hidden and as reported, in that order; each of
    // these two drawings has just one of them set, so each condition is tested alone.
    CloudRecord hidden = this->fixture.publish({"hidden", Timestamp{31'000}, 0, "", true, false});
    CloudRecord reported = this->fixture.publish({"reported", Timestamp{32'000}, 0, "", false, true});
    auto backend = this->fixture.makeUser();

    struct Case {
        const CloudRecord* image;
        bool visible;
    };
    // The back end is called directly, without the database's retries and cache. A vote for a
    // drawing out of sight gets NotFound, whereas the fetch itself succeeds and holds an entry
    // with no record.
    for (const Case& c : {Case{&shown, true}, Case{&hidden, false}, Case{&reported, false}}) {
        SCOPED_TRACE(c.image->string("title").value_or("?"));
        CloudRecord vote{record_types::Votes, "", {}, {}};
        vote.set("image", RecordReference{c.image->recordName});
        auto saved = backend->save(vote);
        if (c.visible) {
            EXPECT_TRUE(saved) << saved.error().message;
        } else {
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.error().code, CloudErrorCode::NotFound);
        }
        auto fetched = backend->fetch({c.image->recordID()}, std::vector<std::string>{"title", "voteCount"});
        ASSERT_TRUE(fetched) << fetched.error().message;
        EXPECT_EQ(bool(fetched->at(0).record), c.visible);
        if (c.visible) EXPECT_EQ(fetched->at(0).record->integer("voteCount"), 1);
    }
    // The author's page shows the drawing still in the gallery only.
    auto page = backend->query(this->publisherImages(), std::nullopt, std::vector<std::string>{"title"}, 0);
    ASSERT_TRUE(page) << page.error().message;
    ASSERT_EQ(page->records.size(), 1u);
    EXPECT_EQ(page->records[0].recordName, shown.recordName);
}

TYPED_TEST(PublicDatabaseConformance, AClientSavesVotesAndReportsOnlyAndNeverReadsReports) {
    CloudRecord image = this->fixture.publish({"counted", Timestamp{40'000}, 0, ""});
    auto backend = this->fixture.makeUser();
    const std::string me = backend->currentUserRecordName().value();

    // Counts, drawings and settings are the gallery's: a client's copy with its own values is refused.
    CloudRecord inflated = image;
    // Keeps the drawing's type and name but sends voteCount alone, so this is an attempt to change
    // an existing record, unlike the new drawing below.
    inflated.fields = {};
    inflated.set("voteCount", std::int64_t{1000});
    CloudRecord newDrawing{record_types::Images, makeRecordName(), {}, {}};
    newDrawing.set("title", std::string("mine"));
    newDrawing.set("voteCount", std::int64_t{1000});
    newDrawing.set("createdAt", Timestamp{50'000});
    CloudRecord settings{record_types::Configuration, makeRecordName(), {}, {}};
    settings.set("reportThreshold", std::int64_t{1000});
    CloudRecord myself{record_types::Users, me, {}, {}};
    myself.set("likeCount", std::int64_t{1000});
    for (const CloudRecord& record : {inflated, newDrawing, settings, myself}) {
        SCOPED_TRACE(record.recordType);
        auto saved = backend->save(record);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().code, CloudErrorCode::PermissionDenied);
    }
    // Entries come back in the order asked for: the drawing still has 0 votes, the new drawing was
    // never stored, and the user's likeCount is still 0.
    auto fetched = backend->fetch({image.recordID(), newDrawing.recordID(), {record_types::Users, me}},
                                  std::vector<std::string>{"voteCount", "likeCount"});
    ASSERT_TRUE(fetched) << fetched.error().message;
    EXPECT_EQ(fetched->at(0).record->integer("voteCount"), 0);
    EXPECT_FALSE(fetched->at(1).record);
    EXPECT_EQ(fetched->at(2).record->integer("likeCount"), 0);

    // A report is taken, and read back by no one: neither fetched nor found by a query.
    CloudRecord report{record_types::Report, "", {}, {}};
    report.set("Image", RecordReference{image.recordName});
    report.set("Reason", std::string("a reason for the administrator"));
    auto sent = backend->save(report);
    ASSERT_TRUE(sent) << sent.error().message;
    auto fetchedReport = backend->fetch({sent->recordID()}, std::nullopt);
    // Here the whole fetch fails with PermissionDenied, unlike the hidden drawings above, where
    // only the entry was empty. The sender of the report is the one asking, so having written it
    // gives no right to read it.
    ASSERT_FALSE(fetchedReport);
    EXPECT_EQ(fetchedReport.error().code, CloudErrorCode::PermissionDenied);
    const CloudQuery reports{record_types::Report, {{"Image", CompareOp::Equal, RecordReference{image.recordName}}}, {}};
    auto queried = backend->query(reports, std::nullopt, std::nullopt, 0);
    ASSERT_FALSE(queried);
    EXPECT_EQ(queried.error().code, CloudErrorCode::PermissionDenied);
}

}  // namespace
}  // namespace lumigra::testing
