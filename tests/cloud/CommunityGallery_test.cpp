// The gallery and author models over the embedded store filled by a fixture: categories,
// paging to the end, votes with their counters, reports past the threshold, unposting,
// the author's page with counters and badges, and a database that cannot be reached.

#include "cloud/core/RecordSchema.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/database/GalleryClientBackend.h"
#include "cloud/gallery/CommunityAuthor.h"
#include "cloud/gallery/CommunityGallery.h"
#include "common/ExternalTool.h"
#include "tests/common/MainLoop.h"

#include <gtest/gtest.h>

#include <set>

namespace lumigra::testing {
namespace {

using namespace cloud;

// In milliseconds, the unit of Timestamp.
constexpr std::int64_t kHour = 60 * 60 * 1000;

// Hears the gallery and keeps the order of its inserts.
struct Recorder : CommunityGallery::Listener, CommunityAuthor::Listener {
    int resets = 0, inserts = 0, failures = 0;
    // `authorLoaded` is raised by the callback and never lowered here, so a test that waits for a
    // second author page must clear it first.
    bool loading = false, authorLoaded = false;
    std::optional<CloudError> authorError;
    void galleryDidReset() override { ++resets; }
    void galleryDidInsert(std::size_t) override { ++inserts; }
    void galleryLoadingChanged(bool now) override { loading = now; }
    void galleryDidFail(const CloudError&) override { ++failures; }
    void authorImagesDidLoad(const std::optional<CloudError>& error) override {
        authorLoaded = true;
        authorError = error;
    }
};

class CommunityGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = EmbeddedDatabaseBackend::open((folder.path() / "community").string());
        ASSERT_TRUE(store);
        me = store->currentUserRecordName().value();
        // Taken once per test, so ages given to publish() do not drift while the test runs.
        now = Timestamp::now();
    }

    // A drawing by `author` (the local user by default), `ageHours` old.
    std::string publish(const std::string& title, double ageHours, std::int64_t featured = 1, std::string author = {}) {
        CloudRecord record{record_types::Images, makeRecordName(), {}, {}};
        record.set("user", RecordReference{author.empty() ? me : author});
        record.set("title", title);
        record.set("name", std::string("Ada"));
        // Back-dated from the frozen time: an age of 2 hours gives `now` minus 7,200,000 ms.
        record.set("createdAt", Timestamp{now.milliseconds - std::int64_t(ageHours * kHour)});
        record.set("featured", featured);
        auto saved = store->importRecords({record});
        EXPECT_TRUE(saved) << saved.error().message;
        return record.recordName;
    }

    // Builds the gallery over the given backend, or over the fixture's store when there is none,
    // and returns once the categories are there and the first list has stopped loading.
    std::shared_ptr<CommunityGallery> startGallery(std::shared_ptr<PublicDatabaseBackend> backend = nullptr) {
        database = std::make_shared<PublicDatabase>(backend ? backend : store);
        // The fixed 2 is the number of votes Popular asks for. The clock returns the fixture's
        // `now`, so the gallery's day limit and the ages from publish() count from the same
        // instant.
        gallery = CommunityGallery::make({database, nullptr, [] { return std::int64_t{2}; }, [this] { return now; }});
        recorder = std::make_shared<Recorder>();
        gallery->addListener(recorder);
        gallery->start();
        EXPECT_TRUE(pumpMainLoopUntil([&] { return gallery->hasCategories() && !gallery->isLoading(); }));
        return gallery;
    }

    // Relies on setCategory raising isLoading before it returns when there is something to load;
    // otherwise the wait would end at once on an unfinished list.
    void show(const std::string& category) {
        gallery->setCategory(category);
        ASSERT_TRUE(pumpMainLoopUntil([&] { return !gallery->isLoading(); }));
    }

