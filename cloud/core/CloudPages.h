#pragma once

// The answers of fetches and queries, the same from every back end.

#include "cloud/core/CloudError.h"
#include "cloud/core/CloudQuery.h"
#include "cloud/core/CloudRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace lumigra::cloud {

// The fields to answer: nullopt for every field, an empty list for none.
using KeyList = std::optional<std::vector<std::string>>;

struct FetchResult {
    RecordID id;
    std::optional<CloudRecord> record;
    std::optional<CloudError> error;
};

struct QueryPage {
    std::vector<CloudRecord> records;
    std::optional<QueryCursor> next;  // absent after the last page
};

// The largest asset either back end takes.
inline constexpr std::size_t kMaximumAssetSize = 8 * 1024 * 1024;

}  // namespace lumigra::cloud
