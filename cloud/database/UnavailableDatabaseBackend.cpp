/*
 * Takes the place of a store that could not be opened: the constructor builds one error from the
 * reason, and every request answers it without doing any work.
 */
#include "cloud/database/UnavailableDatabaseBackend.h"

namespace lumigra::cloud {

// Not a transient failure: trying again cannot open the store, so saves are not retried.
UnavailableDatabaseBackend::UnavailableDatabaseBackend(std::string reason)
    : error_{CloudErrorCode::Internal, "The community is unavailable: " + reason} {}

CloudResult<std::vector<FetchResult>> UnavailableDatabaseBackend::fetch(const std::vector<RecordID>&, const KeyList&) {
    return error_;
}

// With no page to deliver, `PublicDatabase` passes the error to the query's completion and calls
// no record block.
CloudResult<QueryPage> UnavailableDatabaseBackend::query(const CloudQuery&, const std::optional<QueryCursor>&, const KeyList&,
                                                         int) {
    return error_;
}

CloudResult<CloudRecord> UnavailableDatabaseBackend::save(const CloudRecord&) { return error_; }
CloudResult<Done> UnavailableDatabaseBackend::removeVote(const std::string&) { return error_; }
CloudResult<Done> UnavailableDatabaseBackend::unpostImage(const std::string&) { return error_; }
// No ID gets stored, so each later lookup asks again and meets the same error.
CloudResult<std::string> UnavailableDatabaseBackend::currentUserRecordName() { return error_; }
CloudResult<AssetRef> UnavailableDatabaseBackend::uploadAsset(std::string_view) { return error_; }

}  // namespace lumigra::cloud
