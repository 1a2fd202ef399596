/*
 * Turns database calls into HTTP requests and their answers into records, with one deadline for
 * all the requests of a call. A request goes through send, which looks for a standing refusal,
 * gets the token from the keychain or by signing up, and hands over to sendWithToken, which takes
 * a connection and runs exchange on it. Records in an answer then pass through withLocalAssets,
 * which gives their assets local files. identityMutex_ is held during the sign-up request, and the
 * connection and refusal mutexes are taken inside it, so neither of those may be held while asking
 * for a token.
 */
#include "cloud/database/GalleryClientBackend.h"

#include "cloud/core/CloudJson.h"
#include "cloud/core/GalleryAnswers.h"
#include "cloud/core/RecordSchema.h"
#include "cloud/core/RetryAfter.h"
#include "cloud/core/Sha256.h"
#include "cloud/database/RequestWatchdog.h"
#include "platform/foundation/BrokenPipe.h"
#include "platform/foundation/Log.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace lumigra::cloud {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Part of the key a token is stored under: with another prefix the accounts already kept are not
// found, and the next request signs up anew.
constexpr const char* kKeychainPrefix = "lumigra-gallery ";

CloudError malformedAnswer() { return {CloudErrorCode::Internal, "The gallery answered something unreadable"}; }

// How long the service asked to be left alone after refusing for too many requests: its
// Retry-After, or a second when it says nothing readable.
std::optional<int> askedWait(const GalleryClientBackend::Response& response) {
    // Other statuses have no wait, so errorFor can pass the result on whatever the answer was.
    if (response.status != 429) return std::nullopt;
    return parseRetryAfter(response.retryAfter).value_or(1);
}

}  // namespace

GalleryClientBackend::GalleryClientBackend(std::string baseURL, std::shared_ptr<Keychain> keychain, std::string assetFolder,
                                           Limits limits)
    : baseURL_(std::move(baseURL)), limits_(limits), keychain_(std::move(keychain)), assetFolder_(std::move(assetFolder)) {
    while (!baseURL_.empty() && baseURL_.back() == '/') baseURL_.pop_back();
    // A service that drops the connection while a request goes out must fail that request,
    // not end the program that sent it.
    platform::ignoreBrokenPipeSignal();
}

std::string GalleryClientBackend::keychainService() const { return kKeychainPrefix + baseURL_; }

// Defined here because the header only declares httplib::Client, and the unique_ptrs in
// connections_ need the complete type to delete it.
GalleryClientBackend::~GalleryClientBackend() = default;

namespace {
// Shorter than the service's keep-alive time, so a kept connection is not one it closed.
constexpr auto kIdleConnectionLife = std::chrono::seconds(2);
}  // namespace

// Takes the connection returned last. They are stored in order of return, so when that one is too
// old the rest are too, and the loop closes them all. One idle for 1.9 s is used again, one idle
// for 2 s is not.
std::unique_ptr<httplib::Client> GalleryClientBackend::takeConnection(bool& reused) {
    {
        std::lock_guard lock(connectionsMutex_);
        auto now = std::chrono::steady_clock::now();
        while (!connections_.empty()) {
            IdleConnection idle = std::move(connections_.back());
            connections_.pop_back();
            if (now - idle.since < kIdleConnectionLife) {
                // Tells sendWithToken that a missing answer may only mean the service had closed
                // this connection.
                reused = true;
                return std::move(idle.client);
            }
        }
    }
    reused = false;
    auto connection = std::make_unique<httplib::Client>(baseURL_);
    connection->set_keep_alive(true);
    connection->set_tcp_nodelay(true);  // small requests go out at once, not after the last answer's ack
    return connection;
}

void GalleryClientBackend::keepConnection(std::unique_ptr<httplib::Client> connection) {
    std::lock_guard lock(connectionsMutex_);
    // With eight already idle, the connection is closed when the parameter is destroyed.
    if (connections_.size() < 8) connections_.push_back({std::move(connection), std::chrono::steady_clock::now()});
}

