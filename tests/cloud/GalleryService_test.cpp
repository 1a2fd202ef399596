// The gallery service under load and under attack, checked in PostgreSQL itself.

#include "cloud/community/CommunityCategory.h"
#include "cloud/core/CloudJson.h"
#include "cloud/core/RecordSchema.h"
#include "cloud/database/GalleryClientBackend.h"
#include "cloud/server/GalleryStore.h"
#include "cloud/support/GalleryEnvironment.h"
#include "common/ExternalTool.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include <atomic>
#include <cstring>
#include <chrono>
#include <random>
#include <thread>

namespace lumigra::testing {
namespace {

using namespace cloud;
using nlohmann::json;

// Exercises the gallery service over HTTP and then reads the outcome from its PostgreSQL database,
// so a right answer with wrong rows behind it still fails. The fixture's store publishes drawings
// directly, clients with keychains of their own act through the service as different users, and
// single-value SQL queries check the rows. Drawings belong to a publisher named afresh for the
// test, which keeps its counts apart from other data in the shared database. The tests cover
// concurrent votes, refused requests, unposting and reports, and the last one builds a separate
// database to inspect query plans.
class GalleryServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because the lines after it need a database to connect to.
        SKIP_WITHOUT_GALLERY();
        admin = std::make_unique<gallery::GalleryStore>(galleryDatabase(), 2);
        publisher = admin->publisher("service test " + makeRecordName()).value();
    }

    // Drawings go in through the store and not over HTTP, since the service answers 403 when a
    // client tries to save one. The names come back in the order of publishing.
    std::vector<std::string> publishImages(int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            gallery::NewImage image;
            image.title = "drawing " + std::to_string(i);
            image.previewBytes = "preview " + std::to_string(i);
            names.push_back(admin->publishImage(publisher, image)->recordName);
        }
        return names;
    }

    std::unique_ptr<GalleryClientBackend> client() {
        // Numbered folders (client1, client2 and so on) keep the keychains apart. Clients sharing
        // one keychain would share an account, and the tests on several users would prove nothing.
        auto base = folder.path() / ("client" + std::to_string(++clients));
        return std::make_unique<GalleryClientBackend>(galleryURL(), std::make_shared<Keychain>("gallery", (base / "keychain").string()),
                                                      (base / "assets").string());
    }

    // The user is left out on purpose: the service takes the voter from the request's token, as
    // the per-user counts below confirm.
    static json voteBody(const std::string& image) {
        CloudRecord vote{record_types::Votes, "", {}, {}};
        vote.set("image", RecordReference{image});
        return {{"record", recordToJson(vote)}};
    }

    // Each call opens its own connection and so sees what others have committed by then. The query
    // must yield a first row whose first column is not null, which is why the sums below are
    // wrapped in coalesce.
    std::int64_t scalar(const std::string& sql) {
        pqxx::connection connection(galleryDatabase());
        pqxx::work work(connection);
        return work.exec(sql)[0][0].as<std::int64_t>();
    }

    TemporaryFolder folder;
    std::unique_ptr<gallery::GalleryStore> admin;
    std::string publisher;
    int clients = 0;
};

