#pragma once

// Failures of the public database, the same on both back ends. The gallery service
// answers each with its HTTP status; the app maps the status back.

#include <optional>
#include <string>
#include <utility>

namespace lumigra::cloud {

enum class CloudErrorCode {
    NetworkFailure,     // no answer: the service is unreachable or timed out
    ServiceUnavailable, // the service answered that it cannot serve now (5xx)
    NotAuthenticated,   // 401: no token, or one the service does not know
    PermissionDenied,   // 403: the request acts for someone else or writes what it may not
    NotFound,           // 404
    Conflict,           // 409: the record exists already (a second vote)
    InvalidArguments,   // 400: malformed JSON, unknown fields, wrong types
    LimitExceeded,      // 413: a body or an asset over its size limit
    Cancelled,
    Internal,
};

struct CloudError {
    CloudError() = default;
    CloudError(CloudErrorCode code, std::string message, std::optional<int> retryAfterSeconds = std::nullopt)
        : code(code), message(std::move(message)), retryAfterSeconds(retryAfterSeconds) {}

    CloudErrorCode code = CloudErrorCode::Internal;
    std::string message;
    // How long the service asked to be left alone before the next request (its
    // Retry-After on a refusal for too many requests), in whole seconds.
    std::optional<int> retryAfterSeconds;

    // Whether trying again may succeed: the request did not reach a decision.
    bool isTransient() const { return code == CloudErrorCode::NetworkFailure || code == CloudErrorCode::ServiceUnavailable; }
};

int httpStatus(CloudErrorCode code);
CloudErrorCode errorCodeForStatus(int status);

// A value or the error that stopped it.
template <class T>
class CloudResult {
public:
    CloudResult(T value) : value_(std::move(value)) {}
    CloudResult(CloudError error) : error_(std::move(error)) {}
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const CloudError& error() const { return *error_; }

private:
    std::optional<T> value_;
    std::optional<CloudError> error_;
};

struct Done {};

}  // namespace lumigra::cloud