// Sends one request on the given connection, without repeating it. `answered` becomes true only
// for a complete answer within the size and the time, whatever its status, and only then may the
// connection be kept. Otherwise the status is 0 and the failure says why.
GalleryClientBackend::Response GalleryClientBackend::exchange(httplib::Client& client, const std::string& method,
                                                              const std::string& path, const std::string& body,
                                                              const std::string& contentType, const std::string& token,
                                                              Clock::time_point deadline, bool& answered) {
    answered = false;
    const auto remaining = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    // The deadline may have been used up by earlier requests of the same call, such as a sign-up
    // or other downloads.
    if (remaining.count() <= 0) return {0, {}, Failure::TimedOut, {}};
    // A silent service is noticed by the socket's own time-outs; one that keeps sending a
    // little at a time only by the watchdog, which closes the socket at the deadline.
    client.set_connection_timeout(std::min<std::chrono::microseconds>(limits_.connectTime, remaining));
    // The socket waits in whole milliseconds, rounded down: given the time left to the
    // microsecond it gives up just before the deadline, and a silent service would read as
    // one that hung up. It waits a millisecond more; the watchdog ends the call at the deadline.
    const auto socketWait = std::chrono::ceil<std::chrono::milliseconds>(remaining) + std::chrono::milliseconds(1);
    // With 1500.2 ms left, the socket waits 1501 + 1 = 1502 ms.
    client.set_read_timeout(socketWait);
    client.set_write_timeout(socketWait);

    httplib::Request request;
    request.method = method;
    request.path = path;
    // The token is empty for the sign-up request, which goes out without the header.
    if (!token.empty()) request.headers.emplace("Authorization", "Bearer " + token);
    // Only a POST carries a body; the body and content type passed with GET and DELETE are
    // dropped.
    if (method == "POST") {
        request.headers.emplace("Content-Type", contentType);
        request.body = body;
    }
    // The receiver below collects the body here, so httplib leaves response.body empty.
    std::string answer;
    bool tooLarge = false;
    const std::size_t cap = limits_.answerSize;
    request.response_handler = [&](const httplib::Response& response) {
        // A declared length over the cap is refused before any of it is read.
        if (response.has_header("Content-Length")) {
            const std::string declared = response.get_header_value("Content-Length");
            // Nineteen digits fit in 64 bits, so stoull cannot overflow. The leading zero keeps it
            // from throwing on an empty or non-numeric length: that reads as 0, and the receiver's
            // count decides.
            if (declared.size() > 19 || std::stoull("0" + declared) > cap) {
                tooLarge = true;
                return false;
            }
        }
        return true;
    };
    request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
        // Counts the bytes that arrive, as an answer need not declare its length. The piece that
        // would pass the cap is not appended.
        if (answer.size() + length > cap) {
            tooLarge = true;
            return false;
        }
        answer.append(data, length);
        return Clock::now() < deadline;
    };

    // Atomic because the watchdog's callback sets it while this thread is blocked in send.
    std::atomic<bool> stopped = false;
    const auto ticket = RequestWatchdog::shared().arm(deadline, [&] {
        stopped = true;
        client.stop();
    });
    httplib::Response response;
    httplib::Error error = httplib::Error::Success;
    const bool ok = client.send(request, response, error);
    // The callback refers to this call's locals and to the client, so it is disarmed before the
    // function returns.
    RequestWatchdog::shared().disarm(ticket);

    // These reasons come before `ok`: stopping for size or time makes send fail as well, and would
    // otherwise read as NoAnswer, which sendWithToken may repeat. An answer completed after the
    // deadline also counts as timed out.
    if (tooLarge) return {0, {}, Failure::TooLarge, {}};
    if (stopped || Clock::now() >= deadline) return {0, {}, Failure::TimedOut, {}};
    if (!ok) return {0, {}, Failure::NoAnswer, {}};
    answered = true;
    return {response.status, std::move(answer), Failure::None, response.get_header_value("Retry-After")};
}