    // The loop ends when requestNextPage answers false, which it does once no page is left. Each
    // page must arrive before the next is asked for.
    void loadToEnd() {
        while (gallery->requestNextPage()) ASSERT_TRUE(pumpMainLoopUntil([&] { return !gallery->isLoading(); }));
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& image : gallery->images()) out.push_back(image.title().value_or("?"));
        return out;
    }

    // Gives -1 for a drawing that is not in the current list, so waiting for a count of 0 also
    // needs a category that shows the drawing.
    std::int64_t voteCountOf(const std::string& name) {
        auto index = gallery->indexOfImage(name);
        return index ? gallery->images()[*index].voteCount() : -1;
    }

    TemporaryFolder folder;
    std::shared_ptr<EmbeddedDatabaseBackend> store;
    std::shared_ptr<PublicDatabase> database;
    std::shared_ptr<CommunityGallery> gallery;
    std::shared_ptr<Recorder> recorder;
    std::string me;
    Timestamp now;
};

// The last argument of publish() sorts the drawings: 1 is listed in Featured and Pro, 2 in Pro
// only, 0 in neither.
TEST_F(CommunityGalleryTest, CategoriesFollowTheirRulesAndFeaturedComesFirst) {
    publish("old featured", 48, 1);
    publish("fresh featured", 2, 1);
    publish("pro only", 30, 2);
    publish("plain old", 50, 0);
    startGallery();

    std::vector<std::string> ids;
    for (const auto& c : gallery->categories()) ids.push_back(c.identifier);
    EXPECT_EQ(ids, (std::vector<std::string>{"My Drawings", "New", "Popular", "Pro", "Featured", "Inspiring", "Liked"}));
    // The gallery opens on Featured although it is fifth in the bar.
    EXPECT_EQ(gallery->categoryIdentifier(), "Featured");
    EXPECT_EQ(titles(), (std::vector<std::string>{"fresh featured", "old featured"}));

    show("New");  // older than a day only, newest first
    // "fresh featured" is 2 hours old and falls out; the others follow by age: 30, 48 and 50
    // hours.
    EXPECT_EQ(titles(), (std::vector<std::string>{"pro only", "old featured", "plain old"}));
    EXPECT_TRUE(gallery->barOptions().report);
    EXPECT_TRUE(gallery->barOptions().voteCountHidden);
    show("Pro");
    // No day limit here, so the 2-hour-old drawing is back and leads; "plain old", featured 0, is
    // left out.
    EXPECT_EQ(titles(), (std::vector<std::string>{"fresh featured", "pro only", "old featured"}));
    show("Liked");
    EXPECT_TRUE(gallery->images().empty());
    EXPECT_FALSE(gallery->hasMorePages());
    // An empty Liked is not announced as an empty result, whereas an empty My Drawings is.
    EXPECT_FALSE(gallery->showsEmptyResult());
    show("Inspiring");
    EXPECT_TRUE(gallery->images().empty());
}

// The category switch at its end leaves a cancelled page query on the database's queue
// that may still run when the fixture lets the database and its store go.
TEST_F(CommunityGalleryTest, PagesRunToTheEndInOrderWithoutRepeats) {
    // Ages run from 30 to 159 hours, one hour apart, so the number in a title is also its place in
    // a newest-first list.
    for (int i = 0; i < 130; ++i) publish("drawing " + std::to_string(i), 30 + i, 1);
    startGallery();
    EXPECT_EQ(gallery->images().size(), std::size_t(kDefaultPageSize));
    EXPECT_TRUE(gallery->hasMorePages());
    loadToEnd();
    ASSERT_EQ(gallery->images().size(), 130u);
    EXPECT_FALSE(gallery->hasMorePages());
    EXPECT_FALSE(gallery->requestNextPage());
    std::set<std::string> names;
    // The titles prove the order and the set proves that no record came twice: 130 images must
    // leave 130 different names.
    for (std::size_t i = 0; i < gallery->images().size(); ++i) {
        EXPECT_EQ(gallery->images()[i].title(), "drawing " + std::to_string(i));
        names.insert(gallery->images()[i].record()->recordName);
    }
    EXPECT_EQ(names.size(), 130u);

    // Another category while a page loads: the old answers never land in the new list.
    gallery->setCategory("Featured");
    // Nothing is waited for between these calls, so answers for Featured can still be under way
    // when Inspiring, which is empty here, is chosen. A late one would show up as an image below.
    gallery->requestNextPage();
    gallery->setCategory("Inspiring");
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !gallery->isLoading(); }));
    EXPECT_TRUE(gallery->images().empty());
}

