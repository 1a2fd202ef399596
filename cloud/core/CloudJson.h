#pragma once

// The wire form of records, queries and cursors between the app and the gallery
// service. Each value is tagged with its type ({"i": 5}, {"s": "text"}, {"t": ms},
// {"r": "name"}, {"a": "hash"}, {"d": 1.5}), so a round trip keeps it exactly. Decoding
// throws CloudJsonError on anything malformed; callers answer it as a bad request.

#include "cloud/core/CloudQuery.h"
#include "cloud/core/CloudRecord.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace lumigra::cloud {

struct CloudJsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

nlohmann::json valueToJson(const FieldValue& value);
FieldValue valueFromJson(const nlohmann::json& json);

nlohmann::json recordToJson(const CloudRecord& record);
CloudRecord recordFromJson(const nlohmann::json& json);

nlohmann::json queryToJson(const CloudQuery& query);
CloudQuery queryFromJson(const nlohmann::json& json);

// A cursor travels as opaque text.
std::string cursorToText(const QueryCursor& cursor);
QueryCursor cursorFromText(const std::string& text);

const char* compareOpName(CompareOp op);

}  // namespace lumigra::cloud