// Does not look at the quiet time, which is left to send, but records a refusal, so a refused
// sign-up starts the quiet time as well. Both attempts share the deadline.
GalleryClientBackend::Response GalleryClientBackend::sendWithToken(const std::string& method, const std::string& path,
                                                                   const std::string& body, const std::string& contentType,
                                                                   const std::string& token, Clock::time_point deadline) {
    Response response{0, {}, Failure::NoAnswer, {}};
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool reused = false, answered = false;
        auto client = takeConnection(reused);
        response = exchange(*client, method, path, body, contentType, token, deadline, answered);
        if (answered) {
            // An error status is an answer too, so its connection is kept. One without an answer
            // is closed at the end of its pass through the loop.
            keepConnection(std::move(client));
            noteRefusal(response);
            return response;
        }
        // A kept connection the service had closed meanwhile gives no answer at all: the
        // request goes once more on a new one. (Every request here may be repeated: a vote
        // sent twice is the one stored vote.)
        if (!reused || response.failure != Failure::NoAnswer) break;
    }
    return response;
}

GalleryClientBackend::Response GalleryClientBackend::send(const std::string& method, const std::string& path,
                                                          const std::string& body, const std::string& contentType) {
    return send(method, path, body, contentType, newDeadline());
}

GalleryClientBackend::Response GalleryClientBackend::send(const std::string& method, const std::string& path,
                                                          const std::string& body, const std::string& contentType,
                                                          Clock::time_point deadline) {
    // Comes before the token, so a call that begins in the quiet time does not sign up either.
    if (auto refused = standingRefusal()) return *refused;
    auto t = token(deadline);
    if (!t) {
        // Signing up was refused for too many requests: that is the answer.
        if (auto refused = standingRefusal()) return *refused;
        const bool late = Clock::now() >= deadline;
        return {0, {}, late ? Failure::TimedOut : Failure::NoAnswer, {}};
    }
    Response response = sendWithToken(method, path, body, contentType, t.value(), deadline);
    if (response.status == 401) {  // the service forgot the account: sign up again once
        std::lock_guard lock(identityMutex_);
        // Only the entry is removed. The 401 goes back to the caller, and a later send signs up
        // when it finds no token.
        keychain_->removeObject(keychainService());
    }
    return response;
}

void GalleryClientBackend::noteRefusal(const Response& response) {
    const auto seconds = askedWait(response);
    if (!seconds) return;
    {
        std::lock_guard lock(refusalMutex_);
        const auto until = Clock::now() + std::chrono::seconds(*seconds);
        // A later refusal can lengthen the quiet time but not shorten it: with 30 s left, an
        // answer asking for 1 s changes nothing, and the stored body stays the one that belongs to
        // the longer wait.
        if (until > quietUntil_) {
            quietUntil_ = until;
            refusalBody_ = response.body;
        }
    }
    platform::logWarning("The gallery at " + baseURL_ + " refused a request (" + std::to_string(response.status) +
                         "): no request goes to it for " + std::to_string(*seconds) + " s");
}

// Builds the same kind of answer the service gave, so errorFor treats both alike. It does not pass
// through noteRefusal, so refusing a call here does not extend the quiet time.
std::optional<GalleryClientBackend::Response> GalleryClientBackend::standingRefusal() {
    std::lock_guard lock(refusalMutex_);
    const auto left = quietUntil_ - Clock::now();
    if (left <= Clock::duration::zero()) return std::nullopt;
    // Rounded up, so a caller who waits that long is not early: 2.1 s left gives 3, and 0.3 s
    // gives 1.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(left).count();
    return Response{429, refusalBody_, Failure::None, std::to_string(std::max<long long>(1, seconds))};
}

