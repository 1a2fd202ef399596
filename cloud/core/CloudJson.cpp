/*
 * Turns values, records, queries and cursors into JSON and back. The pieces nest: a cursor holds a
 * query, and queries and records hold values, so valueToJson and valueFromJson carry the tagged
 * form for all of them. Decoders go through the helpers member, stringMember, textOf and
 * integerOf, which check the JSON type before reading and throw CloudJsonError. Decoding settles
 * shape alone: whether a field exists or a value suits it is left to validateQuery, validateCursor
 * and validateRecord.
 */
#include "cloud/core/CloudJson.h"

#include "cloud/core/BoundedJson.h"

#include <limits>

namespace lumigra::cloud {

using nlohmann::json;

namespace {

// Text as it came, refused when it holds a NUL character, which stores and C strings
// would silently cut it at.
std::string textOf(const json& v) {
    // Tested before get, which would otherwise throw the JSON library's own exception type instead
    // of CloudJsonError.
    if (!v.is_string()) throw CloudJsonError("not a string");
    std::string text = v.get<std::string>();
    if (text.find('\0') != std::string::npos) throw CloudJsonError("text holds a NUL character");
    return text;
}

// Returns a reference into `object`, so the caller must keep that JSON alive while using it. A
// non-object and an absent key give the same error; a key holding null counts as present.
const json& member(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) throw CloudJsonError(std::string("missing ") + key);
    return object.at(key);
}

std::string stringMember(const json& object, const char* key) {
    const json& v = member(object, key);
    // textOf makes the same test, but here the error can name the key.
    if (!v.is_string()) throw CloudJsonError(std::string(key) + " is not a string");
    return textOf(v);
}

// Takes whole numbers as JSON wrote them: 5 passes, while 5.0 is stored as a float and is refused.
// 9223372036854775807 passes and 9223372036854775808 throws.
std::int64_t integerOf(const json& v) {
    if (!v.is_number_integer()) throw CloudJsonError("not an integer");
    // A number past the 64-bit range would otherwise come back negative.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        throw CloudJsonError("an integer is too large");
    return v.get<std::int64_t>();
}

}  // namespace

// Picks the tag from the type the variant holds, so integer 5 becomes {"i": 5} and a double
// becomes {"d": ...}. An unset value becomes null, without a tag. The last branch is AssetRef: its
// hash is sent and its filePath dropped, as that path means something on this machine alone.
nlohmann::json valueToJson(const FieldValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<T, std::int64_t>) return {{"i", v}};
            else if constexpr (std::is_same_v<T, double>) return {{"d", v}};
            else if constexpr (std::is_same_v<T, std::string>) return {{"s", v}};
            else if constexpr (std::is_same_v<T, Timestamp>) return {{"t", v.milliseconds}};
            else if constexpr (std::is_same_v<T, RecordReference>) return {{"r", v.recordName}};
            else return {{"a", v.hash}};
        },
        value);
}

FieldValue valueFromJson(const nlohmann::json& j) {
    if (j.is_null()) return std::monostate{};
    // The size test must come before the iterator below is used, since an empty object has no
    // member to point at.
    if (!j.is_object() || j.size() != 1) throw CloudJsonError("a value is one tagged member");
    // The tag and the value are read through an iterator that lives as long as they are
    // used: both are references into the member it points at.
    const auto only = j.cbegin();
    const std::string& tag = only.key();
    const json& v = only.value();
    if (tag == "i") return integerOf(v);
    if (tag == "d") {
        // Whole numbers are accepted too, so {"d": 5} reads as 5.0.
        if (!v.is_number()) throw CloudJsonError("not a number");
        return v.get<double>();
    }
    if (tag == "t") return Timestamp{integerOf(v)};
    // The remaining tags all carry text, so one test serves them. An unknown tag with a non-string
    // value, such as {"x": 5}, therefore stops here and not at the last throw.
    if (!v.is_string()) throw CloudJsonError("not a string");
    if (tag == "s") return textOf(v);
    if (tag == "r") return RecordReference{textOf(v)};
    // The path stays empty, as the bytes have not been downloaded here.
    if (tag == "a") return AssetRef{textOf(v), {}};
    throw CloudJsonError("unknown value tag");
}

nlohmann::json recordToJson(const CloudRecord& record) {
    // Starts as an object so that a record without fields writes {}; a default json would write
    // null, which recordFromJson refuses.
    json fields = json::object();
    for (const auto& [k, v] : record.fields) fields[k] = valueToJson(v);
    return {{"type", record.recordType}, {"name", record.recordName}, {"created", record.creationDate.milliseconds},
            {"fields", fields}};
}

