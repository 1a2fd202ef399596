#pragma once

// How each record type of the public database lies in the gallery's PostgreSQL tables:
// the table, and for every field its column. Queries are written from these names only.

#include "cloud/core/CloudQuery.h"
#include "cloud/core/CloudRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumigra::gallery {

struct ColumnMap {
    std::string field;
    std::string column;  // a column, or an expression over the table's row
    cloud::FieldType type;
    // What filters compare when it differs from what is read: an indexed column beside
    // an exact expression (a count compared by its folded counter).
    std::string filterColumn = {};
    const std::string& filtered() const { return filterColumn.empty() ? column : filterColumn; }
};

struct TableMap {
    std::string recordType;
    std::string table;
    std::vector<ColumnMap> columns;  // the record's fields; "name" and "creation_date" always exist
    const ColumnMap* column(std::string_view field) const;
};

const TableMap* tableFor(std::string_view recordType);

// Queries of the large tables (drawings, users, votes) may only filter and sort on what an
// index serves, so no request can make the database read a table through: an empty
// answer, or what the query asks that is not offered.
std::string unindexedPart(const cloud::CloudQuery& query);

// The SQL cast of a bound text parameter of this type ("$3::bigint").
std::string castParameter(int index, cloud::FieldType type);

}  // namespace lumigra::gallery