CloudError GalleryClientBackend::errorFor(const Response& response) const {
    switch (response.failure) {
    case Failure::TimedOut:
        return {CloudErrorCode::NetworkFailure, "The gallery at " + baseURL_ + " did not answer in time"};
    case Failure::TooLarge:
        return {CloudErrorCode::LimitExceeded, "The gallery at " + baseURL_ + " answered more than the app takes"};
    case Failure::NoAnswer:
    case Failure::None: break;
    }
    // Tests the status and not the failure, because a Response left at its defaults has status 0
    // with Failure::None.
    if (response.status == 0) return {CloudErrorCode::NetworkFailure, "The gallery at " + baseURL_ + " did not answer"};
    std::string message = errorMessageOfAnswer(response.body);
    if (message.empty()) message = "The gallery refused the request";
    return {errorCodeForStatus(response.status), message, askedWait(response)};
}

// Called by token with identityMutex_ held. It uses sendWithToken because send would ask for a
// token and lock that mutex a second time.
CloudResult<std::string> GalleryClientBackend::signUp(Clock::time_point deadline) {
    Response response = sendWithToken("POST", "/v1/users", "{}", "application/json", "", deadline);
    if (response.status != 201) return errorFor(response);
    auto issued = stringMemberOfAnswer(response.body, "token");
    auto recordName = stringMemberOfAnswer(response.body, "recordName");
    if (!issued || !recordName) return malformedAnswer();
    json secret{{"token", *issued}, {"recordName", *recordName}};
    // A token that cannot be kept is not handed out: the next call would find none and become
    // another user.
    if (!keychain_->setString(keychainService(), secret.dump()))
        return CloudError{CloudErrorCode::Internal, "The account could not be kept in the keychain"};
    return *issued;
}

// The lock covers both the look and the sign-up, so threads that start together without an account
// make one: the second waits and finds the first one's token. A stored secret without a readable
// token counts as none and is replaced.
CloudResult<std::string> GalleryClientBackend::token(Clock::time_point deadline) {
    std::lock_guard lock(identityMutex_);
    if (auto secret = keychain_->stringForKey(keychainService()))
        if (auto kept = stringMemberOfAnswer(*secret, "token")) return *kept;
    return signUp(deadline);
}

CloudResult<std::string> GalleryClientBackend::currentUserRecordName() {
    // One deadline for both tries and the sign-up between them.
    const auto deadline = newDeadline();
    Response response = send("GET", "/v1/users/me", "", "application/json", deadline);
    if (response.status == 401) response = send("GET", "/v1/users/me", "", "application/json", deadline);  // after signing up again
    if (response.status != 200) return errorFor(response);
    auto recordName = stringMemberOfAnswer(response.body, "recordName");
    if (!recordName) return malformedAnswer();
    return *recordName;
}

// Fills in filePath for each asset that is in the folder or can be downloaded. A failure skips
// that asset and leaves its field as it was; the record is returned in any case.
CloudRecord GalleryClientBackend::withLocalAssets(CloudRecord record, Clock::time_point deadline) {
    for (auto& [k, v] : record.fields) {
        auto* asset = std::get_if<AssetRef>(&v);
        // The hash becomes a file name and part of a request path, so anything but a SHA-256 in
        // hex is passed over.
        if (!asset || !isSha256Hex(asset->hash)) continue;
        fs::path path = fs::path(assetFolder_) / asset->hash;
        std::error_code ec;
        // A file is named by its hash, so one that exists is used without being read again.
        if (!fs::exists(path, ec)) {
            // Goes through send with the caller's deadline: the assets of a whole page share one
            // call's time, and a 429 for one makes the next ones fail here without a request.
            Response response = send("GET", "/v1/assets/" + asset->hash, "", "application/json", deadline);
            if (response.status != 200 || sha256Hex(response.body) != asset->hash) continue;
            fs::create_directories(assetFolder_, ec);
            fs::path temporary = path;
            // Written under another name first, because existence alone makes a file count as
            // complete above. An interrupted write leaves only the ".part" file.
            temporary += ".part";
            {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out.write(response.body.data(), std::streamsize(response.body.size()));
                // Flushing brings out a write error, such as a full disk, before the rename.
                if (!out.flush()) continue;
            }
            // The stream was closed at the end of the block, so a finished file is moved.
            fs::rename(temporary, path, ec);
            if (ec) continue;
        }
        asset->filePath = path.string();
    }
    return record;
}

