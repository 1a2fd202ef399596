#pragma once

// The app's reading of the gallery service's answers. Everything here comes from the
// network, so it is parsed with bounded depth and read without trusting a single member:
// a malformed answer throws CloudJsonError, never more.

#include "cloud/core/CloudJson.h"
#include "cloud/core/CloudPages.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumigra::cloud {

// The service's own reason in an error answer ({"error": "..."}); empty when it gave none.
std::string errorMessageOfAnswer(std::string_view body);

// A string member of an object answer; nullopt when the answer or the member is not one.
std::optional<std::string> stringMemberOfAnswer(std::string_view body, const char* key);

// {"results": [{"record": …} or {"status": 404, "error": "…"}, …]}, one per asked id, in order.
std::vector<FetchResult> fetchResultsFromAnswer(std::string_view body, const std::vector<RecordID>& ids);

// {"records": […], "cursor": "…"}; the cursor is absent after the last page.
QueryPage queryPageFromAnswer(std::string_view body);

// The record of a save's answer ({"record": …}); nullopt when the answer holds none.
std::optional<CloudRecord> recordOfAnswer(std::string_view body);

}  // namespace lumigra::cloud
