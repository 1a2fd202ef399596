#pragma once

// A query of the public database: conditions joined with AND, each a checked field, an
// operator and a value that is always bound, never written into the query text; an
// order; and keyset cursors. A cursor holds the query and the sort values of the last
// record of its page, so the next page starts after that record however many records
// were added or removed meanwhile. Ties are broken by the record name, so no record is
// skipped or repeated.

#include "cloud/core/CloudRecord.h"

#include <string>
#include <vector>

namespace lumigra::cloud {

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct Condition {
    std::string field;
    CompareOp op = CompareOp::Equal;
    FieldValue value;
};

struct SortKey {
    std::string field;
    bool ascending = true;
};

struct CloudQuery {
    std::string recordType;
    std::vector<Condition> conditions;
    std::vector<SortKey> sort;
};

struct QueryCursor {
    CloudQuery query;
    std::vector<FieldValue> afterValues;  // one per sort key
    std::string afterName;
};

// The largest page a back end hands out; a limit of 0 asks for the back end's own page.
inline constexpr int kMaximumPageSize = 200;
inline constexpr int kDefaultPageSize = 50;
int pageSize(int requestedLimit);

// Why the query cannot run (unknown type or field, an asset field, a value of the wrong
// type, too many conditions), or an empty string.
std::string validateQuery(const CloudQuery& query);
std::string validateCursor(const QueryCursor& cursor);

// The cursor after `last`, a record the query returned.
QueryCursor cursorAfter(const CloudQuery& query, const CloudRecord& last);

// The value of a sort field in a record, with the default of a missing field (0, the
// epoch, an empty string) so that every record has a place in the order.
FieldValue sortValue(const CloudRecord& record, const std::string& field);

// Whether a record matches the conditions, in memory (the same rules as the back ends).
bool matches(const CloudRecord& record, const CloudQuery& query);

// The order of two records under the query's sort keys and the name tie-break: <0, 0, >0.
int compareRecords(const CloudRecord& a, const CloudRecord& b, const std::vector<SortKey>& sort);

// Three-way comparison of two values of one field type.
int compareValues(const FieldValue& a, const FieldValue& b);

}  // namespace lumigra::cloud