TEST_F(CommunityGalleryTest, VotesAndTakingThemBackMoveTheCountersAndLiked) {
    auto liked = publish("liked", 30);
    publish("other", 31);
    startGallery();
    // publish() sets no voteCount, and it still reads as 0.
    ASSERT_EQ(voteCountOf(liked), 0);

    gallery->toggleVote(liked);
    // Waits for the vote mark and the counter together, as both must have changed before other
    // categories are asked about it.
    ASSERT_TRUE(pumpMainLoopUntil([&] { return gallery->isVoted(liked) && voteCountOf(liked) == 1; }));
    show("Liked");
    EXPECT_EQ(titles(), (std::vector<std::string>{"liked"}));
    show("Popular");  // two votes needed here
    EXPECT_TRUE(gallery->images().empty());

    // The author (the local user) received the vote and gave it.
    auto author = CommunityAuthor::make(gallery, CommunityImage::imageWithRecord(*store->fetch({{"Images", liked}}, std::nullopt)->front().record));
    author->setListener(recorder);
    author->start();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return recorder->authorLoaded; }));
    EXPECT_EQ(author->receivedVoteCount(), 1);
    EXPECT_EQ(author->votesBadgeIdentifier(), "like.L1");

    // Popular is empty at this point, and voteCountOf would give -1 there; Featured lists the
    // drawing, so its counter can be seen falling to 0.
    show("Featured");
    gallery->toggleVote(liked);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !gallery->isVoted(liked) && voteCountOf(liked) == 0; }));
    // The author's page is not started again: taking the vote back in the gallery must reach its
    // images too.
    ASSERT_TRUE(pumpMainLoopUntil([&] { return author->images()[*author->indexOfImage(liked)].voteCount() == 0; }));
    show("Liked");
    EXPECT_TRUE(gallery->images().empty());
    // The store agrees: no vote row left, the counter back at zero.
    EXPECT_EQ(store->fetch({{"Images", liked}}, std::nullopt)->front().record->integer("voteCount"), 0);
}

TEST_F(CommunityGalleryTest, AReportPastTheThresholdHidesTheDrawing) {
    CloudRecord configuration{"Configuration", "F049FC8A-4DE0-3072-190D-6034C987D75B", {}, {}};
    // With a threshold of 1, a single report is enough to hide a drawing. The record is stored
    // before the gallery starts.
    configuration.set("reportThreshold", std::int64_t{1});
    ASSERT_TRUE(store->importRecords({configuration}));
    auto bad = publish("bad", 30);
    publish("fine", 31);
    startGallery();
    show("New");
    ASSERT_EQ(titles().size(), 2u);

    bool sent = false;
    // `sent` turns true only without an error, so a failed report fails the wait instead of
    // slipping through.
    gallery->report(bad, "not mine", [&](const std::optional<CloudError>& error) { sent = !error; });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return sent; }));
    // Gone from the current list without loading it again.
    EXPECT_EQ(titles(), (std::vector<std::string>{"fine"}));
    show("New");  // asked again: the store hides it now
    EXPECT_EQ(titles(), (std::vector<std::string>{"fine"}));
    // Hidden, not deleted: a fetch by name still finds the record with its one report.
    EXPECT_EQ(store->fetch({{"Images", bad}}, std::nullopt)->front().record->integer("reported"), 1);
}