TEST_F(GalleryServiceTest, ConcurrentVotingKeepsCountersEqualToVoteRowsAndOneVotePerUser) {
    const auto images = publishImages(100);
    constexpr int kClients = 32;
    std::vector<std::unique_ptr<GalleryClientBackend>> backends;
    std::vector<std::string> users;
    for (int i = 0; i < kClients; ++i) {
        backends.push_back(client());
        // The names are asked for before the threads start, which keeps this request out of the
        // timed loop; the checks per user need them later.
        users.push_back(backends.back()->currentUserRecordName().value());
    }

    std::atomic<int> unexpected{0}, requests{0}, conflicts{0};
    // What each client believes it has voted for. A thread touches only its own inner vector, so
    // no lock is needed. One flat vector<bool> would not do, because it packs neighbouring flags
    // into shared words.
    std::vector<std::vector<bool>> voted(kClients, std::vector<bool>(images.size(), false));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            // Seeded from the client's number, so the threads differ from each other while each
            // draws the same sequence in every run.
            std::mt19937 random(unsigned(c) * 7919u + 1u);
            while (std::chrono::steady_clock::now() < end) {
                // Half the votes on one drawing, all clients at once, as on a popular drawing.
                std::size_t i = random() % 2 ? 0 : random() % images.size();
                int expected;
                GalleryClientBackend::Response response;
                // The right status is known in advance because only this thread acts for this
                // user, one request at a time. No vote yet means 201; a standing vote means 409
                // for a second vote or 204 for taking it back, with even odds.
                if (!voted[c][i]) {
                    response = backends[c]->send("POST", "/v1/records/save", voteBody(images[i]).dump());
                    expected = 201;
                    voted[c][i] = true;
                } else if (random() % 2) {
                    response = backends[c]->send("POST", "/v1/records/save", voteBody(images[i]).dump());
                    expected = 409;  // the deliberate conflict: a second vote
                    ++conflicts;
                } else {
                    response = backends[c]->send("DELETE", "/v1/votes/" + images[i], "");
                    expected = 204;
                    voted[c][i] = false;
                }
                ++requests;
                if (response.status != expected) {
                    ++unexpected;
                    ADD_FAILURE() << "expected " << expected << ", got " << response.status << " " << response.body;
                }
            }
        });
    for (auto& t : threads) t.join();

    EXPECT_EQ(unexpected, 0);
    // Asks for more than 320 requests in the three seconds, so a run that barely did anything
    // cannot pass as a load test.
    EXPECT_GT(requests, kClients * 10);
    EXPECT_GT(conflicts, 0);
    const std::string mine = "user_name = '" + publisher + "'";
    // Counts the drawings whose reported count differs from their vote rows, so 0 means that all
    // of them agree.
    EXPECT_EQ(scalar("SELECT count(*) FROM images i WHERE " + mine +
                     " AND image_vote_count(i.name) <> (SELECT count(*) FROM votes v WHERE v.image_name = i.name)"),
              0);
    // Looks through the whole table: a group of two or more rows would be one user with several
    // votes on one drawing.
    EXPECT_EQ(scalar("SELECT count(*) FROM (SELECT 1 FROM votes GROUP BY image_name, user_name HAVING count(*) > 1) d"), 0);
    std::int64_t expectedVotes = 0;
    for (int c = 0; c < kClients; ++c) {
        // The client's own record is compared with both the vote rows and the user's stored
        // counter, so a vote that was answered but not kept shows up, and so does a counter that
        // drifted.
        std::int64_t mineCount = std::count(voted[c].begin(), voted[c].end(), true);
        expectedVotes += mineCount;
        EXPECT_EQ(scalar("SELECT count(*) FROM votes WHERE user_name = '" + users[c] + "'"), mineCount);
        EXPECT_EQ(scalar("SELECT vote_count FROM users WHERE name = '" + users[c] + "'"), mineCount);
    }
    // These drawings are new and voted for only by these clients, so the likes their publisher
    // received must equal the sum of all the clients' standing votes.
    EXPECT_EQ(scalar("SELECT user_like_count('" + publisher + "')"), expectedVotes);
    EXPECT_EQ(scalar("SELECT coalesce(sum(image_vote_count(name)), 0) FROM images WHERE " + mine), expectedVotes);
    // Folded into the counters, the counts stay the same.
    // (The service folds too, and one folder runs at a time: this waits for its turn.)
    const std::string unfolded = "SELECT count(*) FROM vote_count_changes c JOIN images i ON i.name = c.image_name WHERE i." + mine;
    // Bounds the wait at ten seconds; if changes are still pending after that, the check that
    // follows fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scalar(unfolded) > 0 && std::chrono::steady_clock::now() < deadline) scalar("SELECT fold_vote_counts()");
    EXPECT_EQ(scalar(unfolded), 0);
    // This reads the stored columns, where the checks above went through the counting functions.
    // With nothing pending, both must give the same total, so folding has neither lost a change
    // nor applied one twice.
    EXPECT_EQ(scalar("SELECT coalesce(sum(vote_count), 0) FROM images WHERE " + mine), expectedVotes);
    // A user's likes are spread over several rows, so only their sum is meaningful.
    EXPECT_EQ(scalar("SELECT coalesce(sum(like_count), 0) FROM user_like_shards WHERE user_name = '" + publisher + "'"), expectedVotes);
}

