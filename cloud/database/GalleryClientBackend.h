#pragma once

// The public database on a shared `lumigra-gallery` service, over HTTP. The account
// token is issued by the service at sign-up (on first use) and kept in the keychain;
// downloaded assets are checked against their hash and kept in a cache folder. Every
// call ends by its deadline (sign-up and asset downloads included), and no answer larger
// than the cap is taken in: a service that stalls, trickles or floods fails the call.
// A service that refuses for too many requests is left alone for as long as its
// Retry-After asks: every call until then is refused here, with the seconds left.

#include "app/services/Keychain.h"
#include "cloud/database/PublicDatabaseBackend.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace lumigra::cloud {

// How long a call may take and how much of an answer is taken in.
struct GalleryClientLimits {
    // The longest one call may take, from its first byte sent to its last answer read.
    std::chrono::milliseconds callTime = std::chrono::seconds(30);
    // The longest to wait for a connection (within the call's time).
    std::chrono::milliseconds connectTime = std::chrono::seconds(5);
    // The largest answer taken in: an asset at its limit, with room for a page of records.
    std::size_t answerSize = kMaximumAssetSize + 2 * 1024 * 1024;
};

class GalleryClientBackend : public PublicDatabaseBackend {
public:
    using Clock = std::chrono::steady_clock;

    using Limits = GalleryClientLimits;

    // `baseURL` as "http://host:port"; `assetFolder` holds downloaded assets.
    GalleryClientBackend(std::string baseURL, std::shared_ptr<Keychain> keychain, std::string assetFolder,
                         Limits limits = {});
    ~GalleryClientBackend() override;

    CloudResult<std::vector<FetchResult>> fetch(const std::vector<RecordID>& ids, const KeyList& keys) override;
    CloudResult<QueryPage> query(const CloudQuery& query, const std::optional<QueryCursor>& after, const KeyList& keys,
                                 int limit) override;
    CloudResult<CloudRecord> save(const CloudRecord& record) override;
    CloudResult<Done> removeVote(const std::string& imageName) override;
    CloudResult<Done> unpostImage(const std::string& imageName) override;
    CloudResult<std::string> currentUserRecordName() override;
    CloudResult<AssetRef> uploadAsset(std::string_view bytes) override;

    // The keychain entry of the service's token ("<url>" under the service "lumigra-gallery").
    std::string keychainService() const;

    // Why a request has no answer.
    enum class Failure { None, NoAnswer, TimedOut, TooLarge };
    struct Response {
        int status = 0;  // 0: no answer
        std::string body;
        Failure failure = Failure::None;
        std::string retryAfter;  // the answer's Retry-After header, if any
    };
    // One request with the account's token (signing up first when there is none), as one
    // call with its own deadline.
    Response send(const std::string& method, const std::string& path, const std::string& body,
                  const std::string& contentType = "application/json");

private:
    Clock::time_point newDeadline() const { return Clock::now() + limits_.callTime; }
    Response send(const std::string& method, const std::string& path, const std::string& body,
                  const std::string& contentType, Clock::time_point deadline);
    CloudResult<std::string> token(Clock::time_point deadline);
    CloudResult<std::string> signUp(Clock::time_point deadline);
    Response sendWithToken(const std::string& method, const std::string& path, const std::string& body,
                           const std::string& contentType, const std::string& token, Clock::time_point deadline);
    Response exchange(httplib::Client& client, const std::string& method, const std::string& path,
                      const std::string& body, const std::string& contentType, const std::string& token,
                      Clock::time_point deadline, bool& answered);
    CloudRecord withLocalAssets(CloudRecord record, Clock::time_point deadline);
    CloudError errorFor(const Response& response) const;
    // A refusal for too many requests starts a quiet time; while it lasts, the refusal
    // stands in for every request's answer, with the seconds left.
    void noteRefusal(const Response& response);
    std::optional<Response> standingRefusal();

    // Open connections kept for the next requests (one request per connection at a time),
    // each dropped once it has been idle for longer than the service keeps it open.
    struct IdleConnection {
        std::unique_ptr<httplib::Client> client;
        std::chrono::steady_clock::time_point since;
    };
    std::unique_ptr<httplib::Client> takeConnection(bool& reused);
    void keepConnection(std::unique_ptr<httplib::Client> connection);

    std::string baseURL_;
    Limits limits_;
    std::mutex connectionsMutex_;
    std::vector<IdleConnection> connections_;
    std::shared_ptr<Keychain> keychain_;
    std::string assetFolder_;
    std::mutex identityMutex_;
    std::mutex refusalMutex_;
    Clock::time_point quietUntil_{};
    std::string refusalBody_;
};

}  // namespace lumigra::cloud
