// The gallery client against services that misbehave on purpose (a scripted server on
// 127.0.0.1): every call ends by its deadline and reports why, answers over the size cap
// are refused as they arrive, a dropped connection fails the call without a signal, and
// answers that nest absurdly deep are refused instead of overflowing the stack. Also the
// readers on ordinary answers, which must not read through destroyed temporaries.

#include "cloud/core/GalleryAnswers.h"
#include "cloud/database/GalleryClientBackend.h"
#include "cloud/support/MisbehavingServer.h"
#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <future>

namespace lumigra::testing {
namespace {

using namespace cloud;
using namespace std::chrono_literals;
using Connection = MisbehavingServer::Connection;

constexpr auto kCallTime = 800ms;
// Far more than any call here may take, far less than the socket time-outs of before.
constexpr auto kPatience = 4s;

class GalleryClientFaultsTest : public ::testing::Test {
protected:
    std::shared_ptr<GalleryClientBackend> clientOf(const MisbehavingServer& server, std::size_t answerSize = 64 * 1024) {
        GalleryClientBackend::Limits limits;
        limits.callTime = kCallTime;
        limits.connectTime = kCallTime;
        limits.answerSize = answerSize;
        auto keychain = std::make_shared<Keychain>("gallery", (folder / "keychain").string());
        auto client = std::make_shared<GalleryClientBackend>(server.url(), keychain, (folder / "assets").string(), limits);
        // An account already made, so each call is the one request the script answers.
        keychain->setString(client->keychainService(), R"({"token":"t0k3n","recordName":"me"})");
        return client;
    }

    // The call's error and how long it took; fails the test when it outlasts kPatience.
    template <class Call>
    std::pair<std::optional<CloudError>, std::chrono::milliseconds> timed(Call call) {
        const auto start = std::chrono::steady_clock::now();
        auto pending = std::async(std::launch::async, call);
        if (pending.wait_for(kPatience) != std::future_status::ready) {
            ADD_FAILURE() << "the call was still running after " << kPatience.count() << " s";
            return {std::nullopt, std::chrono::duration_cast<std::chrono::milliseconds>(kPatience)};
        }
        auto result = pending.get();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (result) return {std::nullopt, took};
        return {result.error(), took};
    }

    TemporaryFolder folder;
};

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
             for (char byte : okHead("Content-Length: 2\r\n\r\n{}"))
                 if (!c.send(std::string(1, byte)) || !c.pause(100ms)) return;
         }},
        {"answers its body a byte at a time",
         [](const Connection& c) {
             c.readHead();
             if (!c.send(okHead("Content-Length: 1000\r\n\r\n"))) return;
             while (c.send(" ") && c.pause(100ms)) {}
         }},
        {"promises more than it sends, then stalls",
         [](const Connection& c) {
             c.readHead();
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
             c.send(okHead("Content-Length: 10737418240\r\n\r\n") + std::string(1024, ' '));
             c.pause(60s);
         }},
        {"declares nothing and floods until the connection closes",
         [](const Connection& c) {
             c.readHead();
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
    const std::string upload(4 * 1024 * 1024, 'x');
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto [error, took] = timed([&] { return client->uploadAsset(upload); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, CloudErrorCode::NetworkFailure);
        EXPECT_NE(error->message.find("did not answer"), std::string::npos) << error->message;
    }
}

// 100,000 levels of arrays inside an answer that is otherwise well formed.
std::string deeplyNested(const std::string& before, const std::string& after) {
    const std::size_t depth = 100000;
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
        EXPECT_EQ(error->message, "The gallery answered something unreadable");
    }
}

TEST_F(GalleryClientFaultsTest, OrdinaryAnswersAreReadWholeWithEveryKindOfField) {
    CloudRecord image;
    image.recordType = "Images";
    image.recordName = "A";
    image.creationDate = {1700000000000};
    image.set("voteCount", std::int64_t{7});
    image.set("ratio", 0.5);
    image.set("title", std::string("Sunset"));
    image.set("createdAt", Timestamp{1700000000001});
    image.set("user", RecordReference{"someone"});
    image.set("thumbnail", AssetRef{std::string(64, 'a'), {}});
    const std::string record = recordToJson(image).dump();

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
    auto page = queryPageFromAnswer(R"({"records":[)" + record + R"(],"cursor":)" + nlohmann::json(cursorToText(cursor)).dump() + "}");
    ASSERT_EQ(page.records.size(), 1u);
    EXPECT_EQ(page.records[0].fields, image.fields);
    ASSERT_TRUE(page.next);
    EXPECT_EQ(page.next->afterName, "A");
    EXPECT_EQ(page.next->afterValues, cursor.afterValues);

    EXPECT_EQ(errorMessageOfAnswer(R"({"error":"no such drawing"})"), "no such drawing");
    EXPECT_EQ(errorMessageOfAnswer("<html>busy</html>"), "");
}

}  // namespace
}  // namespace lumigra::testing