TEST_F(GalleryServiceTest, HostileRequestsAreRefusedAndChangeNothing) {
    const std::string image = publishImages(1)[0];
    auto alice = client(), bob = client();
    const std::string aliceName = alice->currentUserRecordName().value();
    // The name itself is not needed; asking for it has bob's account ready before the raw requests
    // below.
    bob->currentUserRecordName();
    ASSERT_EQ(alice->send("POST", "/v1/records/save", voteBody(image).dump()).status, 201);

    auto state = [&] {
        // The third value packs three columns into one number: with one vote and no reports it is
        // 1, and a single report would make it 1001. The last value counts the tables, so one
        // dropped or added is noticed too.
        return std::vector<std::int64_t>{
            scalar("SELECT count(*) FROM votes WHERE image_name = '" + image + "'"),
            scalar("SELECT count(*) FROM reports WHERE image_name = '" + image + "'"),
            scalar("SELECT image_vote_count(name) + report_count * 1000 + reported * 100000 FROM images WHERE name = '" + image + "'"),
            scalar("SELECT vote_count FROM users WHERE name = '" + aliceName + "'"),
            scalar("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"),
        };
    };
    const auto before = state();

    // A bare HTTP client, so that a request can carry no token or an invented one, which the app's
    // own client would not send. No answer at all gives 0, a status no case expects.
    auto raw = [&](const std::string& method, const std::string& path, const std::string& body, const std::string& token) {
        httplib::Client http(galleryURL());
        http.set_read_timeout(30, 0);
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        auto result = method == "DELETE" ? http.Delete(path, headers) : http.Post(path, headers, body, "application/json");
        return result ? result->status : 0;
    };
    auto withRecord = [&](json record) { return json{{"record", record}}.dump(); };
    CloudRecord forgedVote{record_types::Votes, "", {}, {}};
    forgedVote.set("image", RecordReference{image});
    // Bob sends this with his own token while the record names alice, so the service has to
    // compare the two and not believe the record.
    forgedVote.set("user", RecordReference{aliceName});
    CloudRecord forgedReport{record_types::Report, "", {}, {}};
    forgedReport.set("Image", RecordReference{image});
    forgedReport.set("Reporter", RecordReference{aliceName});
    forgedReport.set("Reason", std::string("not mine"));
    // Would end a quoted string and start a new statement if it were pasted into SQL text. It is
    // tried below in each place where a request carries a name or a value.
    const std::string sql = "x'); DROP TABLE votes; --";
    // A valid query that the cases copy and alter in one place, so a refusal can be put down to
    // that one change.
    json query = queryToJson({record_types::Images, {}, {{"createdAt", false}}});

    // The requests are stored as functions and sent one by one in the loop below, with the state
    // compared after each.
    struct Case {
        const char* what;
        std::function<int()> send;
        int status;
    };
    // The status tells which rule stopped the request: 401 for no valid token, 403 for a known
    // user without the right, 413 for size, 400 for content that cannot be accepted, and 404 when
    // there is nothing to act on.
    const std::vector<Case> cases = {
        {"no token", [&] { return raw("POST", "/v1/records/save", voteBody(image).dump(), ""); }, 401},
        {"an unknown token", [&] { return raw("POST", "/v1/records/save", voteBody(image).dump(), std::string(64, 'a')); }, 401},
        {"another user's vote taken back", [&] { return bob->send("DELETE", "/v1/votes/" + image, "").status; }, 404},
        {"a vote in another user's name", [&] { return bob->send("POST", "/v1/records/save", withRecord(recordToJson(forgedVote))).status; }, 403},
        {"a report in another user's name", [&] { return bob->send("POST", "/v1/records/save", withRecord(recordToJson(forgedReport))).status; }, 403},
        {"a drawing saved by a client", [&] {
             // Uses the name of the existing drawing with a count of 1000, so if the save were let
             // through, the state taken afterwards would differ.
             CloudRecord drawing{record_types::Images, image, {}, {}};
             drawing.set("voteCount", std::int64_t{1000});
             return bob->send("POST", "/v1/records/save", withRecord(recordToJson(drawing))).status; }, 403},
        {"reading reports", [&] {
             return bob->send("POST", "/v1/records/query", json{{"query", queryToJson({record_types::Report, {}, {}})}}.dump()).status; }, 403},
        {"an oversized JSON body", [&] { return bob->send("POST", "/v1/records/save", "{\"pad\": \"" + std::string(70000, 'x') + "\"}").status; }, 413},
        {"an oversized asset", [&] { return bob->send("POST", "/v1/assets", std::string(kMaximumAssetSize + 4096, 'x'), "application/octet-stream").status; }, 413},
        {"malformed JSON", [&] { return bob->send("POST", "/v1/records/save", "{\"record\": {\"type\": ").status; }, 400},
        {"JSON that is not an object", [&] { return bob->send("POST", "/v1/records/save", "[1, 2]").status; }, 400},
        {"a value of the wrong type", [&] {
             // The `image` field holds an integer ("i") where a reference ("r") belongs.
             return bob->send("POST", "/v1/records/save", withRecord({{"type", "Votes"}, {"fields", {{"image", {{"i", 5}}}}}})).status; }, 400},
        {"SQL as the record type", [&] { return bob->send("POST", "/v1/records/save", withRecord({{"type", sql}, {"fields", json::object()}})).status; }, 400},
        {"SQL as a field name", [&] {
             return bob->send("POST", "/v1/records/save", withRecord({{"type", "Votes"}, {"fields", {{sql, {{"r", image}}}}}})).status; }, 400},
        {"SQL as a referenced record", [&] {
             return bob->send("POST", "/v1/records/save", withRecord({{"type", "Votes"}, {"fields", {{"image", {{"r", sql}}}}}})).status; }, 400},
        {"SQL as a fetched record name", [&] {
             return bob->send("POST", "/v1/records/fetch", json{{"ids", {{{"type", "Images"}, {"name", sql}}}}}.dump()).status; }, 400},
        {"SQL as a key", [&] {
             return bob->send("POST", "/v1/records/query", json{{"query", query}, {"keys", {sql}}}.dump()).status; }, 400},
        {"SQL as an operator", [&] {
             json q = query;
             q["where"] = {{{"field", "title"}, {"op", sql}, {"value", {{"s", "x"}}}}};
             return bob->send("POST", "/v1/records/query", json{{"query", q}}.dump()).status; }, 400},
        {"SQL as a sort field", [&] {
             json q = query;
             q["sort"] = {{{"field", sql}, {"ascending", true}}};
             return bob->send("POST", "/v1/records/query", json{{"query", q}}.dump()).status; }, 400},
        {"SQL as a cursor", [&] { return bob->send("POST", "/v1/records/query", json{{"cursor", sql}}.dump()).status; }, 400},
        {"SQL in a taken-back vote's path", [&] { return bob->send("DELETE", "/v1/votes/x%27%3BDROP%20TABLE%20votes", "").status; }, 404},
        {"SQL as a compared value is only a value", [&] {
             // Here the text stands where any value may stand, so the query is legitimate and must
             // be answered. It is compared like any other name.
             json q = query;
             q["where"] = {{{"field", "user"}, {"op", "="}, {"value", {{"r", sql}}}}};
             return bob->send("POST", "/v1/records/query", json{{"query", q}}.dump()).status; }, 200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.send(), c.status) << c.what;
        // Compared after each request, so a change is pinned to the case that caused it.
        EXPECT_EQ(state(), before) << c.what;
    }

    // A reason holding SQL is stored as the text it is.
    CloudRecord report{record_types::Report, "", {}, {}};
    report.set("Image", RecordReference{image});
    report.set("Reason", sql);
    EXPECT_EQ(bob->send("POST", "/v1/records/save", withRecord(recordToJson(report))).status, 201);
    // Inside an SQL literal a quote is written twice, so this compares with exactly the text in
    // `sql`. The next check also needs the votes table to be still there.
    EXPECT_EQ(scalar("SELECT count(*) FROM reports WHERE image_name = '" + image + "' AND reason = 'x''); DROP TABLE votes; --'"), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM votes WHERE image_name = '" + image + "'"), 1);
}

TEST_F(GalleryServiceTest, OnlyItsAuthorUnpostsADrawingAndItThenLeavesTheGallery) {
    auto alice = client(), bob = client();
    const std::string aliceName = alice->currentUserRecordName().value();
    gallery::NewImage drawing;
    drawing.title = "alice's drawing";
    drawing.previewBytes = "preview";
    drawing.featured = 1;
    // Published in alice's name through the store, which makes her the author although clients
    // cannot post drawings themselves.
    const std::string image = admin->publishImage(aliceName, drawing)->recordName;
    ASSERT_EQ(bob->send("POST", "/v1/records/save", voteBody(image).dump()).status, 201);
    auto visibleTo = [&](GalleryClientBackend& who) {
        auto answer = who.fetch({{record_types::Images, image}}, std::vector<std::string>{"title"});
        // True only when the call succeeded and the record came back, so a failed call also reads
        // as not visible.
        return answer && answer->front().record.has_value();
    };
    auto hidden = [&] { return scalar("SELECT hidden FROM images WHERE name = '" + image + "'"); };

    // Refused, and nothing changes: another user, an unknown drawing, no account.
    auto refused = bob->unpostImage(image);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, CloudErrorCode::PermissionDenied);
    // A name that was never published gives NotFound, unlike bob's attempt on a drawing that
    // exists, which gives PermissionDenied.
    auto unknown = alice->unpostImage(makeRecordName());
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, CloudErrorCode::NotFound);
    httplib::Client http(galleryURL());
    auto anonymous = http.Post("/v1/images/" + image + "/unpost", "{}", "application/json");
    // Stops the test when the service gave no answer, since the result could not be dereferenced
    // on the next line.
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 401);
    EXPECT_EQ(hidden(), 0);
    EXPECT_TRUE(visibleTo(*bob));

    // The author's own: out of every category for others; kept for its author, votes and all.
    ASSERT_TRUE(alice->unpostImage(image));
    EXPECT_EQ(hidden(), 1);
    EXPECT_FALSE(visibleTo(*bob));
    EXPECT_TRUE(visibleTo(*alice));
    // Unposting sets a mark and deletes nothing, so bob's vote is still counted.
    EXPECT_EQ(scalar("SELECT image_vote_count('" + image + "')"), 1);
    // Fetching by name and listing by author are separate requests, so the drawing has to be
    // missing from both.
    const CloudQuery byAlice{record_types::Images, {{"user", CompareOp::Equal, RecordReference{aliceName}}}, {{"createdAt", false}}};
    auto page = bob->query(byAlice, std::nullopt, std::vector<std::string>{"title"}, 0);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->records.empty());
    // Taking it back twice is no error.
    EXPECT_TRUE(alice->unpostImage(image));
}

