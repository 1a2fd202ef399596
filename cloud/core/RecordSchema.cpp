/*
 * Holds the table of record types and checks records against it. Lookups go from recordTypes
 * through recordTypeSpec to a type's own field search, and fieldSpec adds the creation date, which
 * the table does not list. The specs are handed out as pointers into constant static data, so
 * callers may keep them but must test for nullptr.
 */
#include "cloud/core/RecordSchema.h"

namespace lumigra::cloud {

using enum FieldType;

// Names must match exactly, case included: Report has "Reporter", so "reporter" finds nothing.
const FieldSpec* RecordTypeSpec::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const std::vector<RecordTypeSpec>& recordTypes() {
    // Built once, on the first call, and never changed afterwards, which keeps the pointers into
    // it valid. Each field gives its name, its type and, for references, the type pointed at.
    static const std::vector<RecordTypeSpec> types = {
        {"Images",
         {{"thumbnail", Asset, {}}, {"preview", Asset, {}}, {"voteCount", Integer, {}}, {"user", Reference, "Users"},
          {"name", String, {}}, {"title", String, {}}, {"createdAt", Date, {}}, {"reported", Integer, {}},
          {"hidden", Integer, {}}, {"featured", Integer, {}}, {"inspiring", Integer, {}}}},
        {"Users", {{"likeCount", Integer, {}}, {"voteCount", Integer, {}}, {"postCount", Integer, {}}, {"name", String, {}}}},
        {"Votes", {{"image", Reference, "Images"}, {"user", Reference, "Users"}, {"createdAt", Date, {}}}},
        {"Report", {{"Reporter", Reference, "Users"}, {"Image", Reference, "Images"}, {"Reason", String, {}}}},
        {"Activity",
         {{"availability", String, {}}, {"media", Reference, "ActivityMedia"}, {"thumbnailMedia", Reference, "ActivityMedia"},
          {"title", String, {}}, {"author", String, {}}, {"link", String, {}}}},
        {"ActivityMedia", {{"iPad", Asset, {}}, {"iPhone", Asset, {}}}},
        {"TutorialVideo", {{"identifier", String, {}}, {"videoFile", Asset, {}}}},
        {"Configuration", {{"popularVotes", Integer, {}}, {"reportThreshold", Integer, {}}}},
    };
    return types;
}

const RecordTypeSpec* recordTypeSpec(std::string_view type) {
    for (const auto& t : recordTypes())
        if (t.name == type) return &t;
    return nullptr;
}

const FieldSpec* fieldSpec(std::string_view type, std::string_view field) {
    static const FieldSpec creation{kCreationDateField, Date, {}};
    const RecordTypeSpec* spec = recordTypeSpec(type);
    // Comes before the creation date test, so an unknown type has no fields at all, not even that
    // one.
    if (!spec) return nullptr;
    if (field == kCreationDateField) return &creation;
    return spec->field(field);
}

bool isValidRecordName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    // The ranges are spelled out so that the result does not depend on the locale. Spaces, slashes
    // and the bytes of accented letters are refused.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

std::string validateRecord(const CloudRecord& record) {
    const RecordTypeSpec* spec = recordTypeSpec(record.recordType);
    if (!spec) return "unknown record type";
    // An empty name is allowed, for a record not yet named.
    if (!record.recordName.empty() && !isValidRecordName(record.recordName)) return "invalid record name";
    for (const auto& [key, value] : record.fields) {
        // Asks the type itself, not fieldSpec, so "creationDate" among the fields is refused as
        // unknown: that time belongs in the record's creationDate member.
        const FieldSpec* f = spec->field(key);
        if (!f) return "unknown field " + key;
        // An unset value fits a field of any type, unlike in validateQuery, where a condition on
        // it is refused.
        if (std::holds_alternative<std::monostate>(value)) continue;
        if (!valueHasType(value, f->type)) return "field " + key + " has the wrong type";
        // Checks only the form of the name; whether the record exists is not looked up.
        if (const auto* r = std::get_if<RecordReference>(&value); r && !isValidRecordName(r->recordName))
            return "field " + key + " names no valid record";
        // Counts bytes, not characters: 4096 pass and 4097 are refused, the same limit as for
        // query values.
        if (const auto* s = std::get_if<std::string>(&value); s && s->size() > 4096) return "field " + key + " is too long";
    }
    return {};
}

}  // namespace lumigra::cloud
