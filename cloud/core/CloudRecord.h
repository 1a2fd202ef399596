#pragma once

// A record of the public database: its type, its name (unique within the type), the
// time the database first stored it, and typed fields. Shared by the app's back ends
// and the gallery service, so it uses nothing but the standard library.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumigra::cloud {

// Milliseconds since the Unix epoch.
struct Timestamp {
    std::int64_t milliseconds = 0;
    friend bool operator==(const Timestamp&, const Timestamp&) = default;
    friend auto operator<=>(const Timestamp&, const Timestamp&) = default;
    static Timestamp now();
};

// Points at a record of the type the schema gives for the field.
struct RecordReference {
    std::string recordName;
    friend bool operator==(const RecordReference&, const RecordReference&) = default;
};

// A file held by content: the SHA-256 of its bytes, and where its bytes lie on this
// machine once downloaded (empty until then).
struct AssetRef {
    std::string hash;
    std::string filePath;
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.hash == b.hash; }
};

using FieldValue = std::variant<std::monostate, std::int64_t, double, std::string, Timestamp, RecordReference, AssetRef>;

enum class FieldType { Integer, Double, String, Date, Reference, Asset };

bool valueHasType(const FieldValue& value, FieldType type);

struct RecordID {
    std::string recordType;
    std::string recordName;
    friend bool operator==(const RecordID&, const RecordID&) = default;
    friend auto operator<=>(const RecordID&, const RecordID&) = default;
};

struct CloudRecord {
    std::string recordType;
    std::string recordName;
    Timestamp creationDate;
    std::map<std::string, FieldValue> fields;

    RecordID recordID() const { return {recordType, recordName}; }
    bool has(const std::string& key) const { return fields.count(key) != 0; }
    const FieldValue* field(const std::string& key) const;
    void set(const std::string& key, FieldValue value) { fields[key] = std::move(value); }

    std::int64_t integer(const std::string& key) const;  // 0 when absent or not an integer
    std::optional<std::string> string(const std::string& key) const;
    std::optional<Timestamp> date(const std::string& key) const;
    std::optional<RecordReference> reference(const std::string& key) const;
    std::optional<AssetRef> asset(const std::string& key) const;
};

// A new random record name (a UUID in upper-case text).
std::string makeRecordName();

}  // namespace lumigra::cloud
