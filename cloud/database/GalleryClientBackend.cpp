#include "cloud/database/GalleryClientBackend.h"

#include "cloud/core/CloudJson.h"
#include "cloud/core/RecordSchema.h"
#include "cloud/core/Sha256.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace lumigra::cloud {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr const char* kKeychainPrefix = "lumigra-gallery ";

CloudError malformedAnswer() { return {CloudErrorCode::Internal, "The gallery answered something unreadable"}; }

}  // namespace

GalleryClientBackend::GalleryClientBackend(std::string baseURL, std::shared_ptr<Keychain> keychain, std::string assetFolder)
    : baseURL_(std::move(baseURL)), keychain_(std::move(keychain)), assetFolder_(std::move(assetFolder)) {
    while (!baseURL_.empty() && baseURL_.back() == '/') baseURL_.pop_back();
}

std::string GalleryClientBackend::keychainService() const { return kKeychainPrefix + baseURL_; }

GalleryClientBackend::~GalleryClientBackend() = default;

namespace {
// Shorter than the service's keep-alive time, so a kept connection is not one it closed.
constexpr auto kIdleConnectionLife = std::chrono::seconds(2);
}  // namespace

std::unique_ptr<httplib::Client> GalleryClientBackend::takeConnection(bool& reused) {
    {
        std::lock_guard lock(connectionsMutex_);
        auto now = std::chrono::steady_clock::now();
        while (!connections_.empty()) {
            IdleConnection idle = std::move(connections_.back());
            connections_.pop_back();
            if (now - idle.since < kIdleConnectionLife) {
                reused = true;
                return std::move(idle.client);
            }
        }
    }
    reused = false;
    auto connection = std::make_unique<httplib::Client>(baseURL_);
    connection->set_keep_alive(true);
    connection->set_tcp_nodelay(true);  // small requests go out at once, not after the last answer's ack
    connection->set_connection_timeout(5, 0);
    connection->set_read_timeout(15, 0);
    connection->set_write_timeout(15, 0);
    return connection;
}

void GalleryClientBackend::keepConnection(std::unique_ptr<httplib::Client> connection) {
    std::lock_guard lock(connectionsMutex_);
    if (connections_.size() < 8) connections_.push_back({std::move(connection), std::chrono::steady_clock::now()});
}

GalleryClientBackend::Response GalleryClientBackend::sendWithToken(const std::string& method, const std::string& path,
                                                                   const std::string& body, const std::string& contentType,
                                                                   const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reused = false;
        auto client = takeConnection(reused);
        httplib::Result result = method == "GET"      ? client->Get(path, headers)
                                 : method == "DELETE" ? client->Delete(path, headers)
                                                      : client->Post(path, headers, body, contentType);
        if (result) {
            keepConnection(std::move(client));
            return {result->status, result->body};
        }
        // A kept connection the service had closed meanwhile gives no answer at all: the
        // request goes once more on a new one. (Every request here may be repeated: a vote
        // sent twice is the one stored vote.)
        if (!reused) break;
    }
    return {};
}

GalleryClientBackend::Response GalleryClientBackend::send(const std::string& method, const std::string& path,
                                                          const std::string& body, const std::string& contentType) {
    auto t = token();
    if (!t) return {0, {}};
    Response response = sendWithToken(method, path, body, contentType, t.value());
    if (response.status == 401) {  // the service forgot the account: sign up again once
        std::lock_guard lock(identityMutex_);
        keychain_->removeObject(keychainService());
    }
    return response;
}

CloudError GalleryClientBackend::errorFor(const Response& response) const {
    if (response.status == 0) return {CloudErrorCode::NetworkFailure, "The gallery at " + baseURL_ + " did not answer"};
    std::string message = "The gallery refused the request";
    auto j = json::parse(response.body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) message = j["error"].get<std::string>();
    return {errorCodeForStatus(response.status), message};
}

CloudResult<std::string> GalleryClientBackend::signUp() {
    Response response = sendWithToken("POST", "/v1/users", "{}", "application/json", "");
    if (response.status != 201) return errorFor(response);
    auto j = json::parse(response.body, nullptr, false);
    if (!j.is_object() || !j.contains("token") || !j["token"].is_string() || !j.contains("recordName")) return malformedAnswer();
    json secret{{"token", j["token"]}, {"recordName", j["recordName"]}};
    if (!keychain_->setString(keychainService(), secret.dump()))
        return CloudError{CloudErrorCode::Internal, "The account could not be kept in the keychain"};
    return j["token"].get<std::string>();
}

CloudResult<std::string> GalleryClientBackend::token() {
    std::lock_guard lock(identityMutex_);
    if (auto secret = keychain_->stringForKey(keychainService())) {
        auto j = json::parse(*secret, nullptr, false);
        if (j.is_object() && j.contains("token") && j["token"].is_string()) return j["token"].get<std::string>();
    }
    return signUp();
}

CloudResult<std::string> GalleryClientBackend::currentUserRecordName() {
    Response response = send("GET", "/v1/users/me", "");
    if (response.status == 401) response = send("GET", "/v1/users/me", "");  // after signing up again
    if (response.status != 200) return errorFor(response);
    auto j = json::parse(response.body, nullptr, false);
    if (!j.is_object() || !j.contains("recordName") || !j["recordName"].is_string()) return malformedAnswer();
    return j["recordName"].get<std::string>();
}

