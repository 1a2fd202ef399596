// The gallery client against services that misbehave on purpose (a scripted server on
// 127.0.0.1): every call ends by its deadline and reports why, answers over the size cap
// are refused as they arrive, a dropped connection fails the call without a signal, and
// answers that nest absurdly deep are refused instead of overflowing the stack. Also the
// readers on ordinary answers, which must not read through destroyed temporaries.

#include "cloud/core/CloudJson.h"
#include "cloud/core/GalleryAnswers.h"
#include "cloud/core/RecordSchema.h"
#include "cloud/core/RetryAfter.h"
#include "cloud/database/GalleryClientBackend.h"
#include "cloud/database/PublicDatabase.h"
#include "cloud/support/MisbehavingServer.h"
#include "cloud/support/Waiting.h"
#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>

namespace lumigra::testing {
namespace {

using namespace cloud;
using namespace std::chrono_literals;
using Connection = MisbehavingServer::Connection;

// Runs the gallery client against scripted local servers and checks the error code, the message
// and the time taken. The fixture builds clients with short limits and a ready account, and its
// timing helper runs a call on another thread, so that a hang becomes a reported failure. A second
// kind of service refuses a given number of requests and notes when requests arrive, which lets
// the tests see from the server's side whether the client, and the database layer above it, keep
// to a Retry-After wait. The closing tests feed JSON answers to the client and straight to the
// reader functions.
constexpr auto kCallTime = 800ms;
// Far more than any call here may take, far less than the socket time-outs of before.
constexpr auto kPatience = 4s;

// Clients made within one test share the keychain and asset paths under the fixture's folder.
class GalleryClientFaultsTest : public ::testing::Test {
protected:
    std::shared_ptr<GalleryClientBackend> clientOf(const MisbehavingServer& server, std::size_t answerSize = 64 * 1024) {
        return clientOf(server.url(), answerSize);
    }
    std::shared_ptr<GalleryClientBackend> clientOf(const std::string& url, std::size_t answerSize = 64 * 1024) {
        // Connecting and the whole call get the same 800 ms, so whichever stage a script stalls
        // in, the call is due to end at about the same moment.
        GalleryClientBackend::Limits limits;
        limits.callTime = kCallTime;
        limits.connectTime = kCallTime;
        limits.answerSize = answerSize;
        auto keychain = std::make_shared<Keychain>("gallery", (folder / "keychain").string());
        // Built before the keychain entry is written, because the client itself supplies the
        // service name under which the entry is filed.
        auto client = std::make_shared<GalleryClientBackend>(url, keychain, (folder / "assets").string(), limits);
        // An account already made, so each call is the one request the script answers.
        keychain->setString(client->keychainService(), R"({"token":"t0k3n","recordName":"me"})");
        return client;
    }

    // The call's error and how long it took; fails the test when it outlasts kPatience.
    template <class Call>
    std::pair<std::optional<CloudError>, std::chrono::milliseconds> timed(Call call) {
        const auto start = std::chrono::steady_clock::now();
        // The destructor of a future from std::async waits for its thread. After a time-out is
        // reported, the return below therefore still waits for the call, and whatever the call
        // captured by reference outlives it.
        auto pending = std::async(std::launch::async, call);
        if (pending.wait_for(kPatience) != std::future_status::ready) {
            ADD_FAILURE() << "the call was still running after " << kPatience.count() << " s";
            return {std::nullopt, std::chrono::duration_cast<std::chrono::milliseconds>(kPatience)};
        }
        auto result = pending.get();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // A call that succeeds gives no error, so a test that expects a failure stops at its
        // ASSERT_TRUE(error).
        if (result) return {std::nullopt, took};
        return {result.error(), took};
    }

