#include "cloud/server/GalleryService.h"

#include "cloud/core/CloudJson.h"
#include "cloud/server/AddressConnections.h"
#include "cloud/server/ConnectionThreads.h"
#include "cloud/server/RateLimiter.h"
#include "cloud/core/RecordSchema.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>
#include <sys/socket.h>
#include <limits>
#include <optional>

namespace lumigra::gallery {

using namespace cloud;
using nlohmann::json;

namespace {

constexpr std::size_t kAssetPiece = 64 * 1024;
constexpr int kListenBacklog = 1024;
constexpr std::uint64_t kDrainedBodyLimit = 32 * 1024 * 1024;

void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void refuse(httplib::Response& res, const CloudError& error) {
    answer(res, httpStatus(error.code), json{{"error", error.message}});
}

void refuse(httplib::Response& res, CloudErrorCode code, const std::string& message) { refuse(res, {code, message}); }

std::string bearerToken(const httplib::Request& req) {
    std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    return header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : std::string{};
}

KeyList keysFrom(const json& request) {
    if (!request.contains("keys") || request["keys"].is_null()) return std::nullopt;
    const json& keys = request["keys"];
    if (!keys.is_array() || keys.size() > 64) throw CloudJsonError("keys is not a list");
    std::vector<std::string> list;
    for (const auto& k : keys) {
        if (!k.is_string()) throw CloudJsonError("a key is not a string");
        list.push_back(k.get<std::string>());
    }
    return list;
}


// Too many requests: when the next one would be taken, in whole seconds (at least one).
// The connection is closed, as the request's body, if any, is left unread.
void refuseTooMany(httplib::Response& res, const std::string& message, double waitSeconds) {
    answer(res, 429, json{{"error", message}});
    res.set_header("Retry-After", std::to_string(std::max(1, int(std::ceil(waitSeconds)))));
    res.set_header("Connection", "close");
}

// Refuses a request whose body will not be read: the connection is closed after the
// answer, since the unread bytes would otherwise be taken for the next request.
void refuseAndClose(httplib::Response& res, CloudErrorCode code, const std::string& message) {
    refuse(res, code, message);
    res.set_header("Connection", "close");
}

std::optional<std::uint64_t> declaredLength(const httplib::Request& req) {
    if (!req.has_header("Content-Length")) return std::nullopt;
    const std::string text = req.get_header_value("Content-Length");
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19)
        return std::numeric_limits<std::uint64_t>::max();
    return std::stoull(text);
}

// Reads a request's body as it arrives, stopping as soon as it passes `limit`, whether
// its length was declared or it comes in chunks: nothing larger is ever held.
enum class BodyRead { Complete, TooLarge, Broken };

BodyRead readBody(const httplib::Request& req, const httplib::ContentReader& reader, std::size_t limit, std::string& body) {
    if (auto length = declaredLength(req); length && *length > limit) {
        // A client that declared its size usually sends it all before it reads the answer:
        // a body of moderate size is read and dropped so the client hears the refusal; a
        // larger one is not waited for (its connection is closed).
        if (*length <= kDrainedBodyLimit) reader([](const char*, std::size_t) { return true; });
        return BodyRead::TooLarge;
    }
    bool tooLarge = false;
    bool complete = reader([&](const char* data, std::size_t size) {
        if (body.size() + size > limit) {
            tooLarge = true;
            return false;
        }
        body.append(data, size);
        return true;
    });
    if (tooLarge) return BodyRead::TooLarge;
    return complete ? BodyRead::Complete : BodyRead::Broken;
}

}  // namespace