TEST_F(GalleryServiceTest, ReportsOverTheThresholdHideADrawingFromEveryoneButItsAuthor) {
    const std::string image = publishImages(1)[0];
    // Read from the database, so the test follows the configured limit instead of assuming one.
    const std::int64_t threshold = scalar("SELECT min(report_threshold) FROM configuration");
    auto visibleTo = [&](GalleryClientBackend& who) {
        auto answer = who.fetch({{record_types::Images, image}}, std::vector<std::string>{"title"});
        return answer && answer->front().record.has_value();
    };
    auto viewer = client();
    // Visibility is checked before each report. With a threshold of 3 the drawing must still show
    // after 0, 1 and 2 reports and be gone after the third.
    for (std::int64_t i = 0; i < threshold; ++i) {
        EXPECT_TRUE(visibleTo(*viewer)) << "after " << i << " reports";
        // A new user each time, because repeated reports by one user count once.
        auto reporter = client();
        CloudRecord report{record_types::Report, "", {}, {}};
        report.set("Image", RecordReference{image});
        report.set("Reason", std::string("reason ") + std::to_string(i));
        ASSERT_TRUE(reporter->save(report));
        ASSERT_TRUE(reporter->save(report)) << "a second report by the same user is the first one";
    }
    EXPECT_FALSE(visibleTo(*viewer));
    // Each reporter saved twice, so a count of exactly the threshold, and not double, shows that
    // the repeats were not added.
    EXPECT_EQ(scalar("SELECT report_count FROM images WHERE name = '" + image + "'"), threshold);
    EXPECT_EQ(admin->fetch({{record_types::Images, image}}, std::nullopt, publisher)->front().record.has_value(), true);
}