    TemporaryFolder folder;
};

// Leaves the head open: `extra` has to bring the blank line that ends it, as "Content-Length:
// 2\r\n\r\n{}" does, followed by the body if there is one.
std::string okHead(const std::string& extra = "") { return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extra; }

TEST_F(GalleryClientFaultsTest, AStalledTricklingOrLyingServiceFailsTheCallByItsDeadline) {
    struct Case {
        const char* name;
        MisbehavingServer::Script script;
    };
    const std::vector<Case> cases = {
        {"reads the request and says nothing", [](const Connection& c) { c.readHead(), c.pause(60s); }},
        {"answers its headers a byte at a time",
         [](const Connection& c) {
             c.readHead();
             // These 72 bytes at 100 ms each would take about 7 seconds. The gaps are far shorter
             // than 800 ms, so a limit on a single read would not end the call; only a deadline
             // for the whole call does.
             for (char byte : okHead("Content-Length: 2\r\n\r\n{}"))
                 if (!c.send(std::string(1, byte)) || !c.pause(100ms)) return;
         }},
        {"answers its body a byte at a time",
         [](const Connection& c) {
             c.readHead();
             if (!c.send(okHead("Content-Length: 1000\r\n\r\n"))) return;
             // At this pace the promised 1000 bytes would take 100 seconds, again with no long
             // silence between two bytes. The loop ends once the client has gone and a send fails.
             while (c.send(" ") && c.pause(100ms)) {}
         }},
        {"promises more than it sends, then stalls",
         [](const Connection& c) {
             c.readHead();
             // The 14 bytes of body are the start of valid JSON, so the client has to notice that
             // the rest is missing and not take the fragment for an answer.
             c.send(okHead("Content-Length: 1000\r\n\r\n") + R"({"recordName":)");
             c.pause(60s);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        MisbehavingServer server(test.script);
        auto client = clientOf(server);
        auto [error, took] = timed([&] { return client->currentUserRecordName(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, CloudErrorCode::NetworkFailure);
        EXPECT_NE(error->message.find("did not answer in time"), std::string::npos) << error->message;
        // The lower bound shows that the service was given its time and the call did not fail
        // early for another reason; the 50 ms allow for timer differences. A result between 750
        // and 2300 ms passes.
        EXPECT_GE(took, kCallTime - 50ms);
        EXPECT_LT(took, kCallTime + 1500ms);
    }
}

TEST_F(GalleryClientFaultsTest, AnAnswerOverTheSizeCapIsRefusedAsItArrives) {
    struct Case {
        const char* name;
        MisbehavingServer::Script script;
    };
    const std::vector<Case> cases = {
        {"declares ten gigabytes",
         [](const Connection& c) {
             c.readHead();
             // Only 1 KiB is really sent, far below the 64 KiB cap, so a refusal can come only
             // from the declared length.
             c.send(okHead("Content-Length: 10737418240\r\n\r\n") + std::string(1024, ' '));
             c.pause(60s);
         }},
        {"declares nothing and floods until the connection closes",
         [](const Connection& c) {
             c.readHead();
             // With no Content-Length the body runs until the connection closes, so the client has
             // to count what arrives. Four chunks of 16 KiB fill the 64 KiB cap exactly and the
             // fifth goes over it.
             if (!c.send(okHead("Connection: close\r\n\r\n"))) return;
             const std::string chunk(16 * 1024, ' ');
             while (c.send(chunk)) {}
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        MisbehavingServer server(test.script);
        auto client = clientOf(server, 64 * 1024);
        auto [error, took] = timed([&] { return client->query(CloudQuery{"Images", {}, {}}, std::nullopt, std::nullopt, 0); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, CloudErrorCode::LimitExceeded);
        EXPECT_NE(error->message.find("answered more than the app takes"), std::string::npos) << error->message;
        // Finishing before the deadline shows that the size ended the call and not the clock.
        EXPECT_LT(took, kCallTime);
    }
}

TEST_F(GalleryClientFaultsTest, AServiceThatDropsTheConnectionWhileTheClientSendsFailsOnlyThatCall) {
    // Reads the request's head, hangs up and takes a little more of the upload before the
    // connection goes: writing on, the client would be killed by SIGPIPE unless it is ignored.
    MisbehavingServer server([](const Connection& c) {
        c.readHead();
        c.hangUpWhileReading(64 * 1024);
    });
    auto client = clientOf(server);
    // Much larger than the 64 KiB the server still takes, so the client is in the middle of
    // writing when the connection goes.
    const std::string upload(4 * 1024 * 1024, 'x');
    // The same client is used three times: one dropped connection must not keep the next call from
    // being made and failing in the same orderly way.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto [error, took] = timed([&] { return client->uploadAsset(upload); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, CloudErrorCode::NetworkFailure);
        EXPECT_NE(error->message.find("did not answer"), std::string::npos) << error->message;
    }
}

// A service that refuses for too many requests: the first request of each connection it
// answers with a refusal while `refusals` last, asking for `retryAfter`; it notes when each
// request came and answers the others as the real service would (the current user, a
// saved vote). Every answer closes its connection, the body of the request read.
class RefusingService {
public:
    RefusingService(int refusals, std::string retryAfter)
        : refusalsLeft_(refusals), retryAfter_(std::move(retryAfter)), server_([this](const Connection& c) { answer(c); }) {}

    std::string url() const { return server_.url(); }
    // Gives a copy made under the lock, since the server may be adding to the list while the test
    // looks at it.
    std::vector<std::chrono::steady_clock::time_point> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void answer(const Connection& c) {
        const std::string head = c.readHead();
        // A connection that brought no request is not noted, so the number of entries stays the
        // number of requests.
        if (head.empty()) return;
        bool refuse = false;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::chrono::steady_clock::now());
            // The counter is lowered only while it is above zero, so it stops at 0. With one
            // refusal, the first request finds 1 and is refused, and the second finds 0 and is
            // answered.
            refuse = refusalsLeft_ > 0 && refusalsLeft_-- > 0;
        }
        std::string status = "200 OK", body = R"({"recordName":"me"})";
        std::string extra;
        if (refuse) {
            status = "429 Too Many Requests";
            body = R"({"error":"Too many requests from this address"})";
            extra = "Retry-After: " + retryAfter_ + "\r\n";
        } else if (head.rfind("POST /v1/records/save", 0) == 0) {
            // Serialised with the app's own recordToJson, so the answer has the form the client
            // reads.
            cloud::CloudRecord vote{cloud::record_types::Votes, "VOTE-1", {1000}, {}};
            vote.set("image", cloud::RecordReference{"IMAGE-1"});
            vote.set("user", cloud::RecordReference{"me"});
            status = "201 Created";
            body = nlohmann::json{{"record", cloud::recordToJson(vote)}}.dump();
        }
        c.send("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\n" + extra + "Content-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        // Closing a socket while request bytes are still unread can make TCP reset the connection,
        // and the client might then lose the answer just sent.
        c.hangUpWhileReading(64 * 1024);
    }

    // Guards the list of requests and the count of refusals left.
    std::mutex mutex_;
    std::vector<std::chrono::steady_clock::time_point> requests_;
    int refusalsLeft_;
    std::string retryAfter_;
    // Declared last, so it is built after the members its handler uses and destroyed before them.
    MisbehavingServer server_;
};

TEST(RetryAfter, SecondsAndDatesAreReadAsAWaitOfAtLeastASecondAndAtMostAnHour) {
    // A fixed moment keeps the dates below exact: 07:28:00 is 30 seconds ahead, while 07:00:00 has
    // already passed and is raised to the minimum of 1.
    const auto now = std::chrono::system_clock::from_time_t(1'445'412'450);  // Wed, 21 Oct 2015 07:27:30 GMT
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"5", 5},
        {" 12 ", 12},
        {"0", 1},
        {"3600", 3600},
        {"86400", kLongestRetryAfterSeconds},
        {"999999999999999999999999", kLongestRetryAfterSeconds},
        {"Wed, 21 Oct 2015 07:28:00 GMT", 30},
        {"Wed, 21 Oct 2015 07:00:00 GMT", 1},
        {"", std::nullopt},
        {"soon", std::nullopt},
        {"-5", std::nullopt},
        {"2.5", std::nullopt},
    };
    // A number too long for any built-in integer type counts as a very long wait and gets the cap.
    // Negative numbers, fractions and words give no wait at all.
    for (const auto& [header, expected] : cases) EXPECT_EQ(parseRetryAfter(header, now), expected) << "\"" << header << "\"";
}

TEST_F(GalleryClientFaultsTest, ARefusalForTooManyRequestsLeavesTheServiceAloneForItsRetryAfter) {
    using Clock = std::chrono::steady_clock;
    RefusingService service(1, "2");
    auto client = clientOf(service.url());
    auto refused = client->currentUserRecordName();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, CloudErrorCode::ServiceUnavailable);  // what callers rely on
    EXPECT_EQ(refused.error().retryAfterSeconds, 2);
    EXPECT_EQ(refused.error().message, "Too many requests from this address");
    // Taken after the refusal has arrived, so the client's own wait began no later than this.
    // Counting 2100 ms from here is thus surely past the 2 seconds asked for.
    const auto refusedAt = Clock::now();

    // Asked again at once, the client answers for the service, which hears nothing.
    for (int i = 0; i < 5; ++i) {
        auto again = client->currentUserRecordName();
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error().code, CloudErrorCode::ServiceUnavailable);
        ASSERT_TRUE(again.error().retryAfterSeconds);
        // What is left of the wait has to be reported as at least 1, even when less than a second
        // remains, so a caller is not told to retry at once.
        EXPECT_GE(*again.error().retryAfterSeconds, 1);
        EXPECT_LE(*again.error().retryAfterSeconds, 2);
    }
    EXPECT_EQ(service.requests().size(), 1u);

    // Once the wait is over the service is asked again.
    while (Clock::now() - refusedAt < 2100ms) std::this_thread::sleep_for(50ms);
    auto served = client->currentUserRecordName();
    ASSERT_TRUE(served) << served.error().message;
    EXPECT_EQ(served.value(), "me");
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(GalleryClientFaultsTest, ASaveRefusedForTooManyRequestsIsRetriedOnlyOnceTheWaitIsOver) {
    CloudRecord vote{record_types::Votes, "", {}, {}};
    vote.set("image", RecordReference{"IMAGE-1"});
    {
        SCOPED_TRACE("a wait the save can sit out");
        RefusingService service(1, "2");
        PublicDatabase database(clientOf(service.url()));  // the app's retries, with real waits
        auto saved = saveAndWait(database, vote);
        ASSERT_FALSE(saved.error) << saved.error->message;
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 2u);  // the refusal, then the retry that was taken
        // Measured between arrivals at the server, so a retry sent too early would show whatever
        // the client reports.
        EXPECT_GE(requests[1] - requests[0], 2s);
    }
    {
        SCOPED_TRACE("a wait too long to sit out: the user is told at once");
        RefusingService service(1, "120");
        PublicDatabase database(clientOf(service.url()));
        const auto started = std::chrono::steady_clock::now();
        auto refused = saveAndWait(database, vote);
        ASSERT_TRUE(refused.error);
        EXPECT_EQ(refused.error->code, CloudErrorCode::ServiceUnavailable);
        EXPECT_EQ(refused.error->retryAfterSeconds, 120);
        EXPECT_EQ(service.requests().size(), 1u);
        // Four seconds is far less than the 120 asked for, so the save cannot have waited before
        // giving its error.
        EXPECT_LT(std::chrono::steady_clock::now() - started, kPatience);
    }
}

// 100,000 levels of arrays inside an answer that is otherwise well formed.
std::string deeplyNested(const std::string& before, const std::string& after) {
    const std::size_t depth = 100000;
    // The brackets balance, so `before` and `after` need only form valid JSON around a single
    // value.
    return before + std::string(depth, '[') + std::string(depth, ']') + after;
}

TEST_F(GalleryClientFaultsTest, AnswersNestedTooDeeplyAreRefusedNotPrintedOrWalked) {
    struct Case {
        const char* name;
        std::string body;
        bool fetch;
    };
    const std::vector<Case> cases = {
        {"a failed fetch result with a deep member", deeplyNested(R"({"results":[{"status":404,"error":"gone","x":)", "}]}"), true},
        {"a fetched record with a deep field", deeplyNested(R"({"results":[{"record":{"type":"Images","fields":{"f":)", "}}}]}"), true},
        {"a query page with a deep record", deeplyNested(R"({"records":[)", "]}"), false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        MisbehavingServer server([&](const Connection& c) {
            c.readHead();
            c.send(okHead("Content-Length: " + std::to_string(test.body.size()) + "\r\n\r\n") + test.body);
            c.pause(5s);
        });
        // The nested answers are a little over 200,000 bytes. The usual 64 KiB cap would refuse
        // them for their size, so it is raised to 1 MiB to leave the nesting as the only reason.
        auto client = clientOf(server, 1024 * 1024);
        std::optional<CloudError> error;
        if (test.fetch) {
            auto answer = client->fetch({{"Images", "A"}}, std::nullopt);
            if (!answer) error = answer.error();
        } else {
            auto answer = client->query(CloudQuery{"Images", {}, {}}, std::nullopt, std::nullopt, 0);
            if (!answer) error = answer.error();
        }
        ASSERT_TRUE(error);
        // The first case carries a 404 and the text "gone" for its one record. Getting this
        // message instead shows that the whole answer was turned down before its parts were read.
        EXPECT_EQ(error->message, "The gallery answered something unreadable");
    }
}

TEST_F(GalleryClientFaultsTest, OrdinaryAnswersAreReadWholeWithEveryKindOfField) {
    CloudRecord image;
    image.recordType = "Images";
    image.recordName = "A";
    image.creationDate = {1700000000000};
    // One field each of integer, floating-point, text, time, reference and asset, so a kind that
    // is lost or changed on the way shows when the fields are compared.
    image.set("voteCount", std::int64_t{7});
    image.set("ratio", 0.5);
    image.set("title", std::string("Sunset"));
    image.set("createdAt", Timestamp{1700000000001});
    image.set("user", RecordReference{"someone"});
    image.set("thumbnail", AssetRef{std::string(64, 'a'), {}});
    // Written by the app's own serialiser and then read back below, which makes the comparisons a
    // round trip.
    const std::string record = recordToJson(image).dump();

    // Results are matched to the requested names by position. The second one is refused on its
    // own, and the first must still come through whole.
    auto fetched = fetchResultsFromAnswer(R"({"results":[{"record":)" + record + R"(},{"status":403,"error":"not yours"}]})",
                                          {{"Images", "A"}, {"Images", "B"}});
    ASSERT_EQ(fetched.size(), 2u);
    ASSERT_TRUE(fetched[0].record);
    EXPECT_EQ(fetched[0].record->fields, image.fields);
    EXPECT_EQ(fetched[0].record->creationDate, image.creationDate);
    ASSERT_TRUE(fetched[1].error);
    EXPECT_EQ(fetched[1].error->code, CloudErrorCode::PermissionDenied);
    EXPECT_EQ(fetched[1].error->message, "not yours");

    QueryCursor cursor{CloudQuery{"Images", {}, {{"createdAt", false}}}, {Timestamp{5}}, "A"};
    // The cursor's text passes through nlohmann::json to be quoted and escaped as a JSON string.
    auto page = queryPageFromAnswer(R"({"records":[)" + record + R"(],"cursor":)" + nlohmann::json(cursorToText(cursor)).dump() + "}");
    ASSERT_EQ(page.records.size(), 1u);
    EXPECT_EQ(page.records[0].fields, image.fields);
    ASSERT_TRUE(page.next);
    EXPECT_EQ(page.next->afterName, "A");
    EXPECT_EQ(page.next->afterValues, cursor.afterValues);

    EXPECT_EQ(errorMessageOfAnswer(R"({"error":"no such drawing"})"), "no such drawing");
    // An answer that is not JSON, such as a proxy's error page, gives an empty message instead of
    // an exception.
    EXPECT_EQ(errorMessageOfAnswer("<html>busy</html>"), "");
}

}  // namespace
}  // namespace lumigra::testing