CloudRecord GalleryClientBackend::withLocalAssets(CloudRecord record) {
    for (auto& [k, v] : record.fields) {
        auto* asset = std::get_if<AssetRef>(&v);
        if (!asset || !isSha256Hex(asset->hash)) continue;
        fs::path path = fs::path(assetFolder_) / asset->hash;
        std::error_code ec;
        if (!fs::exists(path, ec)) {
            Response response = send("GET", "/v1/assets/" + asset->hash, "");
            if (response.status != 200 || sha256Hex(response.body) != asset->hash) continue;
            fs::create_directories(assetFolder_, ec);
            fs::path temporary = path;
            temporary += ".part";
            {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out.write(response.body.data(), std::streamsize(response.body.size()));
                if (!out.flush()) continue;
            }
            fs::rename(temporary, path, ec);
            if (ec) continue;
        }
        asset->filePath = path.string();
    }
    return record;
}

static json keysToJson(const KeyList& keys) { return keys ? json(*keys) : json(nullptr); }

CloudResult<std::vector<FetchResult>> GalleryClientBackend::fetch(const std::vector<RecordID>& ids, const KeyList& keys) {
    json request{{"ids", json::array()}, {"keys", keysToJson(keys)}};
    for (const auto& id : ids) request["ids"].push_back({{"type", id.recordType}, {"name", id.recordName}});
    Response response = send("POST", "/v1/records/fetch", request.dump());
    if (response.status != 200) return errorFor(response);
    try {
        json answer = json::parse(response.body);
        std::vector<FetchResult> results;
        const json& list = answer.at("results");
        if (!list.is_array() || list.size() != ids.size()) return malformedAnswer();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            FetchResult result{ids[i], {}, {}};
            if (list[i].contains("record")) result.record = withLocalAssets(recordFromJson(list[i]["record"]));
            else result.error = errorFor({list[i].value("status", 404), list[i].dump()});
            results.push_back(std::move(result));
        }
        return results;
    } catch (const std::exception&) {
        return malformedAnswer();
    }
}

CloudResult<QueryPage> GalleryClientBackend::query(const CloudQuery& query, const std::optional<QueryCursor>& after,
                                                   const KeyList& keys, int limit) {
    json request{{"query", queryToJson(after ? after->query : query)}, {"keys", keysToJson(keys)}, {"limit", limit}};
    if (after) request["cursor"] = cursorToText(*after);
    Response response = send("POST", "/v1/records/query", request.dump());
    if (response.status != 200) return errorFor(response);
    try {
        json answer = json::parse(response.body);
        QueryPage page;
        for (const auto& r : answer.at("records")) page.records.push_back(withLocalAssets(recordFromJson(r)));
        if (answer.contains("cursor") && answer["cursor"].is_string()) page.next = cursorFromText(answer["cursor"].get<std::string>());
        return page;
    } catch (const std::exception&) {
        return malformedAnswer();
    }
}

CloudResult<CloudRecord> GalleryClientBackend::save(const CloudRecord& record) {
    Response response = send("POST", "/v1/records/save", json{{"record", recordToJson(record)}}.dump());
    // A vote the service already holds (a retry after a lost answer) is the stored vote.
    if (response.status != 200 && response.status != 201 && response.status != 409) return errorFor(response);
    try {
        json answer = json::parse(response.body);
        if (response.status == 409 && !answer.contains("record")) return errorFor(response);
        return withLocalAssets(recordFromJson(answer.at("record")));
    } catch (const std::exception&) {
        return malformedAnswer();
    }
}

CloudResult<Done> GalleryClientBackend::removeVote(const std::string& imageName) {
    if (!isValidRecordName(imageName)) return CloudError{CloudErrorCode::InvalidArguments, "Not a record name"};
    Response response = send("DELETE", "/v1/votes/" + imageName, "");
    if (response.status != 200 && response.status != 204) return errorFor(response);
    return Done{};
}

CloudResult<Done> GalleryClientBackend::unpostImage(const std::string& imageName) {
    if (!isValidRecordName(imageName)) return CloudError{CloudErrorCode::InvalidArguments, "Not a record name"};
    Response response = send("POST", "/v1/images/" + imageName + "/unpost", "{}");
    if (response.status != 200 && response.status != 204) return errorFor(response);
    return Done{};
}

CloudResult<AssetRef> GalleryClientBackend::uploadAsset(std::string_view bytes) {
    if (bytes.size() > kMaximumAssetSize) return CloudError{CloudErrorCode::LimitExceeded, "The file is too large"};
    Response response = send("POST", "/v1/assets", std::string(bytes), "application/octet-stream");
    if (response.status != 200 && response.status != 201) return errorFor(response);
    auto j = json::parse(response.body, nullptr, false);
    if (!j.is_object() || !j.contains("hash") || !j["hash"].is_string()) return malformedAnswer();
    CloudRecord holder;
    holder.set("asset", AssetRef{j["hash"].get<std::string>(), {}});
    holder = withLocalAssets(std::move(holder));
    return *holder.asset("asset");
}

}  // namespace lumigra::cloud