// A gallery of its own in the suite's cluster, with 20,000 drawings few of which are in
// each narrow category, so the planner's choice is the one a full gallery gets.
TEST_F(GalleryServiceTest, EveryCategoryPageFromFirstToLastWalksAnIndexInItsOrder) {
    // The process id keeps test runs going on at the same time out of each other's database.
    const std::string database = "gallery_plans_" + std::to_string(::getpid());
    auto adminConnection = [&](const std::string& name) {
        // Replaces everything from "dbname=" onwards, so the database must be the last setting in
        // the connection string.
        std::string info = galleryDatabase();
        return info.substr(0, info.find("dbname=")) + "dbname=" + name;
    };
    {
        pqxx::connection connection(adminConnection("postgres"));
        // PostgreSQL refuses to create or drop a database inside a transaction block, hence
        // nontransaction. The connection goes to "postgres" because a database cannot be dropped
        // by a session connected to it.
        pqxx::nontransaction(connection).exec("DROP DATABASE IF EXISTS " + database + "; ");
        pqxx::nontransaction(connection).exec("CREATE DATABASE " + database);
    }
    // Drops the database when the test ends, including when a failed ASSERT returns early.
    struct Dropped {
        std::function<void()> drop;
        ~Dropped() { drop(); }
    } dropped{[&] {
        pqxx::connection connection(adminConnection("postgres"));
        // The store is declared after the guard and so is destroyed first. FORCE ends any session
        // still open, which would otherwise make the drop fail.
        pqxx::nontransaction(connection).exec("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    }};
    gallery::GalleryStore store(adminConnection(database), 2);
    // The new database is empty, so its tables have to be made before anything is inserted.
    store.migrate();
    const std::string author = store.publisher("plans").value();
    const std::string viewer = store.signUp("viewer")->recordName;
    {
        pqxx::connection connection(adminConnection(database));
        pqxx::work work(connection);
        // Users U1 to U2000 are the owners that i % 2000 + 1 picks for the drawings below.
        work.exec("INSERT INTO users (name, token_hash, display_name, creation_date, token_expires_at) "
                  "SELECT 'U' || i, 'h' || i, '', 0, 0 FROM generate_series(1, 2000) i");
        // The remainders make the narrow categories: every 500th drawing goes to the author, 40 of
        // the 20,000, and every 307th is inspiring, 65 in all. Creation times rise by 1000 per
        // drawing, so no two are equal and the order is definite.
        work.exec_params("INSERT INTO images (name, user_name, title, vote_count, reported, hidden, featured, inspiring, created_at, "
                         "creation_date) SELECT 'I' || i, CASE WHEN i % 500 = 0 THEN $1 ELSE 'U' || (i % 2000 + 1) END, 't', "
                         "CASE WHEN i % 37 = 0 THEN 5 ELSE 0 END, (i % 97 = 0)::int, (i % 89 = 0)::int, "
                         "CASE WHEN i % 101 = 0 THEN 1 WHEN i % 211 = 0 THEN 2 ELSE 0 END, (i % 307 = 0)::int, "
                         "1000000 + i * 1000, 0 FROM generate_series(1, 20000) i",
                         author);
        // Gathers the statistics the planner estimates from; without them its choice would not
        // reflect how rare the narrow categories are.
        work.exec("ANALYZE");
        // The store reads over its own connections, which see the rows only once they are
        // committed.
        work.commit();
    }
    // This is 21,001,000, one step later than the newest drawing at 21,000,000.
    const Timestamp before{1000000 + 20001 * 1000};
    auto categories = CommunityCategory::allCategories({record_types::Users, author}, {}, before, 3);
    // The viewer has no drawings, the hardest case for a plan that walks by date: without an index
    // on the user it would read and discard row after row and never fill the page.
    categories.push_back({"a viewer's own", CloudQuery{record_types::Images, {{"user", CompareOp::Equal, RecordReference{viewer}}},
                                                      communitySort()}, {}});
    for (const auto& category : categories) {
        if (!category.query) continue;
        // The first page, and one after a cursor near the end of the order.
        QueryCursor late{*category.query, {Timestamp{1000000 + 300 * 1000}}, "I300"};
        // The late cursor stands at drawing 300, created at 1,300,000. A plan that started from
        // the newest drawing and skipped ahead would have to discard thousands of rows to get
        // there.
        for (const std::optional<QueryCursor>& cursor : {std::optional<QueryCursor>{}, std::optional<QueryCursor>{late}}) {
            std::string plan;
            auto answer = store.query(*category.query, cursor, std::vector<std::string>{"title"}, 0, viewer, &plan);
            ASSERT_TRUE(answer) << category.identifier << ": " << answer.error().message;
            // An index finds the page's rows: few are read only to be thrown away.
            std::int64_t discarded = 0;
            // A plan may show these labels under several of its nodes, so all the numbers are
            // added up: 12 in one place and 30 in another make 42. stoll stops at the first
            // character that is not a digit.
            for (const char* label : {"Rows Removed by Filter: ", "Rows Removed by Index Recheck: "})
                for (auto at = plan.find(label); at != std::string::npos; at = plan.find(label, at + 1))
                    discarded += std::stoll(plan.substr(at + std::strlen(label)));
            EXPECT_EQ(plan.find("Seq Scan"), std::string::npos) << category.identifier << (cursor ? ", late page" : "") << ":\n" << plan;
            // Allows for the few hidden or reported drawings met along the way, yet stays far
            // below the 20,000 rows a poor plan could go through.
            EXPECT_LT(discarded, 200) << category.identifier << (cursor ? ", late page" : "") << ":\n" << plan;
        }
    }

    // Sorts and filters no index serves are refused before they reach the database.
    for (const CloudQuery& costly : {CloudQuery{record_types::Images, {}, {{"title", true}}},
                                     CloudQuery{record_types::Images, {{"title", CompareOp::Equal, std::string("t")}}, communitySort()},
                                     CloudQuery{record_types::Users, {}, {{"likeCount", false}}},
                                     CloudQuery{record_types::Users, {{"name", CompareOp::Equal, std::string("x")}}, {}}}) {
        auto refused = store.query(costly, std::nullopt, std::nullopt, 0, viewer);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, CloudErrorCode::InvalidArguments);
    }
}

}  // namespace
}  // namespace lumigra::testing
