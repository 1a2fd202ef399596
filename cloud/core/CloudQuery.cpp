/*
 * Checks queries and cursors against the schema and evaluates queries on records in memory.
 * sortValue gives a record's value for a field, compareValues orders two such values, and matches,
 * compareRecords and cursorAfter build on them, so filtering, ordering and paging treat missing
 * fields alike. Queries and cursors should pass validation first, because the in-memory functions
 * report no errors for unknown fields or ill-typed values.
 */
#include "cloud/core/CloudQuery.h"

#include "cloud/core/RecordSchema.h"

#include <algorithm>

namespace lumigra::cloud {

// Zero and negative limits give the default: -1 gives 50, 120 stays 120 and 1000 is cut to 200.
int pageSize(int requestedLimit) {
    if (requestedLimit <= 0) return kDefaultPageSize;
    return std::min(requestedLimit, kMaximumPageSize);
}

std::string validateQuery(const CloudQuery& query) {
    if (!recordTypeSpec(query.recordType)) return "unknown record type";
    // Sixteen conditions and four sort keys still pass; one more of either is refused.
    if (query.conditions.size() > 16 || query.sort.size() > 4) return "too many conditions";
    for (const auto& c : query.conditions) {
        const FieldSpec* f = fieldSpec(query.recordType, c.field);
        if (!f) return "unknown field " + c.field;
        if (f->type == FieldType::Asset) return "asset fields cannot be queried";
        // An unset value has none of the field types, so a condition against null is refused here.
        // An integer passes for a Double field.
        if (!valueHasType(c.value, f->type)) return "the value for " + c.field + " has the wrong type";
        if (const auto* s = std::get_if<std::string>(&c.value); s && s->size() > 4096) return "value too long";
    }
    for (const auto& s : query.sort) {
        const FieldSpec* f = fieldSpec(query.recordType, s.field);
        if (!f) return "unknown field " + s.field;
        // References can be filtered on but not sorted by, so a valid cursor never holds one.
        if (f->type == FieldType::Asset || f->type == FieldType::Reference) return "cannot sort by " + s.field;
    }
    return {};
}

std::string validateCursor(const QueryCursor& cursor) {
    // Must run first: it proves that every sort field is known, and the loop below dereferences
    // fieldSpec's result without a null test.
    if (auto problem = validateQuery(cursor.query); !problem.empty()) return problem;
    if (cursor.afterValues.size() != cursor.query.sort.size()) return "the cursor does not fit its query";
    for (std::size_t i = 0; i < cursor.afterValues.size(); ++i)
        if (!valueHasType(cursor.afterValues[i], fieldSpec(cursor.query.recordType, cursor.query.sort[i].field)->type))
            return "the cursor does not fit its query";
    if (!isValidRecordName(cursor.afterName)) return "the cursor names no record";
    return {};
}

// The creation date is read from the record's own member, not from its field map. An unset field
// counts as missing. Types outside the switch, and unknown fields, give an empty string; against a
// RecordReference that compares by variant index, 3 against 5, so a missing reference sorts below
// any given one and never equals it.
FieldValue sortValue(const CloudRecord& record, const std::string& field) {
    if (field == kCreationDateField) return record.creationDate;
    const FieldSpec* f = fieldSpec(record.recordType, field);
    if (const FieldValue* v = record.field(field); v && !std::holds_alternative<std::monostate>(*v)) return *v;
    switch (f ? f->type : FieldType::String) {
    case FieldType::Integer: return std::int64_t{0};
    case FieldType::Double: return 0.0;
    case FieldType::Date: return Timestamp{};
    default: return std::string{};
    }
}

// sortValue fills in defaults, so afterValues has exactly one set value per sort key, as
// validateCursor demands, even when `last` lacks the field.
QueryCursor cursorAfter(const CloudQuery& query, const CloudRecord& last) {
    QueryCursor cursor{query, {}, last.recordName};
    for (const auto& s : query.sort) cursor.afterValues.push_back(sortValue(last, s.field));
    return cursor;
}

static double asDouble(const FieldValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return double(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}

int compareValues(const FieldValue& a, const FieldValue& b) {
    auto three = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // One double is enough to compare both sides as doubles, so integer 2 against 2.5 gives -1.
    // Two integers skip this and compare exactly, as a double cannot hold every 64-bit integer.
    if (std::holds_alternative<double>(a) || std::holds_alternative<double>(b)) return three(asDouble(a), asDouble(b));
    // Values of different kinds are ordered by their position in the variant. Past this line both
    // hold the same type, which the std::get calls on b rely on.
    if (a.index() != b.index()) return three(a.index(), b.index());
    if (const auto* i = std::get_if<std::int64_t>(&a)) return three(*i, std::get<std::int64_t>(b));
    if (const auto* s = std::get_if<std::string>(&a)) return three(*s, std::get<std::string>(b));
    if (const auto* t = std::get_if<Timestamp>(&a)) return three(t->milliseconds, std::get<Timestamp>(b).milliseconds);
    if (const auto* r = std::get_if<RecordReference>(&a)) return three(r->recordName, std::get<RecordReference>(b).recordName);
    if (const auto* h = std::get_if<AssetRef>(&a)) return three(h->hash, std::get<AssetRef>(b).hash);
    return 0;
}

// Every condition must hold, so a query without conditions takes each record of its type. Missing
// fields take part with their defaults: without a voteCount, a record matches voteCount = 0 and
// fails voteCount > 0.
bool matches(const CloudRecord& record, const CloudQuery& query) {
    if (record.recordType != query.recordType) return false;
    for (const auto& c : query.conditions) {
        int order = compareValues(sortValue(record, c.field), c.value);
        bool ok = false;
        switch (c.op) {
        case CompareOp::Equal: ok = order == 0; break;
        case CompareOp::NotEqual: ok = order != 0; break;
        case CompareOp::Less: ok = order < 0; break;
        case CompareOp::LessEqual: ok = order <= 0; break;
        case CompareOp::Greater: ok = order > 0; break;
        case CompareOp::GreaterEqual: ok = order >= 0; break;
        }
        if (!ok) return false;
    }
    return true;
}

int compareRecords(const CloudRecord& a, const CloudRecord& b, const std::vector<SortKey>& sort) {
    for (const auto& s : sort) {
        int order = compareValues(sortValue(a, s.field), sortValue(b, s.field));
        if (order != 0) return s.ascending ? order : -order;
    }
    // The name follows the direction of the last sort key. With voteCount descending and both at
    // 10, "B" comes before "A"; without sort keys names ascend. A back end's order and its cursor
    // condition must agree with this, or pages would skip or repeat tied records.
    bool ascending = sort.empty() || sort.back().ascending;
    int order = a.recordName.compare(b.recordName);
    // string::compare may return any magnitude, so the result is brought to -1, 0 or 1 like that
    // of compareValues.
    order = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return ascending ? order : -order;
}

}  // namespace lumigra::cloud
