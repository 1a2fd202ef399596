#include "cloud/server/GalleryService.h"

#include "cloud/core/CloudJson.h"
#include "cloud/core/RecordSchema.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <iostream>

namespace lumigra::gallery {

using namespace cloud;
using nlohmann::json;

namespace {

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

}  // namespace

GalleryService::GalleryService(GalleryStore& store, ServiceLimits limits)
    : store_(store), limits_(limits), server_(std::make_unique<httplib::Server>()) {
    int threads = limits_.threads;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(std::size_t(threads)); };
    server_->set_payload_max_length(kMaximumAssetSize + 1024);
    server_->set_tcp_nodelay(true);
    server_->set_read_timeout(limits_.readTimeoutSeconds, 0);
    server_->set_write_timeout(limits_.writeTimeoutSeconds, 0);
    server_->set_keep_alive_timeout(limits_.keepAliveSeconds);
    server_->set_keep_alive_max_count(1000);
    installRoutes();
}

GalleryService::~GalleryService() = default;

int GalleryService::bind(const std::string& host, int port) {
    if (port == 0) return server_->bind_to_any_port(host);
    return server_->bind_to_port(host, port) ? port : -1;
}

void GalleryService::serve() { server_->listen_after_bind(); }
void GalleryService::stop() { server_->stop(); }

void GalleryService::installRoutes() {
    // Runs a JSON handler for an authenticated caller: bounded body, parsed JSON, the
    // caller's record name from the token. Request bodies are never logged.
    auto authenticated = [this](auto handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            auto user = store_.userForToken(bearerToken(req));
            if (!user) return refuse(res, user.error());
            if (user.value().empty()) return refuse(res, CloudErrorCode::NotAuthenticated, "A valid account token is needed");
            handler(req, res, user.value());
        };
    };
    auto withJson = [this](auto handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res, const std::string& user) {
            if (req.body.size() > limits_.jsonBody) return refuse(res, CloudErrorCode::LimitExceeded, "The request is too large");
            json request = json::parse(req.body, nullptr, false);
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

    server_->Post("/v1/users", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.body.size() > limits_.jsonBody) return refuse(res, CloudErrorCode::LimitExceeded, "The request is too large");
        json request = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
        if (request.is_discarded() || !request.is_object()) return refuse(res, CloudErrorCode::InvalidArguments, "The body is not a JSON object");
        std::string name;
        if (request.contains("name")) {
            if (!request["name"].is_string()) return refuse(res, CloudErrorCode::InvalidArguments, "name is not a string");
            name = request["name"].get<std::string>();
        }
        auto account = store_.signUp(name);
        if (!account) return refuse(res, account.error());
        answer(res, 201, {{"token", account->token}, {"recordName", account->recordName}});
    });

    server_->Get("/v1/users/me", authenticated([](const httplib::Request&, httplib::Response& res, const std::string& user) {
        answer(res, 200, {{"recordName", user}});
    }));

    server_->Post("/v1/records/fetch", authenticated(withJson([this](const json& request, httplib::Response& res, const std::string& user) {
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
    })));

    server_->Post("/v1/records/query", authenticated(withJson([this](const json& request, httplib::Response& res, const std::string& user) {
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
    })));

    server_->Post("/v1/records/save", authenticated(withJson([this](const json& request, httplib::Response& res, const std::string& user) {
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
    })));

    server_->Delete(R"(/v1/votes/([A-Za-z0-9._-]{1,64}))",
                    authenticated([this](const httplib::Request& req, httplib::Response& res, const std::string& user) {
                        auto removed = store_.removeVote(req.matches[1], user);
                        if (!removed) return refuse(res, removed.error());
                        res.status = 204;
                    }));

    server_->Post(R"(/v1/images/([A-Za-z0-9._-]{1,64})/unpost)",
                  authenticated([this](const httplib::Request& req, httplib::Response& res, const std::string& user) {
                      auto done = store_.unpostImage(req.matches[1], user);
                      if (!done) return refuse(res, done.error());
                      res.status = 204;
                  }));

    server_->Post("/v1/assets", authenticated([this](const httplib::Request& req, httplib::Response& res, const std::string&) {
        if (req.body.size() > kMaximumAssetSize) return refuse(res, CloudErrorCode::LimitExceeded, "The file is too large");
        auto hash = store_.putAsset(req.body);
        if (!hash) return refuse(res, hash.error());
        answer(res, 201, {{"hash", hash.value()}});
    }));

    // Assets are named by their content, so they are public and never change.
    server_->Get(R"(/v1/assets/([0-9a-f]{64}))", [this](const httplib::Request& req, httplib::Response& res) {
        auto bytes = store_.asset(req.matches[1]);
        if (!bytes) return refuse(res, bytes.error());
        res.set_header("Cache-Control", "public, max-age=31536000, immutable");
        res.set_content(bytes.value(), "application/octet-stream");
    });

    server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) answer(res, res.status, json{{"error", "The request was refused"}});
    });
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        answer(res, 500, json{{"error", "The service failed"}});
    });
}

}  // namespace lumigra::gallery