CloudRecord recordFromJson(const nlohmann::json& j) {
    CloudRecord record;
    // "type" is required and read first, which also proves that j is an object before the optional
    // members are looked up.
    record.recordType = stringMember(j, "type");
    // An absent name becomes empty, which validateRecord accepts; a name that is present must be a
    // string. An absent "created" likewise leaves the epoch, 0.
    record.recordName = j.contains("name") ? stringMember(j, "name") : std::string{};
    if (j.contains("created")) record.creationDate = {integerOf(j.at("created"))};
    if (j.contains("fields")) {
        const json& fields = j.at("fields");
        if (!fields.is_object()) throw CloudJsonError("fields is not an object");
        // A null field is kept as an unset value, so has() answers true for it while string() and
        // the other typed readers find nothing.
        for (const auto& [k, v] : fields.items()) record.fields[k] = valueFromJson(v);
    }
    return record;
}

const char* compareOpName(CompareOp op) {
    switch (op) {
    case CompareOp::Equal: return "=";
    case CompareOp::NotEqual: return "!=";
    case CompareOp::Less: return "<";
    case CompareOp::LessEqual: return "<=";
    case CompareOp::Greater: return ">";
    case CompareOp::GreaterEqual: return ">=";
    }
    // Reached only by a value outside the enum.
    return "=";
}

// Searches the names compareOpName gives, so each spelling is written once. A new operator must
// join this list as well as that switch, or queries using it could be written but not read back.
static CompareOp compareOpFromName(const std::string& name) {
    for (CompareOp op : {CompareOp::Equal, CompareOp::NotEqual, CompareOp::Less, CompareOp::LessEqual, CompareOp::Greater,
                         CompareOp::GreaterEqual})
        if (name == compareOpName(op)) return op;
    throw CloudJsonError("unknown operator");
}

nlohmann::json queryToJson(const CloudQuery& query) {
    // Explicit arrays, so that empty lists write [] and not null, which queryFromJson would
    // refuse.
    json where = json::array(), sort = json::array();
    for (const auto& c : query.conditions)
        where.push_back({{"field", c.field}, {"op", compareOpName(c.op)}, {"value", valueToJson(c.value)}});
    for (const auto& s : query.sort) sort.push_back({{"field", s.field}, {"ascending", s.ascending}});
    return {{"type", query.recordType}, {"where", where}, {"sort", sort}};
}

CloudQuery queryFromJson(const nlohmann::json& j) {
    CloudQuery query;
    query.recordType = stringMember(j, "type");
    if (j.contains("where")) {
        const json& where = j.at("where");
        if (!where.is_array()) throw CloudJsonError("where is not an array");
        // A missing "value" throws, but an explicit null decodes to an unset value, which
        // validateQuery then refuses for its type.
        for (const auto& c : where)
            query.conditions.push_back({stringMember(c, "field"), compareOpFromName(stringMember(c, "op")),
                                        valueFromJson(member(c, "value"))});
    }
    if (j.contains("sort")) {
        const json& sort = j.at("sort");
        if (!sort.is_array()) throw CloudJsonError("sort is not an array");
        for (const auto& s : sort) {
            // Must be given: the default of SortKey is not applied to a missing member.
            const json& ascending = member(s, "ascending");
            if (!ascending.is_boolean()) throw CloudJsonError("ascending is not a boolean");
            query.sort.push_back({stringMember(s, "field"), ascending.get<bool>()});
        }
    }
    return query;
}

std::string cursorToText(const QueryCursor& cursor) {
    json after = json::array();
    for (const auto& v : cursor.afterValues) after.push_back(valueToJson(v));
    return json{{"query", queryToJson(cursor.query)}, {"after", after}, {"name", cursor.afterName}}.dump();
}

// Checks the form of the text, not whether "after" has one value per sort key or the query is
// allowed; validateCursor must decide that before the cursor is used.
QueryCursor cursorFromText(const std::string& text) {
    json j = parseBoundedJson(text);
    if (j.is_discarded()) throw CloudJsonError("the cursor is not JSON, or nests too deeply");
    QueryCursor cursor;
    cursor.query = queryFromJson(member(j, "query"));
    const json& after = member(j, "after");
    if (!after.is_array()) throw CloudJsonError("after is not an array");
    for (const auto& v : after) cursor.afterValues.push_back(valueFromJson(v));
    cursor.afterName = stringMember(j, "name");
    return cursor;
}

}  // namespace lumigra::cloud
