#pragma once

// The public database on a shared `lumigra-gallery` service, over HTTP. The account
// token is issued by the service at sign-up (on first use) and kept in the keychain;
// downloaded assets are checked against their hash and kept in a cache folder. Every
// request has a connect and a read time-out.

#include "app/services/Keychain.h"
#include "cloud/database/PublicDatabaseBackend.h"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace lumigra::cloud {

class GalleryClientBackend : public PublicDatabaseBackend {
public:
    // `baseURL` as "http://host:port"; `assetFolder` holds downloaded assets.
    GalleryClientBackend(std::string baseURL, std::shared_ptr<Keychain> keychain, std::string assetFolder);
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

    struct Response {
        int status = 0;  // 0: no answer
        std::string body;
    };
    // One request with the account's token (signing up first when there is none).
    Response send(const std::string& method, const std::string& path, const std::string& body,
                  const std::string& contentType = "application/json");

private:
    CloudResult<std::string> token();
    CloudResult<std::string> signUp();
    Response sendWithToken(const std::string& method, const std::string& path, const std::string& body,
                           const std::string& contentType, const std::string& token);
    CloudRecord withLocalAssets(CloudRecord record);
    CloudError errorFor(const Response& response) const;

    // Open connections kept for the next requests (one request per connection at a time),
    // each dropped once it has been idle for longer than the service keeps it open.
    struct IdleConnection {
        std::unique_ptr<httplib::Client> client;
        std::chrono::steady_clock::time_point since;
    };
    std::unique_ptr<httplib::Client> takeConnection(bool& reused);
    void keepConnection(std::unique_ptr<httplib::Client> connection);

    std::string baseURL_;
    std::mutex connectionsMutex_;
    std::vector<IdleConnection> connections_;
    std::shared_ptr<Keychain> keychain_;
    std::string assetFolder_;
    std::mutex identityMutex_;
};

}  // namespace lumigra::cloud