TEST_F(CommunityGalleryTest, MyDrawingsUnpostsOnlyTheUsersOwn) {
    auto mine = publish("mine", 30, 1);
    auto theirs = publish("theirs", 31, 1, "SOMEONE-ELSE");
    startGallery();
    show("My Drawings");
    EXPECT_EQ(titles(), (std::vector<std::string>{"mine"}));
    EXPECT_TRUE(gallery->barOptions().trash);
    EXPECT_FALSE(gallery->barOptions().vote);

    std::optional<CloudError> refused;
    bool answered = false;
    // The answer needs its own flag, since an empty `refused` could mean either success or no
    // answer yet.
    gallery->unpost(theirs, [&](const std::optional<CloudError>& error) { refused = error, answered = true; });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return answered; }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, CloudErrorCode::PermissionDenied);

    // Lowered before the second call, or the wait below would return at once on the first answer.
    answered = false;
    gallery->unpost(mine, [&](const std::optional<CloudError>&) { answered = true; });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return answered; }));
    EXPECT_TRUE(gallery->images().empty());
    EXPECT_TRUE(gallery->showsEmptyResult());
    show("Featured");
    // The unposted drawing has left the other categories as well, and the refused call changed
    // nothing for the other author's.
    EXPECT_EQ(titles(), (std::vector<std::string>{"theirs"}));
}

TEST_F(CommunityGalleryTest, TheAuthorsPageCountsAndBadges) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back(publish("mine " + std::to_string(i), 30 + i, 1));
    startGallery();
    gallery->toggleVote(names[0]);
    gallery->toggleVote(names[1]);
    // Both counters must have moved before the author's page is opened, because its total of 2 is
    // checked below.
    ASSERT_TRUE(pumpMainLoopUntil([&] { return voteCountOf(names[0]) == 1 && voteCountOf(names[1]) == 1; }));
    // A hidden drawing is still listed on its author's own page.
    auto hidden = publish("hidden", 100, 1);
    // Done in the store directly, behind the gallery's back, so only the author's own query can
    // bring this drawing in.
    ASSERT_TRUE(store->unpostImage(hidden));

    auto author = CommunityAuthor::make(gallery, gallery->images().front());
    author->setListener(recorder);
    author->start();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return recorder->authorLoaded; }));
    EXPECT_FALSE(recorder->authorError);
    EXPECT_TRUE(author->isOwnPage());
    // The twelve posted drawings plus the hidden one.
    EXPECT_EQ(author->postCount(), 13u);
    EXPECT_EQ(author->receivedVoteCount(), 2);
    EXPECT_EQ(author->postsBadgeIdentifier(), "post.L2");
    EXPECT_EQ(author->votesBadgeIdentifier(), "like.L1");
    EXPECT_EQ(author->images().front().title(), "mine 0");

    // An author without a record: the page says so and does not query without an author.
    recorder->authorLoaded = false;
    // Never stored, and its user "NOBODY" has no record either, so looking up the author has to
    // fail.
    CloudRecord orphan{"Images", "ORPHAN", {}, {}};
    orphan.set("user", RecordReference{"NOBODY"});
    auto orphanPage = CommunityAuthor::make(gallery, CommunityImage::imageWithRecord(orphan));
    orphanPage->setListener(recorder);
    orphanPage->start();
    ASSERT_TRUE(pumpMainLoopUntil([&] { return recorder->authorLoaded; }));
    EXPECT_TRUE(recorder->authorError);
    EXPECT_FALSE(orphanPage->areImagesDownloaded());
}

TEST_F(CommunityGalleryTest, AnUnreachableServiceEndsLoadingWithNothingShown) {
    TemporaryFolder client;
    // Points at a local port where no service is expected to answer; the keychain file and the
    // assets go into a temporary folder of their own.
    auto offline = std::make_shared<GalleryClientBackend>("http://127.0.0.1:9", std::make_shared<Keychain>("gallery", (client.path() / "k").string()),
                                                          (client.path() / "assets").string());
    startGallery(offline);
    // The categories do not depend on the service: startGallery waits for them here too.
    EXPECT_TRUE(gallery->hasCategories());
    EXPECT_FALSE(gallery->isLoading());
    EXPECT_TRUE(gallery->images().empty());
    EXPECT_FALSE(gallery->userRecordID());
    show("My Drawings");
    EXPECT_TRUE(gallery->showsEmptyResult());
    // Voting without an account says so instead of waiting.
    int failures = recorder->failures;
    // The name need not exist, as the missing account is noticed first. The main loop is not
    // pumped before the next check, so the failure must be reported within this call.
    gallery->toggleVote("ANY");
    EXPECT_EQ(recorder->failures, failures + 1);
}

}  // namespace
}  // namespace lumigra::testing
