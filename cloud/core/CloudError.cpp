/*
 * Translates error codes to HTTP statuses and back. The two are not exact inverses: Internal goes
 * out as 500 and returns as ServiceUnavailable, which isTransient() treats as worth retrying.
 */
#include "cloud/core/CloudError.h"

namespace lumigra::cloud {

int httpStatus(CloudErrorCode code) {
    switch (code) {
    case CloudErrorCode::NotAuthenticated: return 401;
    case CloudErrorCode::PermissionDenied: return 403;
    case CloudErrorCode::NotFound: return 404;
    case CloudErrorCode::Conflict: return 409;
    case CloudErrorCode::InvalidArguments: return 400;
    case CloudErrorCode::LimitExceeded: return 413;
    case CloudErrorCode::ServiceUnavailable: return 503;
    default: return 500;
    }
}

CloudErrorCode errorCodeForStatus(int status) {
    switch (status) {
    case 400: case 415: case 422: return CloudErrorCode::InvalidArguments;
    case 401: return CloudErrorCode::NotAuthenticated;
    case 403: return CloudErrorCode::PermissionDenied;
    case 404: return CloudErrorCode::NotFound;
    case 409: return CloudErrorCode::Conflict;
    case 413: return CloudErrorCode::LimitExceeded;
    // A timeout or too many requests says nothing about the request itself, so both become
    // transient.
    case 408: case 429: return CloudErrorCode::ServiceUnavailable;
    }
    // Unlisted statuses split at 500: 502 is ServiceUnavailable, 418 is Internal.
    return status >= 500 ? CloudErrorCode::ServiceUnavailable : CloudErrorCode::Internal;
}

}  // namespace lumigra::cloud