GalleryService::GalleryService(GalleryStore& store, ServiceLimits limits)
    : store_(store), limits_(limits), connections_(std::make_shared<AddressConnections>(limits.connectionsPerAddress)),
      addressRate_(std::make_unique<RateLimiter>(limits.requestsPerSecondPerAddress, limits.rateBurstSeconds)),
      accountRate_(std::make_unique<RateLimiter>(limits.requestsPerSecondPerAccount, limits.rateBurstSeconds)),
      server_(std::make_unique<httplib::Server>()) {
    std::size_t threads = std::size_t(std::max(limits_.threads, 1));
    auto connections = connections_;
    server_->new_task_queue = [threads, connections] {
        return new ConnectionThreads(threads, [connections] { connections->connectionEnded(); });
    };
    server_->set_payload_max_length(kMaximumAssetSize + 1024);
    server_->set_tcp_nodelay(true);
    server_->set_read_timeout(limits_.readTimeoutSeconds, 0);
    server_->set_write_timeout(limits_.writeTimeoutSeconds, 0);
    server_->set_keep_alive_timeout(limits_.keepAliveSeconds);
    server_->set_keep_alive_max_count(std::size_t(std::max(limits_.keepAliveRequests, 1)));
    installRoutes();
}

GalleryService::~GalleryService() = default;

int GalleryService::bind(const std::string& host, int port) {
    int listening = -1;
    server_->set_socket_options([&listening](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        listening = socket;
    });
    int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    // The library listens with a backlog of a few connections: a burst of clients would
    // wait for their connection attempts to be sent again, a second or more each.
    if (bound >= 0 && listening >= 0) ::listen(listening, kListenBacklog);
    return bound;
}

void GalleryService::serve() { server_->listen_after_bind(); }
void GalleryService::stop() { server_->stop(); }

