// The remote configuration: decoded with its types checked, read from the data folder
// or the built-in document, from a server when one is set, and never waited for longer
// than its time-out.

#include "app/services/ConfigurationManager.h"
#include "app/services/FileDocumentSource.h"
#include "app/services/HttpDocumentSource.h"
#include "app/services/ServiceBridge.h"

#include "common/QtApplication.h"
#include "common/TestHome.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace lumigra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void writeDocument(const fs::path& folder, const std::string& json) {
    fs::create_directories(folder / "AppConfig");
    std::ofstream(folder / "AppConfig" / "v-34-VWvct.json") << json;
}

// A loopback server that takes connections and either answers every request with
// `reply` or never says anything.
class LoopbackServer {
public:
    explicit LoopbackServer(std::optional<std::string> reply) : reply_(std::move(reply)) {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(socket_, 8);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (reply_) thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        ::shutdown(socket_, SHUT_RDWR);
        ::close(socket_);
        if (thread_.joinable()) thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void serve() {
        for (;;) {
            const int client = ::accept(socket_, nullptr, nullptr);
            if (client < 0) return;
            char request[4096];
            (void)::read(client, request, sizeof request);
            (void)::write(client, reply_->data(), reply_->size());
            ::close(client);
        }
    }
    std::optional<std::string> reply_;
    int socket_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::string httpReply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class RemoteConfigurationTest : public testing::PrivateHomeTest {
protected:
    void SetUp() override {
        PrivateHomeTest::SetUp();
        testing::ensureQtApplication();
    }
};

TEST_F(RemoteConfigurationTest, TheDocumentIsDecodedWithItsTypesCheckedAndTheBuiltInOneStandsInForAMissingFile) {
    const fs::path data = fs::path(home) / "remote", builtIn = fs::path(home) / "builtin";
    writeDocument(builtIn, R"({"version": "1", "ratingMultiple": 10})");
    FileDocumentSource source(data.string(), builtIn.string());

    struct Case {
        std::optional<std::string> file;  // none: no file in the data folder
        bool decodes;
        std::optional<std::string> version;
        std::optional<std::int64_t> ratingMultiple;
        std::optional<bool> hideTestLabels;
    };
    const Case cases[] = {
        {std::nullopt, true, "1", 10, std::nullopt},
        {R"({"version": "2"})", true, "2", std::nullopt, std::nullopt},
        {R"({"version": "3", "hideTestLabels": true, "leaveReviewMultiple": 4, "other": [1]})", true, "3",
         std::nullopt, true},
        {R"({"version": "4", "ratingMultiple": "ten"})", false, std::nullopt, std::nullopt, std::nullopt},
        {R"({"hideTestLabels": 1})", false, std::nullopt, std::nullopt, std::nullopt},
        // A damaged file is no document: the built-in one does not stand in for it.
        {R"({"version": )", false, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.value_or("(no file)"));
        fs::remove_all(data);
        if (c.file) writeDocument(data, *c.file);
        const auto configuration = ConfigurationManager::readRemoteConfiguration(source);
        ASSERT_EQ(configuration.has_value(), c.decodes);
        if (!configuration) continue;
        EXPECT_EQ(configuration->version, c.version);
        EXPECT_EQ(configuration->ratingMultiple, c.ratingMultiple);
        EXPECT_EQ(configuration->hideTestLabels, c.hideTestLabels);
    }
    // Names that would reach outside the folder are no documents.
    EXPECT_FALSE(source.readDocument("..", "v-34-VWvct", 1s));
    EXPECT_FALSE(source.readDocument("AppConfig", "../AppConfig/v-34-VWvct", 1s));
}

TEST_F(RemoteConfigurationTest, AServerIsAskedWithATimeOutAndOnlyItsSuccessfulAnswerCounts) {
    LoopbackServer answering(httpReply(200, R"({"version": "server"})"));
    auto read = HttpDocumentSource(answering.url()).readDocument("AppConfig", "v-34-VWvct", 5s);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at("version").asString() ? *read->at("version").asString() : "", "server");

    LoopbackServer failing(httpReply(500, R"({"version": "error page"})"));
    EXPECT_FALSE(HttpDocumentSource(failing.url()).readDocument("AppConfig", "v-34-VWvct", 5s));

    // A server that takes the connection and never answers costs the time-out, no more.
    LoopbackServer silent(std::nullopt);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpDocumentSource(silent.url()).readDocument("AppConfig", "v-34-VWvct", 300ms));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

    // The app's source falls back to the files when its server gives nothing.
    platform::UserDefaults::standard().setObject("remote-configuration-url", platform::Value(silent.url()));
    writeDocument(fs::path(home) / "data" / "remote", R"({"version": "local"})");
    const auto configuration = ConfigurationManager::readRemoteConfiguration(*RemoteDocumentSource::appSource(), 300ms);
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->version, "local");
}

TEST_F(RemoteConfigurationTest, TheStartUpEndsAndKeepsAConfigurationOncePresent) {
    ServiceBridge::setupAppDelegate();
    ConfigurationManager::shared().setConfiguration(std::nullopt);
    auto started = [] {
        auto done = std::make_shared<std::promise<void>>();
        auto future = done->get_future();
        ServiceBridge::startAnalyticsWithCompletionHandler([done] { done->set_value(); });
        return future.wait_for(30s) == std::future_status::ready;
    };
    ASSERT_TRUE(started());
    // The built-in document, as no file or server gives one here.
    ASSERT_TRUE(ConfigurationManager::shared().configuration());
    EXPECT_EQ(ConfigurationManager::shared().configuration()->version, "1");

    // A second start-up leaves the configuration it found.
    writeDocument(fs::path(home) / "data" / "remote", R"({"version": "changed"})");
    ASSERT_TRUE(started());
    EXPECT_EQ(ConfigurationManager::shared().configuration()->version, "1");
    // The app's end waits for the start-up threads, which have ended here.
    ServiceBridge::finishBeforeExit();
    ConfigurationManager::shared().setConfiguration(std::nullopt);
}

}  // namespace
}  // namespace lumigra
