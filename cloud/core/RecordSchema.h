#pragma once

// The record types of the public database and their fields. Every field name that
// reaches a query, a save or a table comes from here: a name not listed is refused, so
// no text from a caller or a client is ever pasted into SQL.

#include "cloud/core/CloudRecord.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumigra::cloud {

struct FieldSpec {
    std::string name;
    FieldType type = FieldType::String;
    std::string referencedType;  // for references: the record type pointed at
};

struct RecordTypeSpec {
    std::string name;
    std::vector<FieldSpec> fields;
    const FieldSpec* field(std::string_view fieldName) const;
};

namespace record_types {
inline constexpr const char* Images = "Images";
inline constexpr const char* Users = "Users";
inline constexpr const char* Votes = "Votes";
inline constexpr const char* Report = "Report";
inline constexpr const char* Activity = "Activity";
inline constexpr const char* ActivityMedia = "ActivityMedia";
inline constexpr const char* TutorialVideo = "TutorialVideo";
inline constexpr const char* Configuration = "Configuration";
}  // namespace record_types

// Every record carries this field: the time the database first stored it. It can be
// queried and sorted on like any other date.
inline constexpr const char* kCreationDateField = "creationDate";

const std::vector<RecordTypeSpec>& recordTypes();
const RecordTypeSpec* recordTypeSpec(std::string_view type);

// The spec of a field of a type, including the creation date; nullptr when unknown.
const FieldSpec* fieldSpec(std::string_view type, std::string_view field);

// Whether a name may be a record name: 1–64 characters of letters, digits, '-', '_', '.'.
bool isValidRecordName(std::string_view name);

// Why the record does not fit its type (unknown type or field, a value of the wrong
// type), or an empty string when it fits.
std::string validateRecord(const CloudRecord& record);

}  // namespace lumigra::cloud
