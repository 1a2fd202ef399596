/*
 * Reads typed fields out of records, tests values against field types, and makes timestamps and
 * record names. The typed readers all go through CloudRecord::field and never convert: a value of
 * another type reads as if it were absent.
 */
#include "cloud/core/CloudRecord.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace lumigra::cloud {

// Reads the wall clock, so a later call can give an earlier time when the system clock is set
// back.
Timestamp Timestamp::now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return {std::chrono::duration_cast<std::chrono::milliseconds>(since).count()};
}

bool valueHasType(const FieldValue& value, FieldType type) {
    switch (type) {
    case FieldType::Integer: return std::holds_alternative<std::int64_t>(value);
    // Integers are allowed in Double fields, and compareValues widens them when it meets a double.
    // The reverse does not hold: 3.0 is refused for an Integer field.
    case FieldType::Double: return std::holds_alternative<double>(value) || std::holds_alternative<std::int64_t>(value);
    case FieldType::String: return std::holds_alternative<std::string>(value);
    case FieldType::Date: return std::holds_alternative<Timestamp>(value);
    case FieldType::Reference: return std::holds_alternative<RecordReference>(value);
    case FieldType::Asset: return std::holds_alternative<AssetRef>(value);
    }
    return false;
}

// Points into the record's map: it stays valid until that entry is removed, and a later set() on
// the same key changes what it shows. A field stored as unset gives a pointer, not nullptr.
const FieldValue* CloudRecord::field(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &it->second;
}

// A stored 0 looks the same as a missing field; use field() where the difference matters.
std::int64_t CloudRecord::integer(const std::string& key) const {
    const FieldValue* v = field(key);
    const auto* i = v ? std::get_if<std::int64_t>(v) : nullptr;
    return i ? *i : 0;
}

// Returns a copy, so the result outlives the record.
template <class T>
static std::optional<T> fieldAs(const CloudRecord& record, const std::string& key) {
    const FieldValue* v = record.field(key);
    const T* t = v ? std::get_if<T>(v) : nullptr;
    return t ? std::optional<T>(*t) : std::nullopt;
}

std::optional<std::string> CloudRecord::string(const std::string& key) const { return fieldAs<std::string>(*this, key); }
std::optional<Timestamp> CloudRecord::date(const std::string& key) const { return fieldAs<Timestamp>(*this, key); }
std::optional<RecordReference> CloudRecord::reference(const std::string& key) const {
    return fieldAs<RecordReference>(*this, key);
}
std::optional<AssetRef> CloudRecord::asset(const std::string& key) const { return fieldAs<AssetRef>(*this, key); }

std::string makeRecordName() {
    // One engine per thread, seeded at its first call, so concurrent callers need no lock.
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uint64_t a = engine(), b = engine();
    a = (a & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
    b = (b & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // variant 1
    char text[37];
    // The groups hold 8, 4, 4, 4 and 12 digits: 36 characters with the hyphens, plus the closing
    // NUL, fill the buffer. The masks above fix the third group's first digit at 4 and the
    // fourth's at 8, 9, A or B; top bits FFFF, for example, print as BFFF. The text passes
    // isValidRecordName.
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", unsigned(a >> 32), unsigned((a >> 16) & 0xffff),
                  unsigned(a & 0xffff), unsigned(b >> 48), static_cast<unsigned long long>(b & 0xffffffffffffULL));
    return text;
}

}  // namespace lumigra::cloud
