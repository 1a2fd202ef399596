#pragma once

// Where public records live: the embedded SQLite store in the data folder, or the shared
// gallery service. `PublicDatabase` adds the field cache, cursors and retried saves on
// top; a back end only answers one request at a time, synchronously, and may be called
// from several threads at once.

#include "cloud/core/CloudPages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumigra::cloud {

class PublicDatabaseBackend {
public:
    virtual ~PublicDatabaseBackend() = default;

    // One result per id, in order; asset fields come with their local file.
    virtual CloudResult<std::vector<FetchResult>> fetch(const std::vector<RecordID>& ids, const KeyList& keys) = 0;
    // One page of at most `limit` records (0: the back end's page), after the cursor.
    virtual CloudResult<QueryPage> query(const CloudQuery& query, const std::optional<QueryCursor>& after,
                                         const KeyList& keys, int limit) = 0;
    // Stores a record and answers it as stored. Votes and reports are always the current
    // user's; saving a vote that exists answers the stored one.
    virtual CloudResult<CloudRecord> save(const CloudRecord& record) = 0;
    // Takes back the current user's vote for an image.
    virtual CloudResult<Done> removeVote(const std::string& imageName) = 0;
    // Takes one of the current user's own drawings out of the gallery (it stays hidden);
    // another user's drawing is refused.
    virtual CloudResult<Done> unpostImage(const std::string& imageName) {
        (void)imageName;
        return CloudError{CloudErrorCode::PermissionDenied, "This database cannot take drawings back"};
    }
    // The current user's own record name, made on first use.
    virtual CloudResult<std::string> currentUserRecordName() = 0;
    // Stores a file by content and answers its hash and local copy.
    virtual CloudResult<AssetRef> uploadAsset(std::string_view bytes) = 0;
};

}  // namespace lumigra::cloud