void GalleryService::installRoutes() {
    // Every route that takes a body reads it itself, bounded as it arrives, before anything
    // is decided on it (the account included). Request bodies are never logged.
    using BodyHandler = std::function<void(const httplib::Request&, httplib::Response&, const std::string& body)>;
    auto withBody = [](std::size_t limit, BodyHandler handler) {
        return [limit, handler](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
            std::string body;
            switch (readBody(req, reader, limit, body)) {
            case BodyRead::TooLarge: return refuseAndClose(res, CloudErrorCode::LimitExceeded, "The request is too large");
            case BodyRead::Broken: return refuseAndClose(res, CloudErrorCode::InvalidArguments, "The body could not be read");
            case BodyRead::Complete: break;
            }
            handler(req, res, body);
        };
    };
    // The caller's record name from the bearer token, or a refusal.
    // Each account's requests are counted, however many addresses it comes from.
    auto caller = [this](const httplib::Request& req, httplib::Response& res) -> std::optional<std::string> {
        auto user = store_.userForToken(bearerToken(req));
        if (!user) {
            refuse(res, user.error());
            return std::nullopt;
        }
        if (user.value().empty()) {
            refuse(res, CloudErrorCode::NotAuthenticated, "A valid account token is needed");
            return std::nullopt;
        }
        if (auto wait = accountRate_->take(user.value())) {
            refuseTooMany(res, "Too many requests from this account", *wait);
            return std::nullopt;
        }
        return user.value();
    };
    using UserHandler = std::function<void(const httplib::Request&, httplib::Response&, const std::string& body, const std::string& user)>;
    auto authenticated = [caller](UserHandler handler) {
        return [caller, handler](const httplib::Request& req, httplib::Response& res, const std::string& body) {
            if (auto user = caller(req, res)) handler(req, res, body, *user);
        };
    };
    using JsonHandler = std::function<void(const json& request, httplib::Response&, const std::string& user)>;
    auto withJson = [](JsonHandler handler) {
        return [handler](const httplib::Request&, httplib::Response& res, const std::string& body, const std::string& user) {
            json request = json::parse(body, nullptr, false);
            if (request.is_discarded() || !request.is_object()) return refuse(res, CloudErrorCode::InvalidArguments, "The body is not a JSON object");
            try {
                handler(request, res, user);
            } catch (const CloudJsonError& e) {
                refuse(res, CloudErrorCode::InvalidArguments, e.what());
            } catch (const json::exception&) {
                refuse(res, CloudErrorCode::InvalidArguments, "The request is malformed");
            }
        };
    };
    const std::size_t jsonLimit = limits_.jsonBody;

    server_->Post("/v1/users", withBody(jsonLimit, [this](const httplib::Request&, httplib::Response& res, const std::string& body) {
        json request = body.empty() ? json::object() : json::parse(body, nullptr, false);
        if (request.is_discarded() || !request.is_object()) return refuse(res, CloudErrorCode::InvalidArguments, "The body is not a JSON object");
        std::string name;
        if (request.contains("name")) {
            if (!request["name"].is_string()) return refuse(res, CloudErrorCode::InvalidArguments, "name is not a string");
            name = request["name"].get<std::string>();
        }
        auto account = store_.signUp(name);
        if (!account) return refuse(res, account.error());
        answer(res, 201, {{"token", account->token}, {"recordName", account->recordName}});
    }));

    server_->Get("/v1/users/me", [caller](const httplib::Request& req, httplib::Response& res) {
        if (auto user = caller(req, res)) answer(res, 200, {{"recordName", *user}});
    });

    server_->Post("/v1/records/fetch", withBody(jsonLimit, authenticated(withJson([this](const json& request, httplib::Response& res, const std::string& user) {
        const json& ids = request.at("ids");
        if (!ids.is_array()) return refuse(res, CloudErrorCode::InvalidArguments, "ids is not a list");
        if (ids.size() > limits_.fetchIds) return refuse(res, CloudErrorCode::LimitExceeded, "Too many records asked at once");
        std::vector<RecordID> list;
        for (const auto& id : ids) list.push_back({id.at("type").get<std::string>(), id.at("name").get<std::string>()});
        auto results = store_.fetch(list, keysFrom(request), user);
        if (!results) return refuse(res, results.error());
        json out = json::array();
        for (const auto& r : results.value())
            out.push_back(r.record ? json{{"record", recordToJson(*r.record)}} : json{{"status", httpStatus(r.error->code)}});
        answer(res, 200, {{"results", out}});
    }))));

    server_->Post("/v1/records/query", withBody(jsonLimit, authenticated(withJson([this](const json& request, httplib::Response& res, const std::string& user) {
        std::optional<QueryCursor> cursor;
        CloudQuery query;
        if (request.contains("cursor") && !request["cursor"].is_null()) {
            if (!request["cursor"].is_string()) return refuse(res, CloudErrorCode::InvalidArguments, "cursor is not text");
            cursor = cursorFromText(request["cursor"].get<std::string>());
        } else {
            query = queryFromJson(request.at("query"));
        }
        int limit = 0;
        if (request.contains("limit")) {
            if (!request["limit"].is_number_integer()) return refuse(res, CloudErrorCode::InvalidArguments, "limit is not a number");
            limit = request["limit"].get<int>();
        }
        auto page = store_.query(query, cursor, keysFrom(request), limit, user);
        if (!page) return refuse(res, page.error());
        json records = json::array();
        for (const auto& r : page->records) records.push_back(recordToJson(r));
        answer(res, 200, {{"records", records}, {"cursor", page->next ? json(cursorToText(*page->next)) : json(nullptr)}});
    }))));

    server_->Post("/v1/records/save", withBody(jsonLimit, authenticated(withJson([this](const json& request, httplib::Response& res, const std::string& user) {
        CloudRecord record = recordFromJson(request.at("record"));
        if (auto problem = validateRecord(record); !problem.empty()) return refuse(res, CloudErrorCode::InvalidArguments, problem);
        CloudResult<SavedRecord> saved = CloudError{CloudErrorCode::PermissionDenied, "Only votes and reports can be saved"};
        // The voter and the reporter are the caller: a record that names someone else is refused.
        if (record.recordType == record_types::Votes) {
            if (auto voter = record.reference("user"); voter && voter->recordName != user)
                return refuse(res, CloudErrorCode::PermissionDenied, "A vote can only be the caller's own");
            saved = store_.saveVote(record, user);
        } else if (record.recordType == record_types::Report) {
            if (auto reporter = record.reference("Reporter"); reporter && reporter->recordName != user)
                return refuse(res, CloudErrorCode::PermissionDenied, "A report can only be the caller's own");
            saved = store_.saveReport(record, user);
        }
        if (!saved) return refuse(res, saved.error());
        answer(res, saved->created ? 201 : 409, {{"record", recordToJson(saved->record)}});
    }))));

    server_->Delete(R"(/v1/votes/([A-Za-z0-9._-]{1,64}))",
                    withBody(jsonLimit, authenticated([this](const httplib::Request& req, httplib::Response& res, const std::string&, const std::string& user) {
                        auto removed = store_.removeVote(req.matches[1], user);
                        if (!removed) return refuse(res, removed.error());
                        res.status = 204;
                    })));

    server_->Post(R"(/v1/images/([A-Za-z0-9._-]{1,64})/unpost)",
                  withBody(jsonLimit, authenticated([this](const httplib::Request& req, httplib::Response& res, const std::string&, const std::string& user) {
                      auto done = store_.unpostImage(req.matches[1], user);
                      if (!done) return refuse(res, done.error());
                      res.status = 204;
                  })));

    server_->Post("/v1/assets", withBody(kMaximumAssetSize, authenticated([this](const httplib::Request&, httplib::Response& res, const std::string& body, const std::string& user) {
        auto hash = store_.putUserAsset(body, user, limits_.uploadBytesPerDay);
        if (!hash) return refuse(res, hash.error());
        answer(res, 201, {{"hash", hash.value()}});
    })));

    // Assets are named by their content, so they are public and never change. They are
    // streamed a piece at a time, so a download costs the service one piece of memory
    // however large the file and however many download it at once.
    server_->Get(R"(/v1/assets/([0-9a-f]{64}))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string hash = req.matches[1];
        auto size = store_.assetSize(hash);
        if (!size) return refuse(res, size.error());
        res.set_header("Cache-Control", "public, max-age=31536000, immutable");
        res.set_content_provider(std::size_t(size.value()), "application/octet-stream",
                                 [this, hash](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     auto piece = store_.assetPiece(hash, std::int64_t(offset),
                                                                    std::int64_t(std::min(length, kAssetPiece)));
                                     // A failed or short piece ends the download: the client sees it cut short.
                                     if (!piece || piece->empty()) return false;
                                     return sink.write(piece->data(), piece->size());
                                 });
    });

    // Any other request with a body is answered without reading it (the library would
    // otherwise read a chunked body whole before finding no route).
    auto nowhere = [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader&) {
        refuseAndClose(res, CloudErrorCode::NotFound, "No such resource");
    };
    server_->Post(".*", nowhere);
    server_->Put(".*", nowhere);
    server_->Patch(".*", nowhere);
    server_->Delete(".*", nowhere);

    // Before anything is read of a request's body: its connection is admitted or closed,
    // its address's rate is counted, and methods the service has no use for are refused unread.
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (!connections_->admit(req.remote_addr)) {
            // A connection of the address's others is soon free: a second is the wait.
            refuseTooMany(res, "Too many connections from this address", 1);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (auto wait = addressRate_->take(req.remote_addr)) {
            refuseTooMany(res, "Too many requests from this address", *wait);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method != "GET" && req.method != "HEAD" && req.method != "POST" && req.method != "DELETE") {
            refuseAndClose(res, CloudErrorCode::NotFound, "No such resource");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) answer(res, res.status, json{{"error", "The request was refused"}});
    });
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        answer(res, 500, json{{"error", "The service failed"}});
    });
}

}  // namespace lumigra::gallery