// No list becomes null, which stays distinct from an empty list, [].
static json keysToJson(const KeyList& keys) { return keys ? json(*keys) : json(nullptr); }

CloudResult<std::vector<FetchResult>> GalleryClientBackend::fetch(const std::vector<RecordID>& ids, const KeyList& keys) {
    const auto deadline = newDeadline();
    json request{{"ids", json::array()}, {"keys", keysToJson(keys)}};
    for (const auto& id : ids) request["ids"].push_back({{"type", id.recordType}, {"name", id.recordName}});
    Response response = send("POST", "/v1/records/fetch", request.dump(), "application/json", deadline);
    if (response.status != 200) return errorFor(response);
    try {
        // The ids go along with the answer to build the results. Parsing may throw, which the
        // catch turns into an error result.
        std::vector<FetchResult> results = fetchResultsFromAnswer(response.body, ids);
        for (auto& result : results)
            if (result.record) result.record = withLocalAssets(std::move(*result.record), deadline);
        return results;
    } catch (const std::exception&) {
        return malformedAnswer();
    }
}

CloudResult<QueryPage> GalleryClientBackend::query(const CloudQuery& query, const std::optional<QueryCursor>& after,
                                                   const KeyList& keys, int limit) {
    const auto deadline = newDeadline();
    // With a cursor, the query it carries is sent and the `query` argument is ignored, so a
    // following page belongs to the query that began it.
    json request{{"query", queryToJson(after ? after->query : query)}, {"keys", keysToJson(keys)}, {"limit", limit}};
    if (after) request["cursor"] = cursorToText(*after);
    Response response = send("POST", "/v1/records/query", request.dump(), "application/json", deadline);
    if (response.status != 200) return errorFor(response);
    try {
        QueryPage page = queryPageFromAnswer(response.body);
        for (auto& record : page.records) record = withLocalAssets(std::move(record), deadline);
        return page;
    } catch (const std::exception&) {
        return malformedAnswer();
    }
}

CloudResult<CloudRecord> GalleryClientBackend::save(const CloudRecord& record) {
    const auto deadline = newDeadline();
    Response response = send("POST", "/v1/records/save", json{{"record", recordToJson(record)}}.dump(), "application/json", deadline);
    // A vote the service already holds (a retry after a lost answer) is the stored vote.
    if (response.status != 200 && response.status != 201 && response.status != 409) return errorFor(response);
    try {
        auto stored = recordOfAnswer(response.body);
        // A 409 that carries a record is a success; one without a record is a real refusal and
        // keeps the service's message.
        if (!stored) return response.status == 409 ? errorFor(response) : malformedAnswer();
        return withLocalAssets(std::move(*stored), deadline);
    } catch (const std::exception&) {
        return malformedAnswer();
    }
}

CloudResult<Done> GalleryClientBackend::removeVote(const std::string& imageName) {
    // The name goes into the request path, so it is checked first and a bad one sends nothing.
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
    // Refused before the bytes are copied into a request.
    if (bytes.size() > kMaximumAssetSize) return CloudError{CloudErrorCode::LimitExceeded, "The file is too large"};
    const auto deadline = newDeadline();
    Response response = send("POST", "/v1/assets", std::string(bytes), "application/octet-stream", deadline);
    if (response.status != 200 && response.status != 201) return errorFor(response);
    auto hash = stringMemberOfAnswer(response.body, "hash");
    if (!hash) return malformedAnswer();
    // A record with one field, so that withLocalAssets can serve a single asset.
    CloudRecord holder;
    holder.set("asset", AssetRef{*hash, {}});
    holder = withLocalAssets(std::move(holder), deadline);
    // The upload counts as done even when no local file could be made; filePath is then empty.
    return *holder.asset("asset");
}

}  // namespace lumigra::cloud
